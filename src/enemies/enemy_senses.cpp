// EnemyAI: sight, the near sense, the senses and chase step and the
// detection cry.

#include <cmath>

#include "enemies/enemy_ai.h"
#include "enemies/enemy_links.h"
#include "engine/core/log.h"
#include "engine/core/trace.h"
#include "engine/nav/nav_agent.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/world.h"

namespace corvalt {

using eng::Vec3;

namespace {
// Subtracted from the ray's target while the player crouches, so both sight rays aim 0.2 lower.
constexpr Vec3 kCrouchDrop{0, 0.2f, 0};
}

// ---- rays ---------------------------------------------------------------------------------

bool EnemyAI::rayHitsPlayer(const Vec3& target, float length) {
    // The target gives only the direction. The reach is `length`, so the ray may stop short of the
    // target or run past it. The collider it reports must be tagged "Player"; something else on
    // layer_mask in the way blocks the view.
    if (length <= 0.0f || !playerExists()) return false;
    eng::PhysicsWorld* physics = world().system<eng::PhysicsWorld>();
    if (!physics) return false;
    const Vec3 from = eyePosition();
    const Vec3 dir = target - from;
    // Normalizing a vector this short would divide by almost zero, so a target on top of the eyes
    // counts as not hit.
    if (glm::dot(dir, dir) < 1e-12f) return false;
    const auto hit = physics->raycast(eng::Ray{from, glm::normalize(dir)}, length, layer_mask.bits);
    return hit && hit->collider && hit->collider->gameObject().compareTag("Player");
}

bool EnemyAI::IsInFOV() {
    // Only the sign of the dot product counts, so toFeet is not normalized. With forward (0, 0,
    // 1), feet at (3, -1.6, 0.5) from the eyes give 0.5 and are in view; at z = -0.5 they are not.
    const Vec3 toFeet = feetPosition() - eyePosition();
    if (glm::dot(toFeet, toFeet) < 1e-12f) return true;
    const eng::GameObject* eyes = misOjos.get();
    const Vec3 forward = eyes ? eyes->transform().forward() : transform().forward();
    // At most 90 degrees off the eyes' forward: the half-space in front.
    return glm::dot(forward, toFeet) >= 0.0f;
}

bool EnemyAI::RaycastToTarget() {
    Vec3 target = playerPosition();
    if (hunters::crouching(controlador)) target -= kCrouchDrop;
    return rayHitsPlayer(target, sightDistance);
}

// A touch test, 1 unit long: FalsoUpdate halts a difficulty 0 hunter while it holds. For a
// crouching player it aims below the head, or below the body's position when there is no head.
bool EnemyAI::RaycastPlayer() {
    Vec3 target = playerPosition();
    if (hunters::crouching(controlador)) {
        const eng::GameObject* head = hunters::headOf(player.get());
        target = (head ? head->transform().position() : playerPosition()) - kCrouchDrop;
    }
    return rayHitsPlayer(target, 1.0f);
}

void EnemyAI::NuevaVista() {
    isInFov = IsInFOV();
    if (isInFov && RaycastToTarget()) {
        if (!playerDetected) eng::trace(world().services(), "hunters", gameObject().name() + " sees the player");
        estado = enPersecucion;
        playerDetected = true;
        chaseMusic(true);
    } else {
        // Losing sight clears only this flag; estado and the chase music stay as they were.
        playerDetected = false;
    }
}

// ---- the senses and chase step, every 0.1 s --------------------------------------------------

void EnemyAI::FalsoUpdate() {
    // The order matters: sight and the near sense may set playerDetected, the reset may clear it
    // again, and only then does the chase leg read it.
    if (stepsSkipped()) return;
    eng::NavAgent* a = agent.get();
    if (!a) return;
    const bool havePlayer = playerExists();
    const float dist = distanceToPlayer();

    // The lowest level never catches: it halts in front of a player it touches.
    if (dificultad == 0 && (estado == enInvestigar || estado == enPatrol) && havePlayer && dist <= 3.0f)
        a->isStopped = RaycastPlayer();

    // Beyond this distance, or with too large a height gap, NuevaVista does not run and
    // playerDetected keeps its last value, so a chase already begun goes on.
    if (havePlayer && dist <= switchOffRadarDistance && estado != enReset) {
        if (dificultad > 0 && heightGap() < 6.0f) NuevaVista();
        if (isAttacking && estado == enPersecucion && dificultad > 1) {
            PlayRunAnim();
            a->speed = runSpeed;
            if (distanceToPlayer() <= distanceToAttackFrom && !resbalando && heightGap() < 2.0f && playerDetected) {
                estado = enAtacar;
                say("si te perisgo");
                EmpiezaKill();
            }
        }
    }

    // Near sense: a player close by is noticed whatever way the eyes look.
    if (!playerDetected && dificultad > 0 && havePlayer &&
        GetDistancePlayer(a->transform().position(), playerPosition()) <= 4.0f && !hasFiredOne &&
        estado != enReset) {
        // Being close is not enough: the ray from the eyes to the feet must still reach the
        // player, so a wall on layer_mask hides him.
        if (rayHitsPlayer(feetPosition(), sightDistance)) {
            eng::trace(world().services(), "hunters", gameObject().name() + " hears the player");
            playerDetected = true;
            chaseMusic(true);
            esperando = false;
            targetPosition = feetPosition();
            a->setDestination(targetPosition);
            estado = enPersecucion;
            startSequence("GritamosAlverte", GritamosAlverte());
        }
    }

    // Comes after both senses, so a player noticed in this same step is dropped before the chase
    // leg.
    if (playerIsDead || patrolReset) {
        playerDetected = false;
        ResetPatrol();
    }

    // Set before the return below, so the flag is also refreshed while nobody is detected.
    hunters::setRunFlag(world(), hunters::RunFlag::closeBoss, havePlayer && distanceToPlayer() <= 3.0f);

    if (!playerDetected || hasFiredOne) return;

    // The chase leg.
    if (!hasPlayedDetectSound) startSequence("GritamosAlverte", GritamosAlverte());
    isSeeking = false;
    esperando = false;
    isAttacking = true;
    a->setDestination(playerPosition());
    targetPosition = playerPosition();
    a->stoppingDistance = distanceToAttackFrom;

    const float toFeet = agentDistanceToFeet();
    if (toFeet >= distanceToAttackFrom && estado != enAtacar && estado != enEscondite) {
        if (dificultad > 1) {
            PlayRunAnim();
            a->speed = runSpeed;
        } else {
            PlayWalkAnim();
            a->speed = walkSpeed;
        }
    }
    if (toFeet < distanceToAttackFrom && !resbalando) {
        // Both the agent's distance to the feet and the body's distance to the player must be in
        // reach. With distanceToAttackFrom at 2, a toFeet of 1.9 and a body distance of 2.1 end
        // the step without an attack.
        if (eng::distance(transform().position(), playerPosition()) > distanceToAttackFrom) return;
        if (heightGap() < 2.0f) {
            estado = enAtacar;
            EmpiezaKill();
            say("desde otro Falso");
        }
    }
    if (distanceToPlayer() >= retreatDistance && estado == enPersecucion && dificultad > 1) {
        PlayRunAnim();
        a->speed = runSpeed;
        hunters::setHidingAllowed(world(), false);
    }
    if (distanceToPlayer() >= retreatDistance && !playerDetected && prevState == enPersecucion) {
        isAttacking = false;
        ResetPatrol();
    }
}

// ---- the detection cry ------------------------------------------------------------------------

eng::Sequence EnemyAI::GritamosAlverte(bool /*unused*/) {
    // The flag is raised before the first wait, so another start during the pause ends here. With
    // tiempoEntreGritos at 4, the next cry can come after about 10 s.
    if (hasPlayedDetectSound) co_return;
    playCue(teVeo);
    chaseMusic(true);
    hasPlayedDetectSound = true;
    cryStarted_ = world().time().time;
    co_await eng::until([this] { return world().time().time - cryStarted_ >= tiempoEntreGritos; });
    co_await eng::wait(6.0);
    hasPlayedDetectSound = false;
}

}  // namespace corvalt
