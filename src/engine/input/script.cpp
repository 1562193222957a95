#include "engine/input/script.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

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

bool parseDouble(const std::string& s, double& out) {
    const char* b = s.data();
    const char* e = b + s.size();
    auto [p, ec] = std::from_chars(b, e, out);
    return ec == std::errc() && p == e && std::isfinite(out);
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
            bad("expected 'frame N ACTION NAME' or 'time S ACTION NAME'");
            continue;
        }
        ScriptEvent ev;
        ev.line = lineNo;
        double when = 0;
        if (!parseDouble(w[1], when) || when < 0) {
            bad("'" + w[1] + "' is not a frame number or a time");
            continue;
        }
        if (w[0] == "frame") {
            if (std::floor(when) != when || when > 4e9) {
                bad("'" + w[1] + "' is not a frame number");
                continue;
            }
            ev.when = ScriptEvent::When::Frame;
            ev.frame = static_cast<std::uint32_t>(when);
        } else if (w[0] == "time") {
            ev.when = ScriptEvent::When::Time;
            ev.time = when;
        } else {
            bad("'" + w[0] + "' is not 'frame' or 'time'");
            continue;
        }
        const std::string& action = w[2];
        if (action == "touch" || action == "click") {
            // touch ID down|move X Y, touch ID up, click X Y
            double id = 0, x = 0, y = 0;
            bool ok = false;
            if (action == "click" && w.size() == 5 && parseDouble(w[3], x) && parseDouble(w[4], y)) {
                ev.action = ScriptEvent::Action::Click;
                ok = true;
            } else if (action == "touch" && w.size() >= 5 && parseDouble(w[3], id) && std::floor(id) == id &&
                       std::abs(id) < 1000) {
                ev.pointer = static_cast<int>(id);
                if ((w[4] == "down" || w[4] == "move") && w.size() == 7 && parseDouble(w[5], x) &&
                    parseDouble(w[6], y)) {
                    ev.action = w[4] == "down" ? ScriptEvent::Action::TouchDown : ScriptEvent::Action::TouchMove;
                    ok = true;
                } else if (w[4] == "up" && w.size() == 5) {
                    ev.action = ScriptEvent::Action::TouchUp;
                    ok = true;
                }
            }
            if (!ok || std::abs(x) > 1e6 || std::abs(y) > 1e6) {
                bad(action == "click" ? "expected 'click X Y'" : "expected 'touch ID down|move X Y' or 'touch ID up'");
                continue;
            }
            ev.x = static_cast<float>(x);
            ev.y = static_cast<float>(y);
            script.events_.push_back(std::move(ev));
            if (end == text.size()) break;
            continue;
        }
        const std::size_t want = action == "axis" ? 5 : 4;
        if (w.size() != want) {
            bad(action == "axis" ? "expected 'axis NAME VALUE'" : "expected '" + action + " NAME'");
            continue;
        }
        ev.name = w[3];
        if (action == "down") {
            ev.action = ScriptEvent::Action::Down;
        } else if (action == "up") {
            ev.action = ScriptEvent::Action::Up;
        } else if (action == "tap") {
            ev.action = ScriptEvent::Action::Tap;
        } else if (action == "axis") {
            ev.action = ScriptEvent::Action::Axis;
            double v = 0;
            if (!parseDouble(w[4], v) || std::abs(v) > 1e6) {
                bad("'" + w[4] + "' is not an axis value");
                continue;
            }
            ev.value = static_cast<float>(v);
        } else {
            bad("unknown action '" + action + "' (down, up, tap, axis, touch, click)");
            continue;
        }
        script.events_.push_back(std::move(ev));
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
        const double ka = a.when == ScriptEvent::When::Frame ? a.frame : 0;
        const double kb = b.when == ScriptEvent::When::Frame ? b.frame : 0;
        if (a.when != b.when) return a.when < b.when;
        return a.when == ScriptEvent::When::Frame ? ka < kb : a.time < b.time;
    });
}

void ScriptPlayer::beginFrame(World& world) {
    Input& input = world.input();
    const std::uint32_t frame = world.time().frameCount;
    const double now = world.time().unscaledTime;
    for (auto it = releases_.begin(); it != releases_.end();) {
        if (it->first <= frame) {
            input.setButton(it->second, false);
            it = releases_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = lifts_.begin(); it != lifts_.end();) {
        if (it->first <= frame) {
            input.setPointer(it->second.pointer, {it->second.x, it->second.y}, false);
            it = lifts_.erase(it);
        } else {
            ++it;
        }
    }
    for (const ScriptEvent& ev : events_) {
        const bool due = ev.when == ScriptEvent::When::Frame ? ev.frame == frame
                                                              : ev.time <= now + 1e-9 && ev.time > now - world.time().unscaledDeltaTime - 1e-9;
        if (!due) continue;
        switch (ev.action) {
            case ScriptEvent::Action::Down: input.setButton(ev.name, true); break;
            case ScriptEvent::Action::Up: input.setButton(ev.name, false); break;
            case ScriptEvent::Action::Tap:
                input.setButton(ev.name, true);
                releases_.emplace_back(frame + 1, ev.name);
                break;
            case ScriptEvent::Action::Axis: input.setAxis(ev.name, ev.value); break;
            case ScriptEvent::Action::TouchDown:
            case ScriptEvent::Action::TouchMove:
                input.setPointer(ev.pointer, {ev.x, ev.y}, true);
                break;
            case ScriptEvent::Action::TouchUp: {
                const PointerState* p = input.pointer(ev.pointer);
                input.setPointer(ev.pointer, p ? p->position : Vec2(0, 0), false);
                break;
            }
            case ScriptEvent::Action::Click:
                input.setPointer(0, {ev.x, ev.y}, true);
                lifts_.emplace_back(frame + 1, ev);
                break;
        }
    }
    next_ = 0;
    for (const ScriptEvent& ev : events_)
        if ((ev.when == ScriptEvent::When::Frame && ev.frame <= frame) ||
            (ev.when == ScriptEvent::When::Time && ev.time <= now))
            ++next_;
}

}  // namespace eng
