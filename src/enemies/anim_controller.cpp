/*
 * Turns an enemy's actions into animator triggers and matching nav agent settings. Most actions go
 * through trigger, which raises one trigger and clears its rivals; some also change the agent's
 * speed or stop it. PlayAturdido starts the timed Patada sequence, which kicks the lure doll and
 * sends the enemy back to patrol, and a new stun or a death cuts that sequence short through
 * stopKick. Pasos stands apart: it picks a footstep sound from the floor's tag.
 */
#include "enemies/anim_controller.h"

#include "audio/sound_manager.h"
#include "enemies/enemy_links.h"
#include "enemies/gestor_ia.h"
#include "enemies/state_controller.h"
#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/level/registry.h"
#include "engine/nav/nav_agent.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/world.h"
#include "interaction/inventory.h"

namespace corvalt {

void AnimController::describe(eng::TypeBuilder<AnimController>& t) {
    t.field("acciones", &AnimController::acciones)
        .field("TypeBoss", &AnimController::TypeBoss)
        .field("pagua", &AnimController::pagua)
        .field("ppiedra", &AnimController::ppiedra)
        .field("pmadera", &AnimController::pmadera)
        .field("pgrava", &AnimController::pgrava)
        .field("pcesped", &AnimController::pcesped)
        .field("teGolpeo", &AnimController::teGolpeo)
        .field("soundEyes", &AnimController::soundEyes)
        .field("meGolpean", &AnimController::meGolpean)
        .field("teVeo", &AnimController::teVeo)
        .field("randomSound", &AnimController::randomSound)
        .op("Andar", &AnimController::Andar)
        .op("Run", &AnimController::Run)
        .op("PoseCtrl", &AnimController::PoseCtrl)
        .op("Parado", &AnimController::Parado)
        .op("Inicia", &AnimController::Inicia)
        .op("JumpScare1", &AnimController::JumpScare1)
        .op("Knocked", &AnimController::Knocked)
        .op("PlayAturdido", &AnimController::PlayAturdido)
        .op("PlayKick", &AnimController::PlayKick)
        .op("Palancas", &AnimController::Palancas)
        .op("PlayElectro", &AnimController::PlayElectro)
        .op("DeadBoss", &AnimController::DeadBoss)
        .op("CineAnima", &AnimController::CineAnima)
        .op("Pasos", &AnimController::Pasos);
}

void AnimController::awake() {
    animator = getComponent<eng::Animator>();
    miStCtrl = getComponent<StateController>();
}

StateController* AnimController::ctrl() {
    // Looks again while the reference is empty, so an action works even if awake found no
    // controller; the result can still be null.
    if (!miStCtrl) miStCtrl = getComponent<StateController>();
    return miStCtrl.get();
}

void AnimController::start() {
    if (!miStCtrl) miStCtrl = getComponent<StateController>();
}

void AnimController::trigger(const std::string& name, bool paceOne) {
    // Recorded before the animator check, so the last action is known even on an object without an
    // animator.
    last_ = name;
    eng::Animator* an = animator.get();
    if (!an) return;
    an->setTrigger(name);
    // A trigger left waiting by an earlier call could fire after this one: without the reset, a
    // pending "andando" might follow "correr". Only names listed in `acciones` are cleared.
    for (const std::string& other : acciones)
        if (other != name) an->resetTrigger(other);
    if (paceOne) an->speed = 1;
}

namespace {

void setAgentSpeed(StateController* c, bool run) {
    if (!c || !c->enemyStats) return;
    if (eng::NavAgent* a = c->agent.get())
        a->speed = run ? c->enemyStats->runSpeed : c->enemyStats->walkSpeed;
}

}  // namespace

void AnimController::Andar() {
    StateController* c = ctrl();
    // An attack in progress keeps both its animation and its speed; Run has no such check.
    if (c && c->atacando) return;
    trigger("andando", false);
    setAgentSpeed(c, false);
}

void AnimController::Run() {
    trigger("correr", true);
    setAgentSpeed(ctrl(), true);
}

void AnimController::PoseCtrl() {
    trigger("enPose", false);
}
void AnimController::Parado() {
    trigger("Pose", true);
}

void AnimController::Inicia() {
    if (eng::Animator* an = animator.get()) {
        // Enters the state directly instead of by trigger, so waiting triggers are cleared first
        // lest they pull the animator straight out of it. `last_` is not updated.
        for (const std::string& t : acciones)
            if (t != "Pose") an->resetTrigger(t);
        an->play("Parado");
    }
}

void AnimController::JumpScare1() {
    trigger("atacar", true);
}
void AnimController::Knocked() {
    trigger("aturdido", true);
}

void AnimController::PlayAturdido() {
    trigger("aturdido", true);
    // A second stun restarts the countdown: the old sequence is stopped before the new one takes
    // the same name. Knocked plays the same animation without any countdown.
    stopKick();
    startSequence("Patada", Patada());
}

void AnimController::PlayKick() {
    // Patada calls this from inside its own sequence, so it must not call stopKick, which would
    // stop the caller.
    trigger("patada", true);
}
void AnimController::Palancas() {
    trigger("diceNo", true);
}
void AnimController::CineAnima() {
    trigger("Cinema", true);
}

namespace {

InteractableInventoryItemScript* lureItem() {
    // Null when there is no manager, no doll or no item component on the doll, so callers test
    // just one pointer.
    const GestorIA* ia = GestorIA::Instance;
    eng::GameObject* doll = ia ? ia->lureDoll.get() : nullptr;
    return doll ? doll->getComponent<InteractableInventoryItemScript>() : nullptr;
}

}  // namespace

// A kick cut short leaves the doll whole where it lies: it can be taken again.
void AnimController::stopKick() {
    // With no kick pending the doll's pickup permission is not this sequence's to give back. The
    // name must match the one used in PlayAturdido.
    if (!isSequenceRunning("Patada")) return;
    stopSequence("Patada");
    if (InteractableInventoryItemScript* item = lureItem()) item->pickupPermitted = true;
}

void AnimController::PlayElectro() {
    trigger("electrocuta", true);
    stopKick();
    log().info("AnimController:: no me REVIVAS");
    // Patada reads this flag after its long wait, so a dead Hunter does not get up to kick.
    hunters::setRunFlag(world(), hunters::RunFlag::huntDead, true);
    if (StateController* c = ctrl())
        if (eng::NavAgent* a = c->agent.get()) {
            a->speed = 0;
            a->isStopped = true;
        }
}

void AnimController::DeadBoss() {
    trigger("electrocuta", true);
    stopKick();
    log().info("AnimController:: no me REVIVAS");
    if (StateController* c = ctrl())
        if (eng::NavAgent* a = c->agent.get()) {
            a->speed = 0;
            // Clears the speed already gained as well as the limit, so the body does not glide on.
            a->setVelocity(eng::Vec3(0));
            a->isStopped = true;
        }
}

eng::Sequence AnimController::Patada() {
    // The doll can't be taken while the kick is pending; stopKick restores this if the sequence is
    // cut short.
    if (InteractableInventoryItemScript* item = lureItem()) item->pickupPermitted = false;
    co_await eng::wait(25.0);
    // Death may have been flagged during the wait by code that did not stop this sequence. Each
    // enemy type checks its own flag.
    if ((TypeBoss == BosType::Hunter && hunters::runFlag(world(), hunters::RunFlag::huntDead)) ||
        (TypeBoss == BosType::Boss && hunters::runFlag(world(), hunters::RunFlag::bossDead)))
        co_return;
    PlayKick();
    co_await eng::wait(0.92);
    // Comes 0.92 s into the kick, about 25.92 s after the stun. The manager and the controller are
    // fetched again after each wait, since they may have gone while the sequence was suspended.
    if (GestorIA* ia = GestorIA::Instance) ia->LureRoto();
    co_await eng::wait(1.0);
    if (StateController* c = ctrl()) {
        if (eng::NavAgent* a = c->agent.get()) {
            // The agent gets its walking speed back and is released before the change to patrol,
            // which would otherwise begin with it still stopped.
            if (c->enemyStats) a->speed = c->enemyStats->walkSpeed;
            a->isStopped = false;
        }
        c->TransitionToState(c->stPatrol);
    }
}

void AnimController::Pasos() {
    eng::PhysicsWorld* physics = world().system<eng::PhysicsWorld>();
    const StateController* c = ctrl();
    if (!physics || !c) return;
    // Cast straight down from the eyes for 1.5 units; a floor further below gives no hit and so no
    // sound.
    const auto hit = physics->raycast(eng::Ray{c->eyesPosition(), eng::Vec3(0, -1, 0)}, 1.5f);
    if (!hit || !hit->collider) return;
    const eng::GameObject& floor = hit->collider->gameObject();
    // Pairs each floor tag with a pointer to its cue, so the strings are not copied at every step.
    const std::pair<const char*, const std::string*> cues[] = {{"Agua", &pagua},
                                                               {"Piedra", &ppiedra},
                                                               {"Madera", &pmadera},
                                                               {"Grava", &pgrava},
                                                               {"Cesped", &pcesped}};
    for (const auto& [tag, cue] : cues) {
        if (!floor.compareTag(tag)) continue;
        // The first matching tag settles it: with an empty cue or no sound manager the step is
        // silent and no other tag is tried.
        if (SoundManager* s = SoundManager::Instance; s && !cue->empty())
            s->SoundSonido3D(*cue, &gameObject(), 0.2f);
        return;
    }
}

}  // namespace corvalt
