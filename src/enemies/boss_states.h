#pragma once
// The state-machine bosses' shared data: states, their actions, decisions
// and transitions, and the stats per difficulty. A boss kind's whole machine
// lives in one file of data/bosses/ (asset "BossMachine") so its states can
// name each other freely; every boss whose StateController names that file
// gets the same objects, compared by identity (`currentState == stChase`),
// and shares what actions and decisions store in themselves.
//
//   { "asset": "BossMachine",
//     "entry": "Patrol",                        // the state a boss starts in
//     "remain": "Remain",                       // the stay sentinel (a state with nothing in it)
//     "named": { "stPatrol": "Patrol", ... },   // the states code switches to
//     "manager": { "chased": "Chase", "chasedLoop": "ChaseLoop", "atttak": "Attack" },
//     "stats": { "Easy": { "lookRange": 10, ... }, ... },
//     "stats0".."stats3": "Easy",               // the stats per difficulty
//     "actions": { "Walk": { "type": "PatrolAction" }, ... },
//     "decisions": { "Look": { "type": "LookDecision", "layerPlayer": 10 }, ... },
//     "states": { "Patrol": { "actions": ["Walk"],
//                             "transitions": [ { "decision": "Look", "true": "Chase", "false": "Remain" } ] }
//                             } }
//
// Loading reports, naming the file and the state: a transition to a missing
// state, an action or decision of an unknown type, a name that is neither,
// and a state no transition reaches unless it is the entry or a named state.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/level/codecs.h"

namespace corvalt {

class StateController;
class State;

struct EnemyStats {
    std::string name;
    float lookSphereCastRadius = 1;  // editor display only
    float attackRange = 1.2f;
    float lookRange = 12;
    float searchDuration = 3;
    float walkSpeed = 2;
    float runSpeed = 4;
    float lookAngle = 120;  // the whole cone, degrees
    float secsStuned = 10;
};

class Action {
  public:
    virtual ~Action() = default;
    virtual void Act(StateController& controller) = 0;
    std::string name;
    std::string type;
};

class Decision {
  public:
    virtual ~Decision() = default;
    virtual bool Decide(StateController& controller) = 0;
    std::string name;
    std::string type;
};

struct Transition {
    Decision* decision = nullptr;
    State* trueState = nullptr;
    State* falseState = nullptr;
};

class State {
  public:
    // The state's actions in list order, then every transition in list order.
    void UpdateState(StateController& controller);
    void DoActions(StateController& controller);
    void CheckTransitions(StateController& controller);

    std::string name;
    std::vector<Action*> actions;
    std::vector<Transition> transitions;
    eng::Vec4 sceneGizmoColor{0.5f, 0.5f, 0.5f, 1};
};

// The roles code gives states; a machine names the state for each.
inline constexpr const char* kNamedStates[] = {"stCinema", "stPose",   "stPatrol", "stInvest",
                                               "stChase",  "stAttack", "stDead"};

class BossMachine {
  public:
    static std::shared_ptr<BossMachine> load(const eng::Json& j, eng::ReadContext& ctx);

    State* state(const std::string& name) const;
    const EnemyStats* stats(const std::string& name) const;
    // The state a role names ("stChase"), null when the machine names none.
    State* named(const std::string& role) const;
    // The stats for a difficulty 0..3, null for others.
    const EnemyStats* statsFor(int difficulty) const;
    // The chase, endless-chase and attack states the AI manager watches.
    State* managerState(const std::string& role) const;

    State* entry = nullptr;
    State* remain = nullptr;
    std::string source;  // the file it was read from
    std::vector<std::string> stateNames() const;

  private:
    std::map<std::string, std::unique_ptr<State>> states_;
    std::map<std::string, std::unique_ptr<Action>> actions_;
    std::map<std::string, std::unique_ptr<Decision>> decisions_;
    std::map<std::string, std::unique_ptr<EnemyStats>> stats_;
    std::map<std::string, State*> named_;
    std::map<std::string, State*> manager_;
    const EnemyStats* byDifficulty_[4] = {nullptr, nullptr, nullptr, nullptr};
};

// The action and decision types by name (boss_actions.cpp); null for an
// unknown type. Fields they read from the file are reported through ctx.
std::unique_ptr<Action> makeAction(const std::string& type, const eng::Json& j, eng::ReadContext& ctx);
std::unique_ptr<Decision> makeDecision(const std::string& type, const eng::Json& j, eng::ReadContext& ctx);

}  // namespace corvalt
