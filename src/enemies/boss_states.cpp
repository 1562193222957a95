/*
 * Runs a boss's current state and builds whole machines from JSON. A state runs its actions, then
 * asks each transition's decision and hands the resulting state to the controller, which does the
 * switching. BossMachine::load keeps stats, actions, decisions and states in maps by name and
 * links them with raw pointers, so those links last only as long as the machine. Its order
 * matters: each section is loaded before the ones that name its entries. Problems go to the
 * context while loading continues, so the caller has to look there before using the machine.
 */
#include "enemies/boss_states.h"

#include <set>

#include "enemies/state_controller.h"

namespace corvalt {

void State::UpdateState(StateController& controller) {
    // Actions go first, so the decisions judge the boss as this tick's actions left it:
    // ActionPatrolDone tests for arrival after PatrolAction has set the destination.
    DoActions(controller);
    CheckTransitions(controller);
}

void State::DoActions(StateController& controller) {
    // They run in the order the file lists them, and one listed twice runs twice.
    for (Action* a : actions) a->Act(controller);
}

// No early exit: a later transition may undo an earlier switch, and the last
// switch wins.
void State::CheckTransitions(StateController& controller) {
    for (const Transition& t : transitions) {
        // Decisions are asked even after an earlier one has switched the state, so those that
        // change something when asked, such as WaitDecision with its countdown, must allow for it.
        const bool holds = t.decision->Decide(controller);
        controller.TransitionToState(holds ? t.trueState : t.falseState);
    }
}

// Gives null for an unknown name, which load relies on to report bad references.
State* BossMachine::state(const std::string& n) const {
    auto it = states_.find(n);
    return it == states_.end() ? nullptr : it->second.get();
}

const EnemyStats* BossMachine::stats(const std::string& n) const {
    auto it = stats_.find(n);
    return it == stats_.end() ? nullptr : it->second.get();
}

State* BossMachine::named(const std::string& role) const {
    auto it = named_.find(role);
    return it == named_.end() ? nullptr : it->second;
}

State* BossMachine::managerState(const std::string& role) const {
    auto it = manager_.find(role);
    return it == manager_.end() ? nullptr : it->second;
}

const EnemyStats* BossMachine::statsFor(int difficulty) const {
    // A difficulty outside 0 to 3 gives null instead of reading past the table.
    return difficulty >= 0 && difficulty < 4 ? byDifficulty_[difficulty] : nullptr;
}

std::vector<std::string> BossMachine::stateNames() const {
    std::vector<std::string> out;
    for (const auto& [n, s] : states_) out.push_back(n);
    return out;
}

namespace {

void readFloat(const eng::Json& j, const char* key, float& v, const eng::ReadContext& ctx) {
    // A missing key is no problem and leaves the default in v; a value of the wrong type is
    // reported and leaves the default too.
    if (!j.contains(key)) return;
    if (!j[key].is_number()) {
        ctx.at(std::string(".") + key).problem("expected a number, got " + eng::describeJson(j[key]));
        return;
    }
    v = j[key].get<float>();
}

bool isString(const eng::Json& j, const char* key) {
    return j.contains(key) && j[key].is_string();
}

}  // namespace

std::shared_ptr<BossMachine> BossMachine::load(const eng::Json& j, eng::ReadContext& ctx) {
    auto m = std::make_shared<BossMachine>();
    // reloadBossMachines groups the bosses by this path and reads the file from it again.
    m->source = ctx.file;
    // A missing section gives null in silence and a section of the wrong type gives null with a
    // problem, so callers just skip it. A section that must be there reports its own absence.
    const auto objectAt = [&](const char* key) -> const eng::Json* {
        if (!j.contains(key)) return nullptr;
        if (!j[key].is_object()) {
            ctx.at(key).problem("expected an object of named entries");
            return nullptr;
        }
        return &j[key];
    };

    if (const eng::Json* stats = objectAt("stats")) {
        for (const auto& [n, s] : stats->items()) {
            auto st = std::make_unique<EnemyStats>();
            st->name = n;
            const eng::ReadContext sctx = ctx.at("stats." + n);
            if (!s.is_object()) {
                sctx.problem("expected an object");
                continue;
            }
            readFloat(s, "lookSphereCastRadius", st->lookSphereCastRadius, sctx);
            readFloat(s, "attackRange", st->attackRange, sctx);
            readFloat(s, "lookRange", st->lookRange, sctx);
            readFloat(s, "searchDuration", st->searchDuration, sctx);
            readFloat(s, "walkSpeed", st->walkSpeed, sctx);
            readFloat(s, "runSpeed", st->runSpeed, sctx);
            readFloat(s, "lookAngle", st->lookAngle, sctx);
            readFloat(s, "secsStuned", st->secsStuned, sctx);
            m->stats_[n] = std::move(st);
        }
    }
    // The keys are stats0 to stats3, each holding the name of an entry loaded above: "stats2":
    // "fast" makes statsFor(2) give the entry "fast". A difficulty the file leaves out isn't
    // reported.
    for (int d = 0; d < 4; ++d) {
        const std::string key = "stats" + std::to_string(d);
        if (!j.contains(key)) continue;
        const EnemyStats* s = j[key].is_string() ? m->stats(j[key].get<std::string>()) : nullptr;
        if (!s)
            ctx.at(key).problem("names no stats entry: " + eng::describeJson(j[key]));
        else
            m->byDifficulty_[d] = s;
    }

    if (const eng::Json* actions = objectAt("actions")) {
        for (const auto& [n, a] : actions->items()) {
            const eng::ReadContext actx = ctx.at("actions." + n);
            if (!isString(a, "type")) {
                actx.problem("an action names its \"type\"");
                continue;
            }
            const std::string type = a["type"].get<std::string>();
            std::unique_ptr<Action> act = makeAction(type, a, const_cast<eng::ReadContext&>(actx));
            if (!act) {
                actx.problem("unknown action type '" + type + "'");
                // A rejected entry never enters the map, so a state that lists it is reported as
                // well.
                continue;
            }
            act->name = n;
            act->type = type;
            m->actions_[n] = std::move(act);
        }
    }
    if (const eng::Json* decisions = objectAt("decisions")) {
        for (const auto& [n, d] : decisions->items()) {
            const eng::ReadContext dctx = ctx.at("decisions." + n);
            if (!isString(d, "type")) {
                dctx.problem("a decision names its \"type\"");
                continue;
            }
            const std::string type = d["type"].get<std::string>();
            std::unique_ptr<Decision> dec = makeDecision(type, d, const_cast<eng::ReadContext&>(dctx));
            if (!dec) {
                dctx.problem("unknown decision type '" + type + "'");
                continue;
            }
            dec->name = n;
            dec->type = type;
            m->decisions_[n] = std::move(dec);
        }
    }

    // Every state first, so transitions can name any of them.
    const eng::Json* states = objectAt("states");
    // Without states no later name could be resolved, so loading ends here, with entry and remain
    // not read.
    if (!states || states->empty()) {
        ctx.at("states").problem("a boss machine has states");
        return m;
    }
    for (const auto& [n, s] : states->items()) {
        auto st = std::make_unique<State>();
        st->name = n;
        m->states_[n] = std::move(st);
    }
    // Collects the targets of the transitions for the check at the end.
    std::set<const State*> reached;
    for (const auto& [n, s] : states->items()) {
        State& st = *m->states_[n];
        const eng::ReadContext sctx = ctx.at("states." + n);
        if (!s.is_object()) {
            sctx.problem("expected an object with \"actions\" and \"transitions\"");
            continue;
        }
        if (s.contains("sceneGizmoColor"))
            eng::FieldCodec<eng::Vec4>::read(s["sceneGizmoColor"], st.sceneGizmoColor, sctx);
        if (s.contains("actions")) {
            if (!s["actions"].is_array())
                sctx.at(".actions").problem("expected a list of action names");
            else
                for (const eng::Json& a : s["actions"]) {
                    // A value that isn't a string and a name that isn't known both end up as
                    // end(), so one report covers the two.
                    auto it = a.is_string() ? m->actions_.find(a.get<std::string>()) : m->actions_.end();
                    if (it == m->actions_.end())
                        sctx.at(".actions").problem("no action named " + eng::describeJson(a));
                    else
                        st.actions.push_back(it->second.get());
                }
        }
        if (s.contains("transitions")) {
            if (!s["transitions"].is_array()) {
                sctx.at(".transitions").problem("expected a list of transitions");
                continue;
            }
            int i = 0;
            for (const eng::Json& t : s["transitions"]) {
                // The index goes up for broken transitions too, so the number in a report matches
                // the place in the file.
                const eng::ReadContext tctx = sctx.at(".transitions[" + std::to_string(i++) + "]");
                if (!t.is_object()) {
                    tctx.problem("expected { \"decision\", \"true\", \"false\" }");
                    continue;
                }
                Transition tr;
                auto dit = isString(t, "decision") ? m->decisions_.find(t["decision"].get<std::string>())
                                                   : m->decisions_.end();
                if (dit == m->decisions_.end()) {
                    tctx.problem("no decision named " + eng::describeJson(t.value("decision", eng::Json())));
                    continue;
                }
                tr.decision = dit->second.get();
                // Both sides have to name a state, or the whole transition is dropped;
                // CheckTransitions can then use either side without a null test. The loop goes on
                // after a bad side so that both get reported.
                bool ok = true;
                for (const char* side : {"true", "false"}) {
                    State* target = isString(t, side) ? m->state(t[side].get<std::string>()) : nullptr;
                    if (!target) {
                        tctx.problem(std::string("transition to a missing state (\"") + side +
                                     "\": " + eng::describeJson(t.value(side, eng::Json())) + ")");
                        ok = false;
                        continue;
                    }
                    (std::string(side) == "true" ? tr.trueState : tr.falseState) = target;
                    // Recorded even if the other side is bad, so that one mistake doesn't also
                    // make this target look unreachable.
                    reached.insert(target);
                }
                if (ok) st.transitions.push_back(tr);
            }
        }
    }

    // Turns a name into a state for the sections below. On failure it reports the problem and
    // gives null, which entry and remain then hold, while named and manager leave the role out.
    const auto stateAt = [&](const eng::Json& v, const eng::ReadContext& c) -> State* {
        State* s = v.is_string() ? m->state(v.get<std::string>()) : nullptr;
        if (!s) c.problem("names no state: " + eng::describeJson(v));
        return s;
    };
    if (j.contains("entry"))
        m->entry = stateAt(j["entry"], ctx.at("entry"));
    else
        ctx.at("entry").problem("a boss machine names its entry state");
    if (j.contains("remain"))
        m->remain = stateAt(j["remain"], ctx.at("remain"));
    else
        ctx.at("remain").problem("a boss machine names its stay sentinel in \"remain\"");
    if (const eng::Json* named = objectAt("named")) {
        for (const auto& [role, v] : named->items()) {
            bool known = false;
            for (const char* r : kNamedStates) known = known || role == r;
            // Code looks these roles up by their exact names, so a misspelt one would never be
            // found; it is reported here instead.
            if (!known) {
                ctx.at("named." + role).problem("not a role code switches to");
                continue;
            }
            if (State* s = stateAt(v, ctx.at("named." + role))) m->named_[role] = s;
        }
    }
    if (const eng::Json* manager = objectAt("manager")) {
        for (const auto& [role, v] : manager->items()) {
            // The file has to spell "atttak" with three t's, as here.
            if (role != "chased" && role != "chasedLoop" && role != "atttak") {
                ctx.at("manager." + role).problem("expected chased, chasedLoop or atttak");
                continue;
            }
            if (State* s = stateAt(v, ctx.at("manager." + role))) m->manager_[role] = s;
        }
    }

    for (const auto& [n, s] : m->states_) {
        const State* st = s.get();
        // Being the target of one transition is enough, even one of the state's own. The graph
        // isn't walked from the entry, so two states that lead only to each other pass this check.
        if (reached.count(st) || st == m->entry || st == m->remain) continue;
        bool isNamed = false;
        for (const auto& [role, ns] : m->named_) isNamed = isNamed || ns == st;
        if (!isNamed)
            ctx.at("states." + n).problem("no transition reaches this state and code never enters it");
    }
    // The machine is returned even when problems were found, with the bad parts left out.
    return m;
}

}  // namespace corvalt
