/*
 * Reads a text script of timed input events and replays it into Input. Parsing turns lines into
 * events and reports those it can't read; loading from a project also checks the names against its
 * bindings. The player splits the events into one list by frame and one by time, walks both with
 * cursors that only move forward, and applies what is due in beginFrame. Taps, clicks and drags
 * span frames, so they queue their continuation in pending_ for the next one. Events act through
 * Input's source calls, so readers see buttons, axes and pointers change at the Input stamp that
 * follows.
 */
#include "engine/input/script.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/input/bindings.h"
#include "engine/input/devices.h"
#include "engine/input/input.h"
#include "engine/level/assets.h"
#include "engine/scene/world.h"

namespace eng {

namespace {
// Splits on runs of whitespace, which also swallows the carriage return of a CR LF line end; load
// reads in binary and may leave one there.
std::vector<std::string> words(std::string_view line) {
    std::vector<std::string> out;
    std::istringstream in{std::string(line)};
    std::string w;
    while (in >> w) out.push_back(w);
    return out;
}

// The range is half open: for the words of "frame 10 tap Gamepad Interact", join(w, 3, 5) gives
// "Gamepad Interact". Runs of spaces inside a name come out as one.
std::string join(const std::vector<std::string>& w, std::size_t from, std::size_t to) {
    std::string out;
    for (std::size_t i = from; i < to; ++i) out += (i > from ? " " : "") + w[i];
    return out;
}

// The whole word has to be a finite number: p == e rejects "12px", and isfinite rejects "inf" and
// "nan", which from_chars accepts. A leading plus sign is refused as well.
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
    // parse has made sure of at least three words, so w[2] exists. On failure ev may be partly
    // filled, and the caller drops it.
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
        // The value is the last word and the name is whatever lies between, so an axis name may
        // contain spaces: "axis Look Up 0.5" gives "Look Up" and 0.5.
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
        // Device names are single words, hence the exact count. Unlike named buttons and axes they
        // are resolved here, so a typo is reported without any bindings.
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
        // The count is read as a double, so it has to prove whole (2.5 fails) and within 1 to
        // 100000 before the cast to int. The lower limit also keeps beginFrame from dividing by
        // zero.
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
        // The id has to be whole and within -999 to 999, so the cast is exact. A malformed rest of
        // the line falls through to the shared message below.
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
    script.file_ = file;
    int lineNo = 0;
    std::size_t pos = 0;
    while (pos <= text.size()) {
        // On the last line find returns npos and min turns it into the end of the text, so no
        // closing newline is needed.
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
            // At most 4e9, so that the cast below fits 32 bits, whose largest value is 4294967295.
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

InputScript InputScript::load(const std::string& path, Problems& problems, AssetStore* project) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        problems.add(path, "", "", "cannot be read");
        return {};
    }
    std::stringstream ss;
    ss << in.rdbuf();
    InputScript script = parse(ss.view(), path, problems);
    // Without a project, button and axis names go unchecked; key and gamepad names were already
    // resolved in parse.
    if (project && project->files().isFile(InputBindings::kPath)) {
        // The bindings' own faults are the game's to report when it loads them.
        Problems ignored;
        ReadContext ctx;
        ctx.assets = project;
        ctx.problems = &ignored;
        ctx.file = InputBindings::kPath;
        if (auto bindings = project->load<InputBindings>(InputBindings::kPath, ctx)) script.checkNames(*bindings, problems);
    }
    return script;
}

// Reports names the bindings don't have but keeps their events, so setButton and setAxis still act
// on them when played. Only actions that carry a name are looked at.
void InputScript::checkNames(const InputBindings& bindings, Problems& problems) const {
    using A = ScriptEvent::Action;
    auto list = [](const auto& names) {
        std::string out;
        for (const auto& [name, unused] : names) out += (out.empty() ? "" : ", ") + name;
        return out;
    };
    for (const ScriptEvent& ev : events_) {
        const std::string where = "line " + std::to_string(ev.line);
        if (ev.action == A::Down || ev.action == A::Up || ev.action == A::Tap) {
            // An axis with buttons behind it is a button too.
            const auto axis = bindings.axes.find(ev.name);
            // Follows rebuildBindings, which gives an axis a button of the same name when it has
            // positive or negative sources. The two rules have to change together.
            const bool known = bindings.buttons.contains(ev.name) ||
                               (axis != bindings.axes.end() && (!axis->second.positive.empty() || !axis->second.negative.empty()));
            if (!known) problems.add(file_, "", where, "unknown button '" + ev.name + "' (buttons: " + list(bindings.buttons) + ")");
        } else if (ev.action == A::Axis && !bindings.axes.contains(ev.name)) {
            problems.add(file_, "", where, "unknown axis '" + ev.name + "' (axes: " + list(bindings.axes) + ")");
        }
    }
}

ScriptPlayer::ScriptPlayer(InputScript script) : file_(script.file()) {
    // Frames and times are not comparable up front; keep file order within
    // each kind and let beginFrame take whatever is due.
    for (const ScriptEvent& ev : script.events()) (ev.when == ScriptEvent::When::Frame ? byFrame_ : byTime_).push_back(ev);
    // Stable, so events of the same frame are applied in file order: "up" and then "down" on frame
    // 10 leaves the button held.
    std::stable_sort(byFrame_.begin(), byFrame_.end(), [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
    std::stable_sort(byTime_.begin(), byTime_.end(), [](const ScriptEvent& a, const ScriptEvent& b) { return a.time < b.time; });
}

// made_ numbers the follow-ups, which lets beginFrame restore the order they were made in. A
// dragStep of 0 marks a plain event, 1 or more a drag under way.
void ScriptPlayer::later(std::uint32_t frame, ScriptEvent ev, int dragStep) {
    pending_.push(Pending{frame, made_++, std::move(ev), dragStep});
}

void ScriptPlayer::checkOnScreen(World& world, const ScriptEvent& ev, float x, float y) {
    const Vec2 size = world.input().screenSize();
    // The far edges count as outside: on a 1280x720 screen x = 1279 passes and 1280 warns. The
    // caller applies the event either way.
    if (warnedOffScreen_ || (x >= 0 && y >= 0 && x < size.x && y < size.y)) return;
    warnedOffScreen_ = true;
    world.log().warning(file_ + ": line " + std::to_string(ev.line) + ": (" + std::to_string(static_cast<int>(x)) + ", " +
                        std::to_string(static_cast<int>(y)) + ") lies outside the " +
                        std::to_string(static_cast<int>(size.x)) + "x" + std::to_string(static_cast<int>(size.y)) +
                        " screen (said once)");
}

void ScriptPlayer::apply(World& world, const ScriptEvent& ev, std::uint32_t frame) {
    using A = ScriptEvent::Action;
    Input& input = world.input();
    auto followUp = [&](A action) {
        ScriptEvent f = ev;
        f.action = action;
        return f;
    };
    switch (ev.action) {
        case A::Down: input.setButton(ev.name, true); break;
        case A::Up: input.setButton(ev.name, false); break;
        case A::Tap:
            // Held now and let go one frame later: a tap on frame 10, stamped in both frames,
            // reads as down in 10 and up in 11.
            input.setButton(ev.name, true);
            later(frame + 1, followUp(A::Up));
            break;
        case A::Axis: input.setAxis(ev.name, ev.value); break;
        case A::KeyDown: input.setKey(static_cast<Key>(ev.code), true); break;
        case A::KeyUp: input.setKey(static_cast<Key>(ev.code), false); break;
        case A::KeyTap:
            input.setKey(static_cast<Key>(ev.code), true);
            later(frame + 1, followUp(A::KeyUp));
            break;
        case A::PadDown: input.setGamepadButton(static_cast<GamepadButton>(ev.code), true); break;
        case A::PadUp: input.setGamepadButton(static_cast<GamepadButton>(ev.code), false); break;
        case A::PadTap:
            input.setGamepadButton(static_cast<GamepadButton>(ev.code), true);
            later(frame + 1, followUp(A::PadUp));
            break;
        case A::PadAxis: input.setGamepadAxis(static_cast<GamepadAxis>(ev.code), ev.value); break;
        case A::Mouse: input.addMouseDelta({ev.x, ev.y}); break;
        case A::Stick: input.touch().setStick({ev.x, ev.y}); break;
        case A::TouchDown:
        case A::TouchMove:
            checkOnScreen(world, ev, ev.x, ev.y);
            input.setPointer(ev.pointer, {ev.x, ev.y}, true);
            break;
        case A::TouchUp: {
            const PointerState* p = input.pointer(ev.pointer);
            // Lifts where the pointer was last stamped, so the release brings no movement. If the
            // last stamp doesn't have the pointer, the event's own position is used, which for a
            // click is the point clicked.
            input.setPointer(ev.pointer, p ? p->position : Vec2(ev.x, ev.y), false);
            break;
        }
        case A::Click: {
            checkOnScreen(world, ev, ev.x, ev.y);
            ScriptEvent lift = followUp(A::TouchUp);
            // A click presses and lifts pointer 0, whatever id the event carries.
            lift.pointer = 0;
            input.setPointer(0, {ev.x, ev.y}, true);
            later(frame + 1, lift);
            break;
        }
        case A::Drag:
            checkOnScreen(world, ev, ev.x, ev.y);
            // With both ends on screen the straight path between them is too, so the steps need no
            // check of their own.
            checkOnScreen(world, ev, ev.x2, ev.y2);
            input.setPointer(ev.pointer, {ev.x, ev.y}, true);
            later(frame + 1, ev, 1);
            break;
    }
}

void ScriptPlayer::beginFrame(World& world) {
    const std::uint32_t frame = world.time().frameCount;
    const double now = world.time().unscaledTime;
    const double since = now - world.time().unscaledDeltaTime;
    // Follow-ups first, in the order they were made, so that a fresh press
    // in the same frame wins over an old release.
    std::vector<Pending> due;
    // Taken out of the queue before any is applied, because later() adds to pending_ meanwhile.
    // The <= also catches follow-ups whose own frame was skipped.
    while (!pending_.empty() && pending_.top().frame <= frame) {
        due.push_back(pending_.top());
        pending_.pop();
    }
    std::sort(due.begin(), due.end(), [](const Pending& a, const Pending& b) { return a.order < b.order; });
    for (Pending& p : due) {
        if (p.dragStep == 0) {
            apply(world, p.event, frame);
            continue;
        }
        const ScriptEvent& drag = p.event;
        // A drag over 4 frames from x = 100 to 300 presses at 100 on frame N, moves to 150, 200,
        // 250 and 300 on N + 1 to N + 4, and lifts on N + 5. It thus reaches its end while still
        // held.
        if (p.dragStep > drag.frames) {
            world.input().setPointer(drag.pointer, {drag.x2, drag.y2}, false);
            continue;
        }
        const float t = static_cast<float>(p.dragStep) / static_cast<float>(drag.frames);
        world.input().setPointer(drag.pointer, {drag.x + (drag.x2 - drag.x) * t, drag.y + (drag.y2 - drag.y) * t}, true);
        later(frame + 1, drag, p.dragStep + 1);
    }
    // Events of frames that went by unseen (the player joined late) are skipped.
    while (nextFrame_ < byFrame_.size() && byFrame_[nextFrame_].frame < frame) ++nextFrame_;
    while (nextFrame_ < byFrame_.size() && byFrame_[nextFrame_].frame == frame) apply(world, byFrame_[nextFrame_++], frame);
    // Plays the times between since and now: with now at 2.0 and a delta of 0.5, 1.7 plays and 1.2
    // is passed over. The 1e-9 margins absorb rounding at both ends, and let an event at time 0
    // play when now and the delta are both 0. The cursor passes each event once, so the overlap
    // can't play one twice.
    for (; nextTime_ < byTime_.size() && byTime_[nextTime_].time <= now + 1e-9; ++nextTime_)
        if (byTime_[nextTime_].time > since - 1e-9) apply(world, byTime_[nextTime_], frame);
}

void ScriptPlayer::endOfRun(World& world) {
    if (warnedUnplayed_) return;
    // Counts script events the cursors haven't reached; follow-ups still in pending_ are not
    // included.
    const std::size_t left = (byFrame_.size() - nextFrame_) + (byTime_.size() - nextTime_);
    if (left == 0) return;
    warnedUnplayed_ = true;
    // 0 stands for no line yet, which works because parse numbers lines from 1. The next event of
    // each list is compared, and the lower line is named.
    int first = 0;
    if (nextFrame_ < byFrame_.size()) first = byFrame_[nextFrame_].line;
    if (nextTime_ < byTime_.size() && (first == 0 || byTime_[nextTime_].line < first)) first = byTime_[nextTime_].line;
    world.log().warning(file_ + ": " + std::to_string(left) + (left == 1 ? " event" : " events") +
                        " after the run's end never played (the first on line " + std::to_string(first) + ")");
}

}  // namespace eng
