#include "engine/input/input.h"

#include "engine/scene/world.h"

namespace eng {

void Input::beginFrame(World& world) {
    frame_ = world.time().frameCount;
    for (auto& [name, b] : buttons_) {
        const bool was = b.held;
        // A tap that went down and up between two stamps still holds for one
        // frame, so it is never lost.
        const bool now = b.raw || (b.pressedSinceStamp && !was);
        if (now && !was) b.downFrame = frame_;
        if (was && !now) b.upFrame = frame_;
        b.held = now;
        b.pressedSinceStamp = false;
    }
    axes_ = rawAxes_;

    std::vector<PointerState> next;
    for (auto it = rawPointers_.begin(); it != rawPointers_.end();) {
        RawPointer& raw = it->second;
        const PointerState* prev = pointer(it->first);
        const bool was = prev && prev->held;
        PointerState p;
        p.id = it->first;
        p.position = raw.position;
        p.delta = was ? raw.position - prev->position : Vec2(0, 0);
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
}

void Input::setPointer(int id, Vec2 position, bool held) {
    RawPointer& raw = rawPointers_[id];
    if (held && !raw.held) raw.pressedSinceStamp = true;
    raw.position = position;
    raw.held = held;
}

const PointerState* Input::pointer(int id) const {
    for (const PointerState& p : pointers_)
        if (p.id == id) return &p;
    return nullptr;
}

void Input::setButton(std::string_view name, bool held) {
    auto it = buttons_.find(name);
    if (it == buttons_.end()) it = buttons_.emplace(std::string(name), Button{}).first;
    if (held && !it->second.raw) it->second.pressedSinceStamp = true;
    it->second.raw = held;
}

void Input::setAxis(std::string_view name, float value) {
    auto it = rawAxes_.find(name);
    if (it == rawAxes_.end())
        rawAxes_.emplace(std::string(name), value);
    else
        it->second = value;
}

bool Input::button(std::string_view name) const {
    auto it = buttons_.find(name);
    return it != buttons_.end() && it->second.held;
}

bool Input::buttonDown(std::string_view name) const {
    auto it = buttons_.find(name);
    return it != buttons_.end() && it->second.downFrame == frame_;
}

bool Input::buttonUp(std::string_view name) const {
    auto it = buttons_.find(name);
    return it != buttons_.end() && it->second.upFrame == frame_;
}

float Input::axis(std::string_view name) const {
    auto it = axes_.find(name);
    return it == axes_.end() ? 0.0f : it->second;
}

}  // namespace eng
