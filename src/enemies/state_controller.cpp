/*
 * Runs a boss by handing each tick to the current state of its machine, which gets this controller
 * to move, look and change state through. start binds the machine, applies the difficulty and
 * schedules the tick; TransitionToState applies what entering a state brings. lateUpdate turns the
 * body, tests for a stuck agent and begins a kill once atacando is set. aiActive gates the ticks,
 * detenido the turn along the path and golpeando a second kill; ReiniciaPatrulla resets them
 * together. HiereBoss passes a weapon's hit on to Aturdido.
 */
#include "enemies/state_controller.h"

#include <cmath>
#include <cstdio>

#include "audio/sound_manager.h"
#include "enemies/anim_controller.h"
#include "enemies/ctrl_jumpscare.h"
#include "enemies/enemy_links.h"
#include "enemies/gestor_ia.h"
#include "engine/core/log.h"
#include "engine/core/trace.h"
#include "engine/nav/nav_agent.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/world.h"
#include "game/game_gestor.h"
#include "game/map_numbers.h"
#include "game/saved_keys.h"
#include "player/keli_player.h"

namespace corvalt {

using eng::Vec3;

void WayPoint::describe(eng::TypeBuilder<WayPoint>& t) {
    t.field("waitTime", &WayPoint::waitTime).field("estadoDestino", &WayPoint::estadoDestino);
}

void StateController::describe(eng::TypeBuilder<StateController>& t) {
    // The scene's "currentState" is a name and fills initialState; bindStart looks up the
    // currentState pointer from it. "enemyStats" likewise fills enemyStatsName.
    t.field("machine", &StateController::machine)
        .field("currentState", &StateController::initialState)
        .field("enemyStats", &StateController::enemyStatsName)
        .field("initPatrol", &StateController::initPatrol)
        .field("wayPointList", &StateController::wayPointList)
        .field("eyes", &StateController::eyes)
        .field("hips", &StateController::hips)
        .field("kernBoss", &StateController::kernBoss)
        .field("layerWalls", &StateController::layerWalls)
        .field("effectSee", &StateController::effectSee)
        .field("speed", &StateController::speed)
        .field("angularSpeed", &StateController::angularSpeed)
        .field("mirando", &StateController::mirando)
        .op("TransitionToPatrol", &StateController::ReiniciaPatrulla)
        .op("DaleKill", &StateController::DaleKill)
        .op("SoloCinematico", &StateController::SoloCinematico)
        .op("KoDinamita", &StateController::KoDinamita)
        .op("Aturdido", &StateController::Aturdido)
        .op("Parado", &StateController::Parado)
        .op("SigueCamino", &StateController::SigueCamino);
}

void StateController::say(const std::string& line) const {
    log().info("StateController:: " + line);
}

// These pointers come from the machine and are compared by address, so they must be bound again
// whenever `machine` changes, as UsaMaquina does.
void StateController::bindMachine() {
    const BossMachine* m = machine.get();
    if (!m) return;
    remainState = m->remain;
    stCinema = m->named("stCinema");
    stPose = m->named("stPose");
    stPatrol = m->named("stPatrol");
    stInvest = m->named("stInvest");
    stChase = m->named("stChase");
    stAttack = m->named("stAttack");
    stDead = m->named("stDead");
}

void StateController::awake() {
    agent = getComponent<eng::NavAgent>();
    animCtrl = getComponent<AnimController>();
    mCtrlJump = getComponent<CtrlJumpscare>();
    posInicial = transform().position();
}

// The machine is bound at start, so a boss built in code may be given its
// machine after creation.
void StateController::bindStart() {
    bindMachine();
    if (!animCtrl) animCtrl = getComponent<AnimController>();
    if (!mCtrlJump) mCtrlJump = getComponent<CtrlJumpscare>();
    if (const BossMachine* m = machine.get()) {
        // An empty name takes the entry state without a warning; an unknown one warns and then
        // takes it too.
        currentState = initialState.empty() ? m->entry : m->state(initialState);
        if (!currentState) {
            log().warning("StateController:: " + gameObject().name() + ": currentState '" + initialState +
                          "' is not a state of its machine; it starts in the entry state");
            currentState = m->entry;
        }
        enemyStats = m->stats(enemyStatsName);
        // Only a starting value: start calls AjustaDificultad next, which replaces it if the
        // machine has stats for the saved difficulty.
        if (!enemyStats) enemyStats = m->statsFor(2);
    } else {
        log().warning("StateController:: " + gameObject().name() + " has no machine: it stays still");
    }
    // The patrol reads waypoint 1 as its start, and the kill's end waypoint 0.
    if (wayPointList.size() < 2)
        log().warning("StateController:: " + gameObject().name() + " needs at least two waypoints, it has " +
                      std::to_string(wayPointList.size()));
}

// Difficulty 0 makes the boss blind. When the machine has no stats for the difficulty, the present
// ones stay.
void StateController::AjustaDificultad(int difficulty) {
    dificil = difficulty;
    puedeVer = true;
    if (const BossMachine* m = machine.get()) {
        if (const EnemyStats* s = m->statsFor(difficulty)) enemyStats = s;
    }
    if (difficulty == 0) puedeVer = false;
}

void StateController::start() {
    bindStart();
    SavedKeys saved(world());
    AjustaDificultad(saved.get(keys::Dificil));
    // Leaves aiActive false and detenido true, their defaults, so a boss without a state neither
    // ticks nor turns along a path.
    if (!machine || !currentState) return;
    aiActive = true;
    detenido = false;
    if (eng::NavAgent* a = agent.get()) {
        a->setEnabled(true);
        // lateUpdate turns the body itself, at angularSpeed; the agent would otherwise turn it as
        // well.
        a->updateRotation = false;
        if (waypointCount() > 1) a->warp(waypoint(1));
    }
    // A second start must not add a second repeating call, which would run the states 20 times a
    // second.
    if (!ticking_) {
        ticking_ = true;
        invokeRepeating(&StateController::Tick, 0.1, 0.1);
    }
}

void StateController::Tick() {
    // The call stays scheduled while aiActive is false, so setting the flag again is enough to
    // resume.
    if (!aiActive || !currentState) return;
    currentState->UpdateState(*this);
}

const std::string& StateController::stateName() const {
    // Returned by reference, so the fallback must outlive the call.
    static const std::string none = "(none)";
    return currentState ? currentState->name : none;
}

std::string StateController::debugState() const {
    char buf[160];
    const float range = enemyStats ? enemyStats->lookRange : 0.0f;
    const float cone = enemyStats ? enemyStats->lookAngle : 0.0f;
    std::snprintf(buf, sizeof buf, "%s  sight %.0f m %.0f deg%s  near 3 m  investigated (%.1f, %.1f)",
                  stateName().c_str(), static_cast<double>(range), static_cast<double>(cone),
                  puedeVer ? "" : " (blind)", static_cast<double>(lastInvestigated.x),
                  static_cast<double>(lastInvestigated.z));
    return buf;
}

void StateController::TransitionToState(State* nextState) {
    if (!nextState || nextState == remainState) return;
    // Entering the current state again skips only the trace: the entry effects run and the state's
    // time restarts.
    const bool changed = nextState != currentState;
    currentState = nextState;
    if (changed) eng::trace(world().services(), "bosses", gameObject().name() + " -> " + nextState->name);
    if (nextState == stPatrol) {
        Andar();
    } else if (nextState == stInvest) {
        say("Vamos a investigar");
    } else if (nextState == stChase) {
        if (SoundManager* s = SoundManager::Instance; s && !effectSee.empty()) s->SoundSonido(effectSee);
        // Only difficulty 1 chases at a walk.
        if (dificil == 1)
            Andar();
        else
            Run();
    }
    stateTimeElapsed = 0;
}

bool StateController::CheckIfCountDownElapsed(float duration) {
    // At a steady 0.02 s per frame, a duration of 1 needs 50 calls, which is about 5 s of ticks.
    stateTimeElapsed += frameTime();
    return stateTimeElapsed >= duration;
}

float StateController::frameTime() const {
    return world().time().deltaTime;
}

void StateController::CalculatePath(const Vec3& target) {
    if (eng::NavAgent* a = agent.get()) a->setDestination(target);
}

void StateController::CalculateTempo(const Vec3& target) {
    CalculatePath(target);
}

void StateController::Andar() {
    if (AnimController* a = animCtrl.get()) {
        // The agent's speed is set here only for a boss without an AnimController, and not once
        // atacando is set.
        a->Andar();
    } else if (!atacando && enemyStats) {
        if (eng::NavAgent* ag = agent.get()) ag->speed = enemyStats->walkSpeed;
    }
}

void StateController::Run() {
    if (AnimController* a = animCtrl.get()) {
        a->Run();
    } else if (enemyStats) {
        if (eng::NavAgent* ag = agent.get()) ag->speed = enemyStats->runSpeed;
    }
}

// ---- the player ------------------------------------------------------------------------------

eng::GameObject* StateController::playerBody() const {
    KeliPlayer* k = KeliPlayer::Instance;
    return k ? &k->gameObject() : nullptr;
}

Vec3 StateController::playerPosition() const {
    const eng::GameObject* p = playerBody();
    // Without a player this gives the origin, so a caller that must tell the two apart checks
    // playerBody first, as lateUpdate does.
    return p ? p->transform().position() : Vec3(0);
}

Vec3 StateController::playerHead() const {
    KeliPlayer* k = KeliPlayer::Instance;
    if (!k) return Vec3(0);
    const eng::GameObject* head = k->head.get();
    return head ? head->transform().position() : k->transform().position();
}

int StateController::playerLayer() const {
    const eng::GameObject* p = playerBody();
    return p ? p->layer() : 0;
}

Vec3 StateController::eyesPosition() const {
    const eng::GameObject* e = eyes.get();
    return e ? e->transform().position() : transform().position();
}

Vec3 StateController::eyesForward() const {
    const eng::GameObject* e = eyes.get();
    return e ? e->transform().forward() : transform().forward();
}

Vec3 StateController::waypoint(int index) const {
    // A bad index or an empty entry gives the boss's own position, so a path to it leads nowhere
    // else.
    if (index < 0 || index >= waypointCount() || !wayPointList[index]) return transform().position();
    return wayPointList[index]->transform().position();
}

// ---- the late step ---------------------------------------------------------------------------

void StateController::lateUpdate() {
    // An action asks for the kill by setting atacando. DaleKill raises golpeando, so this runs
    // once per kill, and with aiActive off no tick can leave the attack state.
    if (atacando && !golpeando) {
        TransitionToState(stAttack);
        aiActive = false;
        DaleKill();
    }
    const float dt = frameTime();
    // Done before the detenido check, so a halted boss can still face the player. The height
    // difference is kept, so it also tilts towards him.
    if (mirando && playerBody()) {
        Vec3 to = playerPosition() - transform().position();
        if (glm::dot(to, to) > 1e-10f)
            transform().setRotation(
                eng::slerp(transform().rotation(), eng::lookRotation(glm::normalize(to)), dt + speed));
    }
    if (detenido) return;
    eng::NavAgent* a = agent.get();
    if (!a) return;
    Vec3 flat = a->steeringTarget() - transform().position();
    // Dropping the height keeps the boss upright on slopes and stairs.
    flat.y = 0;
    // Standing on the steering target leaves no direction to turn to. The return also skips the
    // stuck test, so a boss that has arrived there is not taken for stuck.
    if (glm::dot(flat, flat) < 1e-10f) return;
    // With angularSpeed 5 and a 0.02 s frame, the turn covers about a tenth of what is left.
    transform().setRotation(
        eng::nlerp(transform().rotation(), eng::lookRotation(glm::normalize(flat)), angularSpeed * dt));
    const float agentSpeed = glm::length(a->velocity());
    if (agentSpeed == 0.0f && !stucked && !a->isOnOffMeshLink()) {
        // In these two states standing still is expected.
        if (currentState == stCinema || currentState == stPose) return;
        stucked = true;  // one test at a time, from this frame on
        startSequence("CheckStuck", CheckStuck());
    }
    // Allows a new test once the boss really moves. When CheckStuck ends early the flag stays set
    // until this speed is passed.
    if (agentSpeed > 0.5f) stucked = false;
}

bool StateController::moving() const {
    // Opening a door and the cinematic state count as moving, since the boss may rightly stand
    // still in them.
    const eng::NavAgent* a = agent.get();
    return (a && (glm::length(a->velocity()) > 0.0f || a->isOnOffMeshLink())) || isOpening ||
           currentState == stCinema;
}

eng::Sequence StateController::CheckStuck() {
    stucked = true;
    co_await eng::wait(1.0);
    // The boss is looked at after 1 s and again after 3 s; only if it is still both times is it
    // sent to waypoint 1 and put in the pose state. A new test is possible 0.45 s later.
    if (moving()) co_return;
    say("2 estamos colgados " + stateName());
    co_await eng::wait(2.0);
    if (moving()) {
        say("1 falsa alartma");
        co_return;
    }
    say("3 estamos reiniciados");
    CalculatePath(waypoint(1));
    TransitionToState(stPose);
    co_await eng::wait(0.45);
    stucked = false;
}

// ---- the kill --------------------------------------------------------------------------------

void StateController::DaleKill() {
    // Both lateUpdate and the "DaleKill" operation come here; golpeando, set in PreparaKill, keeps
    // a running kill from starting twice.
    if (golpeando) return;
    if (hunters::runFlag(world(), hunters::RunFlag::doMision) && hunters::mapaCarga(world()) == maps::kFood)
        hunters::hideFoodCountdown(world());
    eng::trace(world().services(), "bosses", gameObject().name() + " kill");
    // The boss is stopped and put in place before the jumpscare and its animation start.
    PreparaKill();
    if (CtrlJumpscare* j = mCtrlJump.get()) j->Jumpscare1();
    if (AnimController* an = animCtrl.get()) an->JumpScare1();
}

void StateController::PreparaKill() {
    if (eng::NavAgent* a = agent.get()) {
        a->isStopped = true;
        a->speed = 0;
        a->setVelocity(Vec3(0));
    }
    if (eng::PhysicsWorld* physics = world().system<eng::PhysicsWorld>()) {
        // The mask is inverted: the ray tests the layers that are not in layerWalls. A ladder
        // within 1 unit of the eyes makes the boss step back one unit along its own forward.
        const auto hit = physics->raycast(eng::Ray{eyesPosition(), eyesForward()}, 1.0f, ~layerWalls.bits);
        if (hit && hit->collider && hit->collider->gameObject().compareTag("Ladder"))
            transform().setPosition(transform().position() - transform().forward());
    }
    // The step back moved only the transform; the warp puts the agent at the same place.
    if (eng::NavAgent* a = agent.get()) a->warp(transform().position());
    golpeando = true;
    if (GestorIA* ia = GestorIA::Instance) ia->CheckingLure();
}

// Freezes the boss until something such as ReiniciaPatrulla turns aiActive on and detenido off
// again. SigueCamino alone only gets the agent going.
void StateController::SoloCinematico() {
    TransitionToState(stCinema);
    aiActive = false;
    detenido = true;
    if (eng::NavAgent* a = agent.get()) {
        a->speed = 0;
        a->isStopped = true;
    }
}

void StateController::KoDinamita() {
    // A boss in its attack state ignores the dynamite, and none of the flags below are set.
    if (currentState == stAttack) return;
    SoloCinematico();
    say("Ha meurto una estrella");
    if (AnimController* an = animCtrl.get()) an->DeadBoss();
    hunters::setRunFlag(world(), hunters::RunFlag::kernBosSmi, true);
    hunters::setRunFlag(world(), hunters::RunFlag::bossDead, true);
    if (eng::GameObject* k = kernBoss.get()) k->setActive(true);
}

// A boss that is killing, already stunned or frozen for good takes no stun:
// the recovery would otherwise put a dead boss back on patrol.
void StateController::Aturdido() {
    if (golpeando || atacando || currentState == stAttack || currentState == stDead) return;
    // SoloCinematico leaves this pair behind. A stun alone keeps aiActive on, so a running stun is
    // recognised by its sequence instead.
    if (!aiActive && currentState == stCinema) return;
    if (isSequenceRunning("Recupera")) return;
    TransitionToState(stCinema);
    if (SoundManager* s = SoundManager::Instance) s->SoundSonido("Golpe");
    if (GameGestor* g = GameGestor::Instance) g->SacaTextoCount();
    startSequence("Recupera", Recupera());
    if (AnimController* an = animCtrl.get()) an->Knocked();
}

eng::Sequence StateController::Recupera() {
    // Without stats the stun lasts 10 s.
    co_await eng::wait(enemyStats ? enemyStats->secsStuned : 10.0f);
    if (AnimController* an = animCtrl.get()) an->PoseCtrl();
    TransitionToState(stPatrol);
}

void StateController::Parado() {
    if (AnimController* an = animCtrl.get()) an->Parado();
}

void StateController::SigueCamino() {
    if (eng::NavAgent* a = agent.get()) {
        a->isStopped = false;
        if (enemyStats) a->speed = enemyStats->walkSpeed;
    }
    // A new call restarts the 1.2 s. With calls at 0 s and 1 s, isOpening clears at 2.2 s, not at
    // 1.2 s.
    stopSequence("FinPuerta");
    startSequence("FinPuerta", FinPuerta());
}

eng::Sequence StateController::FinPuerta() {
    co_await eng::wait(1.2);
    isOpening = false;
}

void StateController::ReiniciaPatrulla() {
    if (!machine) return;
    aiActive = true;
    detenido = false;
    // Cleared before the transition below, because Andar sets no walking speed on a boss without
    // an AnimController while atacando is on.
    atacando = false;
    golpeando = false;
    playerDetected = false;
    nextWayPoint = 0;
    if (eng::NavAgent* a = agent.get()) {
        a->isStopped = false;
        if (waypointCount() > 1) a->warp(waypoint(1));
    }
    TransitionToState(stPatrol);
}

void StateController::Investiga(const Vec3& point) {
    // A boss that is inactive, chasing or attacking ignores the lure and keeps its path.
    if (!aiActive || currentState == stChase || currentState == stAttack) return;
    pointInvest = point;
    lastInvestigated = point;
    CalculatePath(point);
    TransitionToState(stInvest);
}

void StateController::UsaMaquina(const eng::Asset<BossMachine>& next) {
    if (!next) return;
    // Both names are copied before the swap, since the old machine's states and stats may go away
    // with it.
    const std::string keep = stateName();
    const std::string statsName = enemyStats ? enemyStats->name : std::string();
    machine = next;
    bindMachine();
    // Assigned directly, not through TransitionToState, so the reload replays no entry effects and
    // the state's elapsed time goes on.
    currentState = machine->state(keep);
    if (!currentState) currentState = machine->entry;
    enemyStats = machine->stats(statsName);
    // A difficulty outside 0 to 3 falls back to the stats for 2, so 4 gives 2.
    if (!enemyStats) enemyStats = machine->statsFor(dificil >= 0 && dificil < 4 ? dificil : 2);
}

// ---- HiereBoss -------------------------------------------------------------------------------

void HiereBoss::describe(eng::TypeBuilder<HiereBoss>& t) {
    t.field("myBoss", &HiereBoss::myBoss);
}

void HiereBoss::onTriggerEnter(eng::Collider& other) {
    if (!other.gameObject().compareTag("Balistica")) return;
    // Aturdido decides whether the hit counts; a boss that is killing or already stunned ignores
    // it.
    if (StateController* b = myBoss.get()) b->Aturdido();
    log().info("HiereBoss:: no tiene velocdsad");
}

}  // namespace corvalt
