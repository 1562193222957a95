// EnemyAI: the kill scenes (the camera on the enemy's mount, the black fade,
// the player's death) and the scripted placements of the kill animations.

#include "enemies/enemy_ai.h"
#include "enemies/enemy_links.h"
#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/trace.h"
#include "engine/nav/nav_agent.h"
#include "engine/physics/physics_world.h"
#include "engine/render/components.h"
#include "engine/scene/world.h"
#include "game/map_numbers.h"

namespace corvalt {

using eng::Vec3;

namespace {

void showEyes(eng::GameObject* eyes, bool on) {
    if (eyes) eyes->setActive(on);
}

}  // namespace

// Starts the kill once per catch. The food countdown is hidden before the latch is tested, so that
// part runs even on a call that returns early. hasFiredOne is set only while playerIsDead is
// clear.
void EnemyAI::EmpiezaKill() {
    if (hunters::runFlag(world(), hunters::RunFlag::doMision) && hunters::mapaCarga(world()) == maps::kFood)
        hunters::hideFoodCountdown(world());
    if (hasFiredOne) return;
    estado = enAtacar;
    isCinematica = true;
    if (!playerIsDead) {
        hasFiredOne = true;
        hunters::prepareForCatch(misalud);
    }
    eng::trace(world().services(), "hunters", gameObject().name() + " kill");

    // Keep the camera mount out of the wall the enemy may face.
    if (eng::PhysicsWorld* physics = world().system<eng::PhysicsWorld>()) {
        const Vec3 forward = transform().forward();
        // The probe uses the facing at the moment of the catch, so it has to run before the lookAt
        // below. A wall 0.5 ahead is within 1.4, so the enemy steps back 1.2 and ends 1.7 from it.
        if (physics->raycast(eng::Ray{transform().position(), forward}, 1.4f, myLayerMask.bits))
            transform().setPosition(transform().position() - forward * 1.2f);
    }
    if (eng::NavAgent* a = agent.get()) {
        // The transform may just have been moved, so the agent is warped to match it, then stopped
        // so that it does not walk on during the scene.
        a->warp(transform().position());
        a->isStopped = true;
        a->speed = 0;
    }
    if (eng::GameObject* cam = gameCamera.get()) transform().lookAt(cam->transform().position());
    playCue(teGolpeo);
    startKillScene();
    if (!soyTempo) say("Closed");
}

void EnemyAI::startKillScene() {
    // The order decides when several flags are set: soyTempo wins over the others, and soyHunter
    // over soyPeste. With none of the three set, the smiling boss's scene runs.
    if (soyTempo)
        startSequence("SeqTempo", SeqTempo());
    else if (!soyHunter && !soyPeste)
        startSequence("SeqBossSmile", SeqBossSmile());
    else if (soyHunter)
        startSequence("SeqHunter", SeqHunter());
    else
        startSequence("SeqPeste", SeqPeste());
}

void EnemyAI::playMount(const std::string& state) {
    eng::GameObject* mount = camaraEnfoca.get();
    if (!mount) return;
    if (eng::Animator* an = mount->getComponent<eng::Animator>()) an->play(state);
}

// The hunter's, Peste's and the smiling boss's scenes differ only in the
// mount's animation and how long it holds before the fade.
eng::Sequence EnemyAI::mountScene(const char* mountState, float holdSeconds) {
    // With a hold of 2.4 s the fade starts at 2.5 s, the camera leaves the mount at 3.4 s and
    // ComunFinKill runs at 3.8 s. The mount is fetched and tested again after the waits instead of
    // being kept as a raw pointer across them.
    if (eng::GameObject* mount = camaraEnfoca.get()) mount->transform().setRotation(eng::identityQuat());
    co_await eng::wait(0.1);
    hunters::cameraToMount(camaraEnfoca.get());
    PlayShootAnim();
    playMount(mountState);
    co_await eng::wait(holdSeconds);
    hunters::blackFadeIn(world());
    co_await eng::wait(0.9);
    hunters::cameraBackFromMount();
    co_await eng::wait(0.4);
    // Puts the mount back where it stood at start, so that a later scene does not begin from
    // wherever this one left it.
    if (eng::GameObject* mount = camaraEnfoca.get()) mount->transform().setLocalPosition(mountLocalPosition);
    ComunFinKill();
}

eng::Sequence EnemyAI::SeqHunter() { co_await mountScene("Cogida", 2.4f); }

eng::Sequence EnemyAI::SeqPeste() { co_await mountScene("CamPeste", 3.05f); }

eng::Sequence EnemyAI::SeqBossSmile() {
    co_await mountScene("CogeCamBoss", 2.4f);
    showEyes(Ojo1.get(), false);
    showEyes(Ojo2.get(), false);
    co_await eng::wait(0.1);
    co_await eng::wait(0.1);
    EndDeadBoss();
}

// Runs on its own clock instead of mountScene's: the jump cue at 1.15 s, the fade at 8.2 s, the
// camera released at 9.1 s and the end at 9.5 s. No mount animation is played.
eng::Sequence EnemyAI::SeqTempo() {
    if (eng::GameObject* cam = gameCamera.get(); cam && camaraEnfoca)
        cam->transform().setParent(&camaraEnfoca->transform());
    hunters::cameraToTempo();
    co_await eng::wait(0.1);
    PlayShootAnim();
    co_await eng::wait(1.05);
    playCue("Jump");
    co_await eng::wait(7.05);
    hunters::blackFadeIn(world());
    co_await eng::wait(0.9);
    hunters::cameraBackFromMount();
    co_await eng::wait(0.4);
    ComunFinKill();
}

void EnemyAI::ComunFinKill() {
    // On the food map with doMision set, the loss goes to the mission and the return skips the
    // capture, the camera reset and the crouch.
    if (hunters::runFlag(world(), hunters::RunFlag::doMision) && hunters::mapaCarga(world()) == maps::kFood) {
        hunters::foodMissionLost(world());
        return;
    }
    hunters::capture(misalud);
    hunters::cameraAfterKill();
    if (hunters::gameFinished(world()))
        say("es el final");
    else
        hunters::crouchBack(controlador);
}

void EnemyAI::EndDeadBoss() {
    ComunFinKill();
    showEyes(Ojo1.get(), false);
    showEyes(Ojo2.get(), false);
}

// ---- placements bound to animation and scene events ------------------------------------------

void EnemyAI::ActicaOjos() {
    LllamTemblor();
    showEyes(Ojo1.get(), true);
    showEyes(Ojo2.get(), true);
    playCueHere(soundEyes);
}

void EnemyAI::LllamTemblor() {
    hunters::tremor();
}

void EnemyAI::MoveBack() {
    // The step is along the fixed z axis, not the enemy's own back: z 10 becomes 8.5 whichever way
    // it faces. The turn to the camera follows because it depends on the new position.
    transform().setPosition(transform().position() + Vec3(0, 0, -1.5f));
    if (eng::GameObject* cam = gameCamera.get()) transform().lookAt(cam->transform().position());
    say("que caray");
}

void EnemyAI::NuevoGameOver() {
    say("GameOver");
    DetenteAgent();
    if (eng::GameObject* spot = posGameOver.get())
        if (eng::NavAgent* a = agent.get()) a->warp(spot->transform().position());
    transform().setRotation(eng::fromEuler({0, 90, 0}));
}

void EnemyAI::AnimoFinal() {
    // Running sequences are stopped first, so that one still waiting cannot resume and change the
    // state or the pose set below.
    stopAllSequences();
    DetenteAgent();
    if (sitioPatrol.size() > 15 && sitioPatrol[15]) {
        const eng::Transform& spot = sitioPatrol[15]->transform();
        if (eng::NavAgent* a = agent.get()) {
            a->setDestination(spot.position());
            a->setNextPosition(spot.position());
            a->warp(spot.position());
        }
        transform().setRotation(spot.rotation());
    } else {
        // Reached with fifteen waypoints or fewer, and also when entry 15 exists but is empty, so
        // the count printed can be sixteen or more. The enemy then keeps its place but still
        // becomes inert below.
        log().warning("EnemyAI:: " + gameObject().name() + ": AnimoFinal needs sixteen waypoints in sitioPatrol, it has " +
                      std::to_string(sitioPatrol.size()));
    }
    estado = enReset;
    setOnlyTrigger(correTrigger);
    if (eng::NavAgent* a = agent.get()) a->isStopped = true;
    say("Final");
}

}  // namespace corvalt
