#pragma once
// StateController: the state-machine boss. It sits on the boss object next to
// its NavAgent, its AnimController and a jumpscare controller, and runs the
// states of its BossMachine (data/bosses/): every 0.1 s the current state's
// actions in order, then all of its transitions. Each frame, after the
// others, it prepares a kill an action asked for, faces the player or its
// steering target, and watches for a stuck agent.
//
// Also here: WayPoint (a patrol point's stand time), WaypointIdentifier (a
// marker) and HiereBoss (the trigger a weapon's hit stuns the boss through).

#include <string>
#include <vector>

#include "enemies/boss_states.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/level/registry.h"
#include "engine/render/debug_state.h"
#include "engine/scene/component.h"
#include "interaction/layer_mask_field.h"

namespace eng {
class NavAgent;
class Collider;
}  // namespace eng

namespace corvalt {

class AnimController;
class CtrlJumpscare;

class WayPoint : public eng::Component {
  public:
    static void describe(eng::TypeBuilder<WayPoint>& t);
    float waitTime = 0;         // ticks of 0.1 s to stand there
    std::string estadoDestino;  // not used by code
};

class WaypointIdentifier : public eng::Component {
  public:
    static void describe(eng::TypeBuilder<WaypointIdentifier>&) {}
};

class StateController : public eng::Component, public eng::DebugStateSource {
  public:
    static void describe(eng::TypeBuilder<StateController>& t);

    void awake() override;
    void start() override;
    void lateUpdate() override;

    // ---- the state machine ----
    void Tick();
    // Ignored for remainState; otherwise switches, also to the current state.
    void TransitionToState(State* nextState);
    // Adds one frame's time per call: evaluated once per 0.1 s tick, a
    // countdown of d seconds completes after d / frame-time ticks.
    bool CheckIfCountDownElapsed(float duration);
    void CalculatePath(const eng::Vec3& targetPosition);
    void CalculateTempo(const eng::Vec3& targetPosition);
    const std::string& stateName() const;
    // For the debug overlay (F3): state, sight range and cone, the near
    // sense's reach and the last point investigated.
    std::string debugState() const override;

    // ---- operations others call ----
    void DaleKill();
    void PreparaKill();
    void SoloCinematico();
    void KoDinamita();
    void Aturdido();
    void Parado();
    void SigueCamino();
    // The night start's restart: back at waypoint 1, in the patrol state.
    void ReiniciaPatrulla();
    // A lure thrown near: walk to `point` in the investigation state.
    void Investiga(const eng::Vec3& point);
    // Re-reads the difficulty and its stats (the start step's first half).
    void AjustaDificultad(int difficulty);
    // Swaps in a reloaded machine: the current state kept by name, else the entry.
    void UsaMaquina(const eng::Asset<BossMachine>& next);

    // ---- helpers the actions and decisions share ----
    eng::GameObject* playerBody() const;
    eng::Vec3 playerPosition() const;
    eng::Vec3 playerHead() const;
    int playerLayer() const;
    eng::Vec3 eyesPosition() const;
    eng::Vec3 eyesForward() const;
    eng::Vec3 waypoint(int index) const;
    int waypointCount() const { return static_cast<int>(wayPointList.size()); }
    float frameTime() const;
    void Andar();
    void Run();

    // ---- scene-set ----
    eng::Asset<BossMachine> machine;
    std::string initialState;    // empty: the machine's entry
    std::string enemyStatsName;  // the stats kept at difficulty 4
    bool initPatrol = true;
    std::vector<eng::Ref<eng::GameObject>> wayPointList;
    eng::Ref<eng::GameObject> eyes;
    eng::Ref<eng::GameObject> hips;
    eng::Ref<eng::GameObject> kernBoss;
    LayerMaskField layerWalls;
    std::string effectSee;
    float speed = 0;
    float angularSpeed = 5;

    // ---- taken from the machine and the object ----
    const EnemyStats* enemyStats = nullptr;
    State* currentState = nullptr;
    State* remainState = nullptr;
    State* stCinema = nullptr;
    State* stPose = nullptr;
    State* stPatrol = nullptr;
    State* stInvest = nullptr;
    State* stChase = nullptr;
    State* stAttack = nullptr;
    State* stDead = nullptr;
    eng::Ref<eng::NavAgent> agent;
    eng::Ref<AnimController> animCtrl;
    eng::Ref<CtrlJumpscare> mCtrlJump;

    // ---- run time ----
    eng::Vec3 pointInvest{0};
    int nextWayPoint = 0;
    eng::Vec3 chaseTarget{0};
    float stateTimeElapsed = 0;
    float waitInPose = 0;
    WayPoint* thisWaypoint = nullptr;
    bool detenido = true;
    bool golpeando = false;
    bool isOpening = false;
    bool atacando = false;
    bool aiActive = false;
    int dificil = 0;
    bool mirando = false;
    bool puedeVer = true;
    bool playerDetected = false;
    eng::Vec3 posInicial{0};
    bool stucked = false;
    // The last point an investigation walked to (the debug overlay shows it).
    eng::Vec3 lastInvestigated{0};

  private:
    void bindMachine();
    void bindStart();
    eng::Sequence CheckStuck();
    eng::Sequence Recupera();
    eng::Sequence FinPuerta();
    bool moving() const;
    void say(const std::string& line) const;
    bool ticking_ = false;
};

// On contact with a collider tagged "Balistica", stuns its boss.
class HiereBoss : public eng::Component {
  public:
    static void describe(eng::TypeBuilder<HiereBoss>& t);
    void onTriggerEnter(eng::Collider& other) override;
    eng::Ref<StateController> myBoss;
};

}  // namespace corvalt
