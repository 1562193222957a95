#include "engine/input/script.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/input/devices.h"
#include "engine/input/input.h"
#include "engine/scene/world.h"

namespace eng {

namespace {
std::vector<std::string> words(std::string_view line) {
    std::vector<std::string> out;
    std::istringstream in{std::string(line)};
    std::string w;
    while (in >> w) out.push_back(w);
    return out;
}

std::string join(const std::vector<std::string>& w, std::size_t from, std::size_t to) {
    std::string out;
    for (std::size_t i = from; i < to; ++i) out += (i > from ? " " : "") + w[i];
    return out;
}

bool parseDouble(const std::string& s, double& out) {
    const char* b = s.data();
    const char* e = b + s.size();
    auto [p, ec] = std::from_chars(b, e, out);
    return ec == std::errc() && p == e && std::isfinite(out);
}

bool parsePixel(const std::string& s, float& out) {
    double v = 0;
    if (!parseDouble(s, v) || std::abs(v) > 1e6) return false;
    out = static_cast<float>(v);
    return true;
}

// The action words after "frame N" / "time S"; false with a message when
// they are not one of the forms in script.h.
bool parseAction(const std::vector<std::string>& w, ScriptEvent& ev, std::string& msg) {
    using A = ScriptEvent::Action;
    const std::string& action = w[2];
    const std::size_t n = w.size();
    if (action == "down" || action == "up" || action == "tap") {
        if (n < 4) {
            msg = "expected '" + action + " NAME'";
            return false;
        }
        ev.action = action == "down" ? A::Down : action == "up" ? A::Up : A::Tap;
        ev.name = join(w, 3, n);
        return true;
    }
    if (action == "axis") {
        double v = 0;
        if (n < 5) {
            msg = "expected 'axis NAME VALUE'";
            return false;
        }
        if (!parseDouble(w[n - 1], v) || std::abs(v) > 1e6) {
            msg = "'" + w[n - 1] + "' is not an axis value";
            return false;
        }
        ev.action = A::Axis;
        ev.name = join(w, 3, n - 1);
        ev.value = static_cast<float>(v);
        return true;
    }
    if (action == "key") {
        if (n != 5 || (w[3] != "down" && w[3] != "up" && w[3] != "tap")) {
            msg = "expected 'key down|up|tap KEY'";
            return false;
        }
        const auto k = keyFromName(w[4]);
        if (!k) {
            msg = "unknown key '" + w[4] + "' (A..Z, 0..9, Space, Backspace, Escape, F1.., MouseLeft, ...)";
            return false;
        }
        ev.action = w[3] == "down" ? A::KeyDown : w[3] == "up" ? A::KeyUp : A::KeyTap;
        ev.code = static_cast<int>(*k);
        return true;
    }
    if (action == "pad") {
        if (n == 6 && w[3] == "axis") {
            const auto a = gamepadAxisFromName(w[4]);
            double v = 0;
            if (!a) {
                msg = "unknown gamepad axis '" + w[4] + "' (LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger)";
                return false;
            }
            if (!parseDouble(w[5], v) || std::abs(v) > 1) {
                msg = "'" + w[5] + "' is not an axis value from -1 to 1";
                return false;
            }
            ev.action = A::PadAxis;
            ev.code = static_cast<int>(*a);
            ev.value = static_cast<float>(v);
            return true;
        }
        if (n != 5 || (w[3] != "down" && w[3] != "up" && w[3] != "tap")) {
            msg = "expected 'pad down|up|tap BUTTON' or 'pad axis AXIS VALUE'";
            return false;
        }
        const auto b = gamepadButtonFromName(w[4]);
        if (!b) {
            msg = "unknown gamepad button '" + w[4] + "' (A, B, X, Y, Start, Back, DpadUp, LeftShoulder, ...)";
            return false;
        }
        ev.action = w[3] == "down" ? A::PadDown : w[3] == "up" ? A::PadUp : A::PadTap;
        ev.code = static_cast<int>(*b);
        return true;
    }
    if (action == "mouse") {
        if (n != 5 || !parsePixel(w[3], ev.x) || !parsePixel(w[4], ev.y)) {
            msg = "expected 'mouse DX DY' (pixels)";
            return false;
        }
        ev.action = A::Mouse;
        return true;
    }
    if (action == "stick") {
        if (n != 5 || !parsePixel(w[3], ev.x) || !parsePixel(w[4], ev.y) || std::abs(ev.x) > 1 || std::abs(ev.y) > 1) {
            msg = "expected 'stick X Y' with X and Y from -1 to 1";
            return false;
        }
        ev.action = A::Stick;
        return true;
    }
    if (action == "drag") {
        double frames = 0;
        if (n != 8 || !parsePixel(w[3], ev.x) || !parsePixel(w[4], ev.y) || !parsePixel(w[5], ev.x2) ||
            !parsePixel(w[6], ev.y2) || !parseDouble(w[7], frames) || std::floor(frames) != frames || frames < 1 ||
            frames > 100000) {
            msg = "expected 'drag X0 Y0 X1 Y1 FRAMES' (pixels, and 1 or more frames)";
            return false;
        }
        ev.action = A::Drag;
        ev.pointer = kScriptDragPointer;
        ev.frames = static_cast<int>(frames);
        return true;
    }
    if (action == "touch" || action == "click") {
        // touch ID down|move X Y, touch ID up, click X Y
        double id = 0;
        if (action == "click" && n == 5 && parsePixel(w[3], ev.x) && parsePixel(w[4], ev.y)) {
            ev.action = A::Click;
            return true;
        }
        if (action == "touch" && n >= 5 && parseDouble(w[3], id) && std::floor(id) == id && std::abs(id) < 1000) {
            ev.pointer = static_cast<int>(id);
            if ((w[4] == "down" || w[4] == "move") && n == 7 && parsePixel(w[5], ev.x) && parsePixel(w[6], ev.y)) {
                ev.action = w[4] == "down" ? A::TouchDown : A::TouchMove;
                return true;
            }
            if (w[4] == "up" && n == 5) {
                ev.action = A::TouchUp;
                return true;
            }
        }
        msg = action == "click" ? "expected 'click X Y'" : "expected 'touch ID down|move X Y' or 'touch ID up'";
        return false;
    }
    msg = "unknown action '" + action + "' (down, up, tap, axis, key, pad, mouse, stick, touch, click, drag)";
    return false;
}
}  // namespace

InputScript InputScript::parse(std::string_view text, const std::string& file, Problems& problems) {
    InputScript script;
    int lineNo = 0;
    std::size_t pos = 0;
    while (pos <= text.size()) {
        const std::size_t end = std::min(text.find('\n', pos), text.size());
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNo;
        if (const auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        auto w = words(line);
        if (w.empty()) {
            if (end == text.size()) break;
            continue;
        }
        const std::string where = "line " + std::to_string(lineNo);
        auto bad = [&](const std::string& what) { problems.add(file, "", where, what); };
        if (w.size() < 3) {
            bad("expected 'frame N ACTION ...' or 'time S ACTION ...'");
            if (end == text.size()) break;
            continue;
        }
        ScriptEvent ev;
        ev.line = lineNo;
        double when = 0;
        bool ok = true;
        if (!parseDouble(w[1], when) || when < 0) {
            bad("'" + w[1] + "' is not a frame number or a time");
            ok = false;
        } else if (w[0] == "frame") {
            if (std::floor(when) != when || when > 4e9) {
                bad("'" + w[1] + "' is not a frame number");
                ok = false;
            }
            ev.when = ScriptEvent::When::Frame;
            ev.frame = ok ? static_cast<std::uint32_t>(when) : 0;
        } else if (w[0] == "time") {
            ev.when = ScriptEvent::When::Time;
            ev.time = when;
        } else {
            bad("'" + w[0] + "' is not 'frame' or 'time'");
            ok = false;
        }
        std::string msg;
        if (ok && !parseAction(w, ev, msg)) {
            bad(msg);
            ok = false;
        }
        if (ok) script.events_.push_back(std::move(ev));
        if (end == text.size()) break;
    }
    return script;
}

InputScript InputScript::load(const std::string& path, Problems& problems) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        problems.add(path, "", "", "cannot be read");
        return {};
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return parse(ss.str(), path, problems);
}

ScriptPlayer::ScriptPlayer(InputScript script) : events_(script.events()) {
    // Frames and times are not comparable up front; keep file order within
    // each kind and let beginFrame take whatever is due.
    std::stable_sort(events_.begin(), events_.end(), [](const ScriptEvent& a, const ScriptEvent& b) {
        if (a.when != b.when) return a.when < b.when;
        return a.when == ScriptEvent::When::Frame ? a.frame < b.frame : a.time < b.time;
    });
}

void ScriptPlayer::apply(Input& input, const ScriptEvent& ev, std::uint32_t frame) {
    using A = ScriptEvent::Action;
    auto later = [&](std::uint32_t after, ScriptEvent follow) { pending_.emplace_back(frame + after, std::move(follow)); };
    auto followUp = [&](A action) {
        ScriptEvent f = ev;
        f.action = action;
        return f;
    };
    switch (ev.action) {
        case A::Down: input.setButton(ev.name, true); break;
        case A::Up: input.setButton(ev.name, false); break;
        case A::Tap:
            input.setButton(ev.name, true);
            later(1, followUp(A::Up));
            break;
        case A::Axis: input.setAxis(ev.name, ev.value); break;
        case A::KeyDown: input.setKey(static_cast<Key>(ev.code), true); break;
        case A::KeyUp: input.setKey(static_cast<Key>(ev.code), false); break;
        case A::KeyTap:
            input.setKey(static_cast<Key>(ev.code), true);
            later(1, followUp(A::KeyUp));
            break;
        case A::PadDown: input.setGamepadButton(static_cast<GamepadButton>(ev.code), true); break;
        case A::PadUp: input.setGamepadButton(static_cast<GamepadButton>(ev.code), false); break;
        case A::PadTap:
            input.setGamepadButton(static_cast<GamepadButton>(ev.code), true);
            later(1, followUp(A::PadUp));
            break;
        case A::PadAxis: input.setGamepadAxis(static_cast<GamepadAxis>(ev.code), ev.value); break;
        case A::Mouse: input.addMouseDelta({ev.x, ev.y}); break;
        case A::Stick: input.touch().setStick({ev.x, ev.y}); break;
        case A::TouchDown:
        case A::TouchMove: input.setPointer(ev.pointer, {ev.x, ev.y}, true); break;
        case A::TouchUp: {
            const PointerState* p = input.pointer(ev.pointer);
            input.setPointer(ev.pointer, p ? p->position : Vec2(ev.x, ev.y), false);
            break;
        }
        case A::Click: {
            ScriptEvent lift = followUp(A::TouchUp);
            lift.pointer = 0;
            input.setPointer(0, {ev.x, ev.y}, true);
            later(1, lift);
            break;
        }
        case A::Drag: {
            input.setPointer(ev.pointer, {ev.x, ev.y}, true);
            for (int i = 1; i <= ev.frames; ++i) {
                ScriptEvent move = followUp(A::TouchMove);
                const float t = static_cast<float>(i) / static_cast<float>(ev.frames);
                move.x = ev.x + (ev.x2 - ev.x) * t;
                move.y = ev.y + (ev.y2 - ev.y) * t;
                later(static_cast<std::uint32_t>(i), move);
            }
            ScriptEvent lift = followUp(A::TouchUp);
            lift.x = ev.x2;
            lift.y = ev.y2;
            later(static_cast<std::uint32_t>(ev.frames) + 1, lift);
            break;
        }
    }
}

void ScriptPlayer::beginFrame(World& world) {
    Input& input = world.input();
    const std::uint32_t frame = world.time().frameCount;
    const double now = world.time().unscaledTime;
    // Follow-ups first, in the order they were made, so that a fresh press
    // in the same frame wins over an old release.
    std::vector<std::pair<std::uint32_t, ScriptEvent>> due;
    for (auto it = pending_.begin(); it != pending_.end();) {
        if (it->first <= frame) {
            due.push_back(std::move(*it));
            it = pending_.erase(it);
        } else {
            ++it;
        }
    }
    for (const auto& [f, ev] : due) apply(input, ev, frame);
    for (const ScriptEvent& ev : events_) {
        const bool isDue = ev.when == ScriptEvent::When::Frame
                               ? ev.frame == frame
                               : ev.time <= now + 1e-9 && ev.time > now - world.time().unscaledDeltaTime - 1e-9;
        if (isDue) apply(input, ev, frame);
    }
    next_ = 0;
    for (const ScriptEvent& ev : events_)
        if ((ev.when == ScriptEvent::When::Frame && ev.frame <= frame) ||
            (ev.when == ScriptEvent::When::Time && ev.time <= now))
            ++next_;
}

}  // namespace eng
