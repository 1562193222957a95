/*
 * Parses JSON event lists into markers sorted by time, and hands a marker to an object's
 * components as a named message. A bad entry is reported through the context and dropped while the
 * rest of the list is kept, so one mistake does not silence a whole clip. jsonToArg supplies each
 * entry's argument, and the final sort gives the order forEachCrossed expects.
 */
#include "engine/anim/anim_events.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/level/registry.h"
#include "engine/scene/game_object.h"

namespace eng {

bool jsonToArg(const Json& j, Arg& out, const ReadContext& ctx) {
    if (j.is_null()) {
        out = std::monostate{};
    } else if (j.is_boolean()) {
        out = j.get<bool>();
    } else if (j.is_number_integer()) {
        // Integers are tested before general numbers because is_number accepts them too: 3 stays
        // an int, while 3.0 becomes a float.
        int i = 0;
        FieldCodec<int>::read(j, i, ctx);
        out = i;
    } else if (j.is_number()) {
        float f = 0;
        FieldCodec<float>::read(j, f, ctx);
        out = f;
    } else if (j.is_string()) {
        out = j.get<std::string>();
    } else {
        ctx.problem("an argument is true/false, a number or a string, got " + describeJson(j));
        return false;
    }
    return true;
}

void readAnimEvents(const Json& j, std::vector<AnimEvent>& out, const ReadContext& ctx, float length) {
    out.clear();
    if (!j.is_array()) return ctx.problem("expected a list of {time, op, arg}, got " + describeJson(j));
    for (std::size_t i = 0; i < j.size(); ++i) {
        const ReadContext at = ctx.at("[" + std::to_string(i) + "]");
        const Json& e = j[i];
        if (!e.is_object()) {
            at.problem("expected {time, op, arg}, got " + describeJson(e));
            continue;
        }
        AnimEvent ev;
        bool ok = true;
        for (const auto& [k, v] : e.items()) {
            if (k == "time") {
                if (!v.is_number()) {
                    at.problem("time: expected a number of seconds, got " + describeJson(v));
                    ok = false;
                } else {
                    ev.time = v.get<float>();
                }
            } else if (k == "op") {
                if (!v.is_string() || v.get<std::string>().empty()) {
                    at.problem("op: expected an operation name, got " + describeJson(v));
                    ok = false;
                } else {
                    ev.op = v.get<std::string>();
                }
            } else if (k == "arg") {
                // jsonToArg stands left of && so it still runs, and reports its own problem, when
                // an earlier key has already failed.
                ok = jsonToArg(v, ev.arg, at.at(".arg")) && ok;
            } else if (k != "comment") {
                at.problem("unknown key '" + k + "' (an event has time, op, arg)");
                ok = false;
            }
        }
        if (!e.contains("time") || !e.contains("op")) {
            at.problem("an event needs \"time\" and \"op\"");
            ok = false;
        }
        // A negative length turns off the upper limit. The small tolerance absorbs rounding: on a
        // 2 s clip 2.00005 passes and 2.001 is refused.
        if (ok && (ev.time < 0 || (length >= 0 && ev.time > length + 1e-4f))) {
            at.problem("time " + std::to_string(ev.time) + " lies outside the clip (0 to " + std::to_string(length) +
                       " s)");
            ok = false;
        }
        if (ok) out.push_back(std::move(ev));
    }
    // Stable, so events that share a time keep the order they were written in.
    std::stable_sort(out.begin(), out.end(), [](const AnimEvent& a, const AnimEvent& b) { return a.time < b.time; });
}

void sendAnimEvent(const TypeRegistry& registry, Log& log, GameObject& target, const AnimEvent& event,
                   const std::string& source) {
    // The send itself happens in this condition; a result of 0 means nothing took the operation.
    if (registry.sendMessage(target, event.op, event.arg) == 0)
        log.warning(source + ": event '" + event.op + "' has no receiver on '" + target.path() + "'");
}

}  // namespace eng
