/*
 * Turns raw device, pointer and direct-set states into one fixed picture per frame. The source
 * calls write raw values; beginFrame then stamps them and the readers answer from the stamps, so a
 * key set mid-frame stays unseen until the next stamp. Named buttons and axes are stamped before
 * the device edges, because they read the taps that the device stamp clears. Bindings reach the
 * stamp through cached lists, which rebuildBindings has to renew whenever bindings_ changes. The
 * restless_ flag lets quiet frames skip buttons, axes and devices, while pointers are stamped each
 * frame.
 */
#include "engine/input/input.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/input/bindings.h"
#include "engine/level/assets.h"
#include "engine/level/registry.h"
#include "engine/scene/world.h"

namespace eng {

namespace {
// The larger magnitude wins and keeps its sign: 0.3 and -0.8 give -0.8. On a tie the first
// argument stays, so 1 and -1 give 1.
float pickFurthest(float a, float b) { return std::abs(b) > std::abs(a) ? b : a; }
}  // namespace

// ---- bindings --------------------------------------------------------------------

void Input::setBindings(std::shared_ptr<const InputBindings> bindings) {
    restless_ = true;
    // The old bindings may be freed here while boundAxes_ still points into them, so
    // rebuildBindings has to run before the next stamp.
    bindings_ = std::move(bindings);
    bindingsChosen_ = true;
    rebuildBindings();
}

void Input::loadProjectBindings(World& world) {
    // Set before the early returns, so a project without bindings, or with a file that fails to
    // load, is tried once and not again each frame.
    bindingsChosen_ = true;
    AssetStore* assets = world.assets();
    if (!assets) return;
    // A project without the file (a test fixture) has named inputs from direct sets only.
    if (!assets->files().isFile(InputBindings::kPath)) return;
    Problems problems;
    ReadContext ctx;
    ctx.world = &world;
    ctx.registry = &world.registry();
    ctx.assets = assets;
    ctx.problems = &problems;
    ctx.file = InputBindings::kPath;
    bindings_ = assets->load<InputBindings>(InputBindings::kPath, ctx);
    for (const Problem& p : problems.all()) world.log().error(p.format());
    if (!bindings_) world.log().error("Input: no bindings; keys and gamepads reach no named input");
    rebuildBindings();
}

void Input::rebuildBindings() {
    restless_ = true;
    // Only the source lists go. The edges stay, so a button held across a change of bindings still
    // gets its up edge when nothing holds it any more.
    for (auto& [name, b] : buttons_) b.sources.clear();
    boundAxes_.clear();
    if (!bindings_) return;
    for (const auto& [name, axis] : bindings_->axes) {
        auto it = axes_.find(name);
        if (it == axes_.end()) it = axes_.emplace(name, AxisSlot{}).first;
        boundAxes_.emplace_back(&axis, &it->second);
    }
    for (const auto& [name, sources] : bindings_->buttons) {
        auto& list = named(name).sources;
        list.insert(list.end(), sources.begin(), sources.end());
    }
    // An axis with digital sources also answers as a button of the same name, held while either
    // direction is. Both loops append, so a name used for a button and an axis collects the
    // sources of both.
    for (const auto& [name, axis] : bindings_->axes) {
        if (axis.positive.empty() && axis.negative.empty()) continue;
        auto& list = named(name).sources;
        list.insert(list.end(), axis.negative.begin(), axis.negative.end());
        list.insert(list.end(), axis.positive.begin(), axis.positive.end());
    }
}

Input::NamedButton& Input::named(std::string_view name) {
    auto it = buttons_.find(name);
    if (it == buttons_.end()) it = buttons_.emplace(std::string(name), NamedButton{}).first;
    return it->second;
}

bool Input::sourceRaw(const InputSource& s) const {
    switch (s.kind) {
        case InputSource::Kind::Key: return keys_[s.index].raw;
        case InputSource::Kind::GamepadButton: return padButtons_[s.index].raw;
        default: return false;
    }
}

bool Input::sourceTapped(const InputSource& s) const {
    switch (s.kind) {
        case InputSource::Kind::Key: return keys_[s.index].tapped;
        case InputSource::Kind::GamepadButton: return padButtons_[s.index].tapped;
        default: return false;
    }
}

float Input::analog(const InputSource& s) const {
    switch (s.kind) {
        case InputSource::Kind::GamepadAxis: return padAxes_[s.index];
        case InputSource::Kind::Mouse:
            if (s.index == static_cast<std::uint8_t>(MouseAxis::X)) return mouseDelta_.x;
            if (s.index == static_cast<std::uint8_t>(MouseAxis::Y)) return mouseDelta_.y;
            return wheel_;
        default: return 0.0f;
    }
}

// ---- the stamp ---------------------------------------------------------------------

void Input::beginFrame(World& world) {
    // The frame number comes first, since edges are stamped with it. When the named stamp is
    // skipped, old downFrame and upFrame values no longer equal frame_, so edges read as false by
    // themselves.
    frame_ = world.time().frameCount;
    if (!bindingsChosen_) loadProjectBindings(world);
    if (restless_) stampNamedAndDevices();
    // Runs on quiet frames too: setPointer doesn't set restless_, and pressed and released have to
    // drop out a frame later.
    stampPointers();
}

void Input::stampNamedAndDevices() {
    // Whether the next stamp could come out otherwise with no new source
    // call: a tap (held for one frame, counted by the axes), a mouse move.
    bool transient = false;
    // Named buttons first: they read the devices' raw states and taps,
    // which the device stamp below clears.
    for (auto& [name, b] : buttons_) {
        bool raw = b.edge.raw;
        bool tapped = b.edge.tapped;
        for (const InputSource& s : b.sources) {
            raw = raw || sourceRaw(s);
            tapped = tapped || sourceTapped(s);
        }
        // A press and release between two stamps gives held on frame 7 although raw is false, then
        // up on frame 8. If the button was held already, the tap adds nothing and raw alone
        // decides.
        b.edge.stamp(frame_, raw || (tapped && !b.edge.held));
        b.edge.tapped = false;
        if (b.edge.downFrame == frame_ || b.edge.upFrame == frame_) edgeFrame_ = frame_;
        transient = transient || tapped || b.edge.held != raw;
    }

    // Moved over before the axes below, which read mouseDelta_ and wheel_ through analog().
    // Clearing the accumulators makes a movement count in one frame only.
    mouseDelta_ = mouseAccum_;
    wheel_ = wheelAccum_;
    mouseAccum_ = {0, 0};
    wheelAccum_ = 0;

    for (auto& [name, slot] : axes_) slot.value = slot.raw;
    for (const auto& [a, slot] : boundAxes_) {
        auto held = [this](const std::vector<InputSource>& list) {
            for (const InputSource& s : list)
                if (sourceRaw(s) || sourceTapped(s)) return true;
            return false;
        };
        // Opposite directions held together cancel to 0.
        float v = (held(a->positive) ? 1.0f : 0.0f) - (held(a->negative) ? 1.0f : 0.0f);
        for (const InputSource& s : a->analog) {
            float x = analog(s);
            if (s.kind == InputSource::Kind::GamepadAxis && a->deadZone > 0) {
                const float m = std::abs(x);
                // Rescales what lies past the dead zone, so the output grows from 0 instead of
                // jumping: with a dead zone of 0.2, 0.15 gives 0, 0.6 gives 0.4 / 0.8 = 0.5 and -1
                // stays -1. A dead zone of 1 never reaches the division, since setGamepadAxis
                // keeps m at 1 or less.
                x = m <= a->deadZone ? 0.0f : std::copysign((m - a->deadZone) / (1.0f - a->deadZone), x);
            }
            v = pickFurthest(v, x);
        }
        v *= a->invert ? -a->scale : a->scale;
        // A direct set competes with the bindings; without one the bindings' value stands as it is.
        slot->value = slot->direct ? pickFurthest(slot->raw, v) : v;
    }

    auto stampDevice = [this, &transient](Edge& e) {
        transient = transient || e.tapped;
        e.stamp(frame_, e.raw || (e.tapped && !e.held));
        e.tapped = false;
        transient = transient || e.held != e.raw;
    };
    for (Edge& k : keys_) stampDevice(k);
    for (Edge& b : padButtons_) stampDevice(b);
    // Until a source calls again, every later stamp would come out the
    // same as this one: no edge, the same axis values.
    restless_ = transient || mouseDelta_ != Vec2(0, 0) || wheel_ != 0;
}

void Input::stampPointers() {
    std::vector<PointerState> next;
    for (auto it = rawPointers_.begin(); it != rawPointers_.end();) {
        RawPointer& raw = it->second;
        // pointers_ still holds the last frame here, which is why the new list is built in next
        // and moved in at the end.
        const PointerState* prev = pointer(it->first);
        const bool was = prev && prev->held;
        PointerState p;
        p.id = it->first;
        p.position = raw.position;
        p.delta = was ? raw.position - prev->position : Vec2(0, 0);
        // A touch that went down and up between stamps is held for this frame. As raw.held is
        // already false, the next stamp reports it released and erases it.
        p.held = raw.held || (raw.pressedSinceStamp && !was);
        p.pressed = p.held && !was;
        p.released = was && !p.held;
        raw.pressedSinceStamp = false;
        if (p.held || p.released) next.push_back(p);
        if (!p.held && !raw.held) {
            it = rawPointers_.erase(it);
        } else {
            ++it;
        }
    }
    pointers_ = std::move(next);
    touch_.stamp(pointers_);
}

// ---- sources -------------------------------------------------------------------------

void Input::setPointer(int id, Vec2 position, bool held) {
    RawPointer& raw = rawPointers_[id];
    if (held && !raw.held) raw.pressedSinceStamp = true;
    raw.position = position;
    raw.held = held;
}

void Input::setButton(std::string_view name, bool held) {
    restless_ = true;
    named(name).edge.set(held);
}

void Input::setAxis(std::string_view name, float value) {
    restless_ = true;
    auto it = axes_.find(name);
    if (it == axes_.end()) it = axes_.emplace(std::string(name), AxisSlot{}).first;
    it->second.raw = value;
    // Never reset, so the direct value competes with the bindings from now on; once set back to 0
    // it yields to them.
    it->second.direct = true;
}

void Input::setKey(Key key, bool held) {
    const auto i = static_cast<std::size_t>(key);
    restless_ = true;
    if (i < kKeyCount) keys_[i].set(held);
}

void Input::setGamepadButton(GamepadButton button, bool held) {
    const auto i = static_cast<std::size_t>(button);
    restless_ = true;
    if (i < kGamepadButtonCount) padButtons_[i].set(held);
}

void Input::setGamepadAxis(GamepadAxis axis, float value) {
    const auto i = static_cast<std::size_t>(axis);
    restless_ = true;
    if (i >= kGamepadAxisCount || !std::isfinite(value)) return;
    const bool trigger = axis == GamepadAxis::LeftTrigger || axis == GamepadAxis::RightTrigger;
    padAxes_[i] = std::clamp(value, trigger ? 0.0f : -1.0f, 1.0f);
}

void Input::addMouseDelta(Vec2 pixels) {
    restless_ = true;
    if (std::isfinite(pixels.x) && std::isfinite(pixels.y)) mouseAccum_ += pixels;
}

void Input::addMouseWheel(float steps) {
    restless_ = true;
    if (std::isfinite(steps)) wheelAccum_ += steps;
}

// Writes raw states only, so held keys and buttons show ordinary up edges at the next stamp, and
// pointers that were down are reported released at their last position.
void Input::releaseAll() {
    restless_ = true;
    for (Edge& k : keys_) k.raw = false;
    for (Edge& b : padButtons_) b.raw = false;
    padAxes_.fill(0.0f);
    for (auto& [id, p] : rawPointers_) p.held = false;
}

// ---- readers ---------------------------------------------------------------------------

const PointerState* Input::pointer(int id) const {
    for (const PointerState& p : pointers_)
        if (p.id == id) return &p;
    return nullptr;
}

// Uses find and not named(), so asking for an unknown name adds no entry.
bool Input::button(std::string_view name) const {
    auto it = buttons_.find(name);
    return it != buttons_.end() && it->second.edge.held;
}

bool Input::buttonDown(std::string_view name) const {
    auto it = buttons_.find(name);
    return it != buttons_.end() && it->second.edge.downFrame == frame_;
}

bool Input::buttonUp(std::string_view name) const {
    auto it = buttons_.find(name);
    return it != buttons_.end() && it->second.edge.upFrame == frame_;
}

float Input::axis(std::string_view name) const {
    auto it = axes_.find(name);
    return it == axes_.end() ? 0.0f : it->second.value;
}

bool Input::key(Key k) const {
    const auto i = static_cast<std::size_t>(k);
    return i < kKeyCount && keys_[i].held;
}

bool Input::keyDown(Key k) const {
    const auto i = static_cast<std::size_t>(k);
    return i < kKeyCount && keys_[i].downFrame == frame_;
}

bool Input::keyUp(Key k) const {
    const auto i = static_cast<std::size_t>(k);
    return i < kKeyCount && keys_[i].upFrame == frame_;
}

}  // namespace eng
