/*
 * Turns a controller's JSON into an AnimatorController, with the names in it resolved to indices
 * into its parameter and state lists. The order matters: parameters come first, then the state
 * names, then each state's contents, and last the any-state transitions and the default state,
 * because each stage looks up names from those before it. Mistakes are reported through the
 * ReadContext with their place in the file, and reading goes on where it can, so one load can show
 * many of them.
 */
#include "engine/anim/controller.h"

#include <cmath>
#include <set>

namespace eng {

// Gives the first match in list order, or -1. Conditions and speedParameter store this index, so
// the parameter list must not be reordered after loading.
int AnimatorController::parameterIndex(std::string_view name) const {
    for (std::size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == name) return static_cast<int>(i);
    return -1;
}

// Works like parameterIndex. Transitions and defaultState store the result, so the order of states
// is fixed once they are read.
int AnimatorController::stateIndex(std::string_view name) const {
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

// The pointer leads into the states vector, so adding a state may leave it dangling.
const AnimatorStateDef* AnimatorController::state(std::string_view name) const {
    const int i = stateIndex(name);
    return i < 0 ? nullptr : &states[static_cast<std::size_t>(i)];
}

namespace {

const char* typeWord(AnimatorParameterType t) {
    switch (t) {
        case AnimatorParameterType::Float: return "float";
        case AnimatorParameterType::Int: return "int";
        case AnimatorParameterType::Bool: return "bool";
        case AnimatorParameterType::Trigger: return "trigger";
    }
    return "?";
}

// Compares against typeWord(), so the words accepted and the words shown in messages cannot drift
// apart. The match is exact, case included, and t is left alone when nothing fits.
bool parseType(const std::string& s, AnimatorParameterType& t) {
    for (auto c : {AnimatorParameterType::Float, AnimatorParameterType::Int, AnimatorParameterType::Bool,
                   AnimatorParameterType::Trigger})
        if (s == typeWord(c)) {
            t = c;
            return true;
        }
    return false;
}

// Takes a bare type word, such as "trigger", or an object such as {"type": "float", "default":
// 0.5}. A parameter without a valid type is not added, so conditions that name it are then
// reported too.
void readParameter(const std::string& name, const Json& v, AnimatorController& c, const ReadContext& ctx) {
    AnimatorParameter p;
    p.name = name;
    // Points at whichever value holds the type word, so both forms share the check below.
    const Json* type = &v;
    if (v.is_object()) {
        for (const auto& [k, x] : v.items())
            if (k != "type" && k != "default" && k != "comment")
                ctx.problem("unknown key '" + k + "' (a parameter has type, default)");
        if (!v.contains("type")) return ctx.problem("needs a \"type\": float, int, bool or trigger");
        type = &v["type"];
    }
    if (!type->is_string() || !parseType(type->get<std::string>(), p.type))
        return ctx.problem("expected float, int, bool or trigger, got " + describeJson(*type));
    if (v.is_object() && v.contains("default")) {
        const Json& d = v["default"];
        const ReadContext at = ctx.at(".default");
        // The type picks which default field is filled. A bad default is reported, but the
        // parameter is still added, so conditions that name it can be resolved.
        switch (p.type) {
            case AnimatorParameterType::Float: FieldCodec<float>::read(d, p.defaultFloat, at); break;
            case AnimatorParameterType::Int: FieldCodec<int>::read(d, p.defaultInt, at); break;
            case AnimatorParameterType::Bool: FieldCodec<bool>::read(d, p.defaultBool, at); break;
            case AnimatorParameterType::Trigger: at.problem("a trigger has no default"); break;
        }
    }
    c.parameters.push_back(std::move(p));
}

// Accepts a name on its own for a bool or trigger, or an object comparing a float or int with a
// number. On false the problem has been reported and out may be half filled, so the caller must
// drop it.
bool readCondition(const Json& j, const AnimatorController& c, AnimatorCondition& out, const ReadContext& ctx) {
    using Mode = AnimatorCondition::Mode;
    if (j.is_string()) {
        std::string name = j.get<std::string>();
        // "!open" means that open must be false: the mark is cut off before the lookup and comes
        // back as IfNot.
        const bool negate = !name.empty() && name.front() == '!';
        if (negate) name.erase(0, 1);
        out.parameter = c.parameterIndex(name);
        if (out.parameter < 0) {
            ctx.problem("no parameter '" + name + "'");
            return false;
        }
        const auto type = c.parameters[static_cast<std::size_t>(out.parameter)].type;
        // A float or int has no true or false of its own, so a bare name is refused and the
        // message shows the comparison form.
        if (type != AnimatorParameterType::Bool && type != AnimatorParameterType::Trigger) {
            ctx.problem("'" + name + "' is a " + typeWord(type) +
                        ": compare it with {\"parameter\": ..., \"greater\"|\"less\"|\"equals\"|\"notEqual\": N}");
            return false;
        }
        if (negate && type == AnimatorParameterType::Trigger) {
            ctx.problem("a trigger cannot be negated ('!" + name + "')");
            return false;
        }
        out.mode = negate ? Mode::IfNot : Mode::If;
        return true;
    }
    if (!j.is_object() || !j.contains("parameter") || !j["parameter"].is_string()) {
        ctx.problem("expected a parameter name or {\"parameter\": NAME, \"greater\": N}, got " + describeJson(j));
        return false;
    }
    const std::string name = j["parameter"].get<std::string>();
    out.parameter = c.parameterIndex(name);
    if (out.parameter < 0) {
        ctx.problem("no parameter '" + name + "'");
        return false;
    }
    const auto type = c.parameters[static_cast<std::size_t>(out.parameter)].type;
    // Counts the comparisons, since one condition holds a single mode and threshold. {"parameter":
    // "hp", "greater": 1, "less": 5} counts 2 and is refused; a range takes two conditions in the
    // list.
    int modes = 0;
    for (const auto& [k, v] : j.items()) {
        if (k == "parameter" || k == "comment") continue;
        Mode m = Mode::If;
        if (k == "greater") {
            m = Mode::Greater;
        } else if (k == "less") {
            m = Mode::Less;
        } else if (k == "equals") {
            m = Mode::Equals;
        } else if (k == "notEqual") {
            m = Mode::NotEqual;
        } else {
            ctx.problem("unknown key '" + k + "' (a condition has parameter and one of greater, less, equals, notEqual)");
            return false;
        }
        if (!v.is_number()) {
            ctx.problem(k + ": expected a number, got " + describeJson(v));
            return false;
        }
        if (type == AnimatorParameterType::Bool || type == AnimatorParameterType::Trigger) {
            ctx.problem("'" + name + "' is a " + typeWord(type) + ": name it as a condition on its own");
            return false;
        }
        // Exact equality seldom holds for a float after arithmetic, so equals and notEqual are
        // kept for ints.
        if ((m == Mode::Equals || m == Mode::NotEqual) && type == AnimatorParameterType::Float) {
            ctx.problem("'" + name + "' is a float: compare it with greater or less");
            return false;
        }
        out.mode = m;
        // The threshold is a float for int parameters as well.
        out.threshold = v.get<float>();
        ++modes;
    }
    // Also catches an object that names a parameter and compares it with nothing.
    if (modes != 1) {
        ctx.problem("a comparison needs exactly one of greater, less, equals, notEqual");
        return false;
    }
    return true;
}

// Appends the valid transitions to out in file order, which is the order they are tried in. The
// parameters and state names in c must be complete by now. A faulty entry is reported and left out
// without stopping the others.
void readTransitions(const Json& j, const AnimatorController& c, std::vector<AnimatorTransition>& out, bool anyState,
                     const ReadContext& ctx) {
    if (!j.is_array()) return ctx.problem("expected a list of transitions, got " + describeJson(j));
    for (std::size_t i = 0; i < j.size(); ++i) {
        const ReadContext at = ctx.at("[" + std::to_string(i) + "]");
        const Json& t = j[i];
        if (!t.is_object()) {
            at.problem("expected a transition {to, when, duration}, got " + describeJson(t));
            continue;
        }
        AnimatorTransition tr;
        // Turned off by a problem instead of leaving the loop, so the remaining keys of this
        // transition are checked too.
        bool ok = true;
        for (const auto& [k, v] : t.items()) {
            const ReadContext kc = at.at("." + k);
            if (k == "to") {
                if (!v.is_string()) {
                    kc.problem("expected a state name, got " + describeJson(v));
                    // The index is assigned inside the test; -1 means there is no such state.
                    ok = false;
                } else if ((tr.to = c.stateIndex(v.get<std::string>())) < 0) {
                    kc.problem("no state '" + v.get<std::string>() + "'");
                    ok = false;
                }
            } else if (k == "when") {
                // A single condition is wrapped in a list, so both forms take the same path and a
                // problem in it is reported at [0].
                const Json list = v.is_array() ? v : Json::array({v});
                for (std::size_t n = 0; n < list.size(); ++n) {
                    AnimatorCondition cond;
                    // One bad condition drops the whole transition: keeping the rest would let it
                    // start on fewer conditions than were written.
                    if (readCondition(list[n], c, cond, kc.at("[" + std::to_string(n) + "]")))
                        tr.conditions.push_back(cond);
                    else
                        ok = false;
                }
            } else if (k == "exitTime") {
                if (!v.is_number() || v.get<double>() < 0) {
                    kc.problem("expected a normalised time of 0 or more, got " + describeJson(v));
                    ok = false;
                } else {
                    // The flag is needed because 0 is a valid exit time and could not stand for
                    // "none".
                    tr.hasExitTime = true;
                    tr.exitTime = v.get<float>();
                }
            } else if (k == "duration") {
                if (!v.is_number() || v.get<double>() < 0) {
                    kc.problem("expected a duration of 0 or more, got " + describeJson(v));
                    ok = false;
                } else {
                    tr.duration = v.get<float>();
                }
            } else if (k == "fixedDuration") {
                FieldCodec<bool>::read(v, tr.fixedDuration, kc);
            } else if (k == "offset") {
                // The offset has no range check here, unlike exitTime and duration.
                FieldCodec<float>::read(v, tr.offset, kc);
            } else if (k == "canTransitionToSelf" && anyState) {
                // Accepted in the any-state list alone; in a state's own list the key falls
                // through to the unknown-key report.
                FieldCodec<bool>::read(v, tr.canTransitionToSelf, kc);
            } else if (k != "comment") {
                kc.problem(std::string("unknown key (a transition has to, when, exitTime, duration, fixedDuration, offset") +
                           (anyState ? ", canTransitionToSelf)" : ")"));
                ok = false;
            }
        }
        if (!t.contains("to")) {
            at.problem("a transition needs \"to\"");
            ok = false;
        }
        // Without a condition or an exit time nothing would hold the transition back. An empty
        // "when" list is caught here too. Testing ok first avoids a second, misleading report when
        // the conditions were given but wrong.
        if (ok && tr.conditions.empty() && !tr.hasExitTime) {
            at.problem("a transition needs a condition (\"when\") or an \"exitTime\"");
            ok = false;
        }
        if (ok) out.push_back(std::move(tr));
    }
}

}  // namespace

// Returns a controller even when problems were found; callers learn of them from ctx, not from a
// null result.
std::shared_ptr<AnimatorController> AnimatorController::load(const Json& j, ReadContext& ctx) {
    auto c = std::make_shared<AnimatorController>();
    c->path = ctx.file;
    static const std::set<std::string> kKeys = {"asset", "comment", "parameters", "defaultState",
                                                "ikPass", "states",  "anyState"};
    // An unknown key is reported and otherwise ignored. "asset" is accepted, though nothing here
    // reads it.
    for (const auto& [k, v] : j.items())
        if (!kKeys.contains(k))
            ctx.at(k).problem("unknown key (a controller has parameters, defaultState, ikPass, states, anyState)");

    if (j.contains("parameters")) {
        const Json& ps = j["parameters"];
        if (!ps.is_object()) {
            ctx.at("parameters").problem("expected {\"name\": \"trigger\" | {\"type\": ..., \"default\": ...}}");
        } else {
            for (const auto& [name, v] : ps.items()) readParameter(name, v, *c, ctx.at("parameters." + name));
        }
    }
    if (j.contains("ikPass")) FieldCodec<bool>::read(j["ikPass"], c->ikPass, ctx.at("ikPass"));

    // Without states no transition or default state could be resolved, so loading ends here with
    // the parameters and ikPass already read.
    if (!j.contains("states") || !j["states"].is_array() || j["states"].empty()) {
        ctx.at("states").problem("a controller needs a list of states");
        return c;
    }
    const Json& states = j["states"];
    // Names first, so transitions may point forwards.
    for (std::size_t i = 0; i < states.size(); ++i) {
        AnimatorStateDef s;
        const Json& sj = states[i];
        const ReadContext at = ctx.at("states[" + std::to_string(i) + "]");
        if (!sj.is_object() || !sj.contains("name") || !sj["name"].is_string() ||
            sj["name"].get<std::string>().empty()) {
            at.problem("each state needs a \"name\"");
        } else {
            s.name = sj["name"].get<std::string>();
            // Checked before the state is added, so it cannot match itself. The second state stays
            // in the list, but lookups by name find the first.
            if (c->stateIndex(s.name) >= 0) at.problem("a second state named '" + s.name + "'");
        }
        // Added even when the entry is faulty, so that index i means the same state in the JSON
        // list and in c->states; the second pass relies on that.
        c->states.push_back(std::move(s));
    }
    for (std::size_t i = 0; i < states.size(); ++i) {
        const Json& sj = states[i];
        // Already reported in the first pass.
        if (!sj.is_object()) continue;
        // The reference stays valid because the list no longer grows during this pass.
        AnimatorStateDef& s = c->states[i];
        const ReadContext at = ctx.at("states[" + std::to_string(i) + "]" + (s.name.empty() ? "" : " '" + s.name + "'"));
        for (const auto& [k, v] : sj.items()) {
            const ReadContext kc = at.at("." + k);
            // The name is already stored; events and transitions are read after this loop.
            if (k == "name" || k == "comment" || k == "events" || k == "transitions") continue;
            if (k == "length") {
                FieldCodec<float>::read(v, s.length, kc);
                if (s.length < 0) kc.problem("a length is 0 or more");
            } else if (k == "loop") {
                FieldCodec<bool>::read(v, s.loop, kc);
            } else if (k == "speed") {
                FieldCodec<float>::read(v, s.speed, kc);
            } else if (k == "speedParameter") {
                if (!v.is_string()) {
                    kc.problem("expected a float parameter's name, got " + describeJson(v));
                    continue;
                }
                // Can be resolved here because the parameters were read before any state.
                s.speedParameter = c->parameterIndex(v.get<std::string>());
                if (s.speedParameter < 0)
                    kc.problem("no parameter '" + v.get<std::string>() + "'");
                else if (c->parameters[static_cast<std::size_t>(s.speedParameter)].type != AnimatorParameterType::Float)
                    kc.problem("'" + v.get<std::string>() + "' is not a float parameter");
            } else if (k == "tag") {
                FieldCodec<std::string>::read(v, s.tag, kc);
            } else if (k == "tint") {
                FieldCodec<Vec4>::read(v, s.tint, kc);
            } else {
                kc.problem("unknown key (a state has name, length, loop, speed, speedParameter, tag, tint, events, "
                           "transitions)");
            }
        }
        // Read after the other keys because events are given the state's length, which must be
        // final by then.
        if (sj.contains("events")) readAnimEvents(sj["events"], s.events, at.at(".events"), s.length);
        if (sj.contains("transitions"))
            readTransitions(sj["transitions"], *c, s.transitions, false, at.at(".transitions"));
    }
    // The true flag allows canTransitionToSelf, which has a meaning only when the source can be
    // any state.
    if (j.contains("anyState")) readTransitions(j["anyState"], *c, c->anyState, true, ctx.at("anyState"));
    // When the key is missing or names no state, defaultState keeps the value the controller was
    // created with.
    if (j.contains("defaultState")) {
        const Json& d = j["defaultState"];
        if (!d.is_string() || c->stateIndex(d.get<std::string>()) < 0)
            ctx.at("defaultState").problem("expected the name of a state, got " + describeJson(d));
        else
            c->defaultState = c->stateIndex(d.get<std::string>());
    }
    return c;
}

}  // namespace eng
