// EnemyAI: patrol with random waits, the state step and the late step.

#include <cmath>

#include "enemies/enemy_ai.h"
#include "enemies/enemy_links.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/nav/nav_agent.h"
#include "engine/scene/world.h"

namespace corvalt {

using eng::Vec3;

// ---- patrol ---------------------------------------------------------------------------

void EnemyAI::GotoNextPoint() {
    // SegunEstado calls this on each step spent in enPose, so esperando, which Esperando raises
    // itself, is what keeps one stop from starting a second wait.
    if (!sitioPatrol.empty() && !esperando) startSequence("Esperando", Esperando());
}

// Draws the next waypoint index by redrawing until it differs from destPoint. Callers test the
// index against sitioPatrol before using it, since 0 is also returned for an empty list.
int EnemyAI::GetRandomPos() {
    const int count = static_cast<int>(sitioPatrol.size());
    // With fewer than two waypoints no draw can differ from the current
    // one: stay on the only point there is.
    if (count < 2) {
        // Asked again at each waypoint, so the flag keeps the warning to one per hunter.
        if (!warnedFewPoints_) {
            warnedFewPoints_ = true;
            log().warning("EnemyAI:: " + gameObject().name() + ": sitioPatrol has " + std::to_string(count) +
                          " waypoints, at least two are needed to patrol");
        }
        return 0;
    }
    // Starting equal to destPoint forces at least one draw. With 3 waypoints and destPoint 1,
    // draws of 1 are thrown away until 0 or 2 comes up. The count check above is what lets this
    // loop end.
    int next = destPoint;
    while (next == destPoint) next = world().random().range(0, count);
    return next;
}

// Stands idle for a random time, then walks to destPoint and draws the index after it. While the
// hunter walks, destPoint therefore already names the following stop, not the one being
// approached.
eng::Sequence EnemyAI::Esperando() {
    eng::NavAgent* a = agent.get();
    if ((a && a->pathPending()) || esperando || estado == enInvestigar || isAttacking || resbalando || isCinematica)
        co_return;
    if (isSeeking || hasFiredOne) co_return;
    esperando = true;
    estado = enPose;
    PlayIdleAnim();
    // The wait lies in the three seconds below maxPatrolWaitTime: a maximum of 5 gives 2 to 5 s. A
    // maximum of 2 gives -1 to 2 s, and a draw of zero or less becomes 1 s.
    float t = world().random().range(maxPatrolWaitTime - 3.0f, maxPatrolWaitTime);
    if (t <= 0.0f) t = 1.0f;
    co_await eng::wait(t);

    // The hunter may have been drawn into something else during the wait. These exits leave
    // esperando set, so GotoNextPoint starts no new wait until ResetPatrol or another step clears
    // it.
    if (estado == enInvestigar || isAttacking || isCinematica) {
        say("Salta corutina");
        co_return;
    }
    if (resbalando || isSeeking || hasFiredOne) co_return;
    // The agent is fetched again because a pointer taken before the wait may no longer be good.
    a = agent.get();
    if (a && destPoint >= 0 && destPoint < static_cast<int>(sitioPatrol.size()) && sitioPatrol[destPoint])
        a->setDestination(sitioPatrol[destPoint]->transform().position());
    destPoint = GetRandomPos();
    esperando = false;
    PlayWalkAnim();
    Patrulla();
}

// Copies the agent's destination into targetPosition, which DestinoCompleto measures against, so
// it has to run after setDestination. An investigation under way is left alone.
void EnemyAI::Patrulla() {
    if (estado == enInvestigar) return;
    estado = enPatrol;
    eng::NavAgent* a = agent.get();
    if (!a) return;
    a->stoppingDistance = 1.0f;
    targetPosition = a->destination();
    a->isStopped = false;
    a->speed = walkSpeed;
}

// The same departure as Esperando without the wait. It sets no speed: the enPatrol step of
// SegunEstado gives walkSpeed.
void EnemyAI::goToNextPointDirect() {
    eng::NavAgent* a = agent.get();
    if (a && destPoint >= 0 && destPoint < static_cast<int>(sitioPatrol.size()) && sitioPatrol[destPoint])
        a->setDestination(sitioPatrol[destPoint]->transform().position());
    destPoint = GetRandomPos();
    if (a) targetPosition = a->destination();
    estado = enPatrol;
    PlayWalkAnim();
}

// The common way back to patrol for chases, investigations, doors and knock-outs. It clears the
// flags that hold the steps off and ends in enPatrol, because goToNextPointDirect replaces the
// pose set here.
void EnemyAI::ResetPatrol() {
    if (deadForGood()) return;
    chaseMusic(false);
    // Hiding is refused only while the hunter runs after the player.
    if (playerDetected || isAttacking) hunters::setHidingAllowed(world(), true);
    estado = enPose;
    PlayIdleAnim();
    if (eng::NavAgent* a = agent.get()) a->isStopped = false;
    isCinematica = false;
    resbalando = false;
    patrolReset = false;
    playerIsDead = false;
    // Cleared only after the hiding test above, which needs the old values of isAttacking and
    // playerDetected.
    isAttacking = false;
    playerDetected = false;
    isSeeking = false;
    esperando = false;
    hasFiredOne = false;
    if (eng::NavAgent* a = agent.get()) a->stoppingDistance = 1.0f;
    goToNextPointDirect();
}

// Height is ignored, so a target straight overhead counts as reached. The reach is the current
// stoppingDistance: 1.0 on patrol, 0.75 while investigating.
bool EnemyAI::DestinoCompleto() {
    const eng::NavAgent* a = agent.get();
    if (!a) return false;
    return eng::horizontalDistance(a->transform().position(), targetPosition) <= a->stoppingDistance;
}

// ---- the state step, every 0.15 s --------------------------------------------------------

void EnemyAI::SegunEstado() {
    if (isCinematica || resbalando || isOpening || hasFiredOne) return;
    eng::NavAgent* a = agent.get();
    if (!a) return;
    switch (estado) {
    case enPose:
        a->speed = 0;
        isAttacking = false;
        GotoNextPoint();
        break;
    case enPersecucion: {
        // At difficulty 1 or below the speed stays as it was set elsewhere.
        if (dificultad > 1) a->speed = runSpeed;
        const float toTarget = eng::horizontalDistance(transform().position(), targetPosition);
        // The agent has halted short of its target, so the chase is dropped for a pose.
        if (toTarget > a->stoppingDistance && agentStopped()) {
            isSeeking = false;
            say(std::string("soy incompleto ") + (a->pathPending() ? "true" : "false"));
            estado = enPose;
            if (prevState != enPose) GotoNextPoint();
        }
        if (eng::horizontalDistance(transform().position(), targetPosition) <= 1.1f && !playerDetected)
            ResetPatrol();
        if (!playerDetected) {
            if (a->pathStatus() != eng::NavPathStatus::Complete) ResetPatrol();
            if (!playerDetected) break;
        }
        if (playerExists() && distanceToPlayer() <= 1.3f && heightGap() < 0.8f && RaycastToTarget()) {
            playCue(teGolpeo);
            // Set before EmpiezaKill: enAtacar has no case in this switch, so the next step cannot
            // start the kill twice.
            estado = enAtacar;
            say("trampeando");
            EmpiezaKill();
        }
        break;
    }
    case enPatrol:
        a->speed = walkSpeed;
        if (DestinoCompleto() || a->remainingDistance() < a->stoppingDistance) {
            // A flag left from an earlier wait would make Esperando return at its first check.
            esperando = false;
            isAttacking = false;
            startSequence("Esperando", Esperando());
        }
        break;
    case enReset:
        a->speed = 0;
        a->isStopped = true;
        break;
    case enInvestigar: {
        if (a->pathPending()) break;
        // PuntoInvestigo leaves the agent stopped at speed 0, and walking starts here once a
        // complete path exists. isSeeking keeps this to one start per investigation.
        if (a->pathStatus() == eng::NavPathStatus::Complete && !isSeeking) {
            isSeeking = true;
            a->speed = walkSpeed;
            a->isStopped = false;
            PlayWalkAnim();
            say("Paso Investga 4 tenemos camino");
        }
        const bool arrived = DestinoCompleto();
        eng::GameObject* lure = lureDoll.get();
        const Vec3 here = a->transform().position();
        const float lureGap = lure ? std::fabs(here.y - lure->transform().position().y) : 1.0f;
        const bool nearLure = lure && eng::horizontalDistance(here, lure->transform().position()) <= 1.2f;
        const bool lureSet = hunters::runFlag(world(), hunters::RunFlag::lureInPose);
        if (nearLure && arrived && lureGap < 0.5f && !playerDetected && lureSet) {
            say("Llegamos el lore");
            isSeeking = false;
            if (!isCinematica) CheckLure();
        }
        // A lure more than 0.5 above or below is out of reach: at a gap of 0.9 the hunter goes
        // back to patrol instead of calling CheckLure.
        if (nearLure && arrived && lureGap > 0.5f) {
            say("esta alto me piro");
            isSeeking = false;
            ResetPatrol();
        }
        auto giveUp = [this] {
            say("Se Llegaron y nohay nada");
            isSeeking = false;
            ResetPatrol();
        };
        if (arrived && !playerDetected && !lureSet && !resbalando) giveUp();
        // giveUp and CheckLure both change estado, and ResetPatrol gives the agent a new
        // destination. Without this check the tests below would judge the patrol path as if it led
        // to the investigated place.
        if (estado != enInvestigar || a->pathPending()) break;
        if (a->pathStatus() == eng::NavPathStatus::Invalid) giveUp();
        if (estado == enInvestigar && a->pathStatus() == eng::NavPathStatus::Partial) giveUp();
        if (estado == enInvestigar && a->remainingDistance() < 1.2f && !resbalando) giveUp();
        break;
    }
    default:
        break;
    }
}

// ---- the late step, every frame ------------------------------------------------------------

void EnemyAI::lateUpdate() {
    if (stepsSkipped()) return;
    eng::NavAgent* a = agent.get();
    if (!a) return;
    Vec3 toSteer = a->steeringTarget() - transform().position();
    // Flattened so that the hunter turns about the vertical only and does not tilt on slopes or
    // stairs.
    toSteer.y = 0;
    if (glm::dot(toSteer, toSteer) < 1e-6f) return;
    const float dt = world().time().deltaTime;
    // Covers a share of the remaining turn each frame, about a tenth at 60 frames a second, so the
    // turn eases out.
    transform().setRotation(eng::nlerp(transform().rotation(), eng::lookRotation(toSteer), dt * 6.0f));

    // A second catch test that runs between the 0.15 s steps. It asks for a smaller distance than
    // SegunEstado, 0.8 against 1.3, but allows a larger height gap, 1.2 against 0.8.
    if (estado == enPersecucion && playerExists() && distanceToPlayer() <= 0.8f && heightGap() < 1.2f &&
        RaycastToTarget()) {
        estado = enAtacar;
        EmpiezaKill();
        say("desde Otro Check " + std::to_string(eng::horizontalDistance(transform().position(), targetPosition)) +
            " " + std::to_string(retreatDistance) + " " + std::to_string(heightGap()));
        return;
    }
    // Only a chase that has lost the player ends on reaching its last
    // target here: a patrol arriving at a waypoint waits there first (the
    // state step starts the wait), and an investigation ends in its own step.
    if (estado == enPersecucion && !playerDetected &&
        eng::horizontalDistance(transform().position(), targetPosition) <= 1.1f)
        ResetPatrol();
}

}  // namespace corvalt
