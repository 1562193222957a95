/*
 * Plays the bosses' kill scenes as timed sequences and answers the level events that park a boss
 * or send it back on patrol. Jumpscare1 freezes the player and hands over to the virtual
 * Jumpscare2, which starts the kind's own Scene; that reaches ComunFinKill through closeScene, or
 * in CtrlJumpTempo through MapaNormal or a timeout. mCtroler, fetched in start, links the scenes
 * to the state machine, and its golpeando flag is cleared by the common end. The camera rig and
 * the managers are looked up at the moment of use, so a missing one skips its step.
 */
#include "enemies/ctrl_jumpscare.h"

#include "audio/sound_manager.h"
#include "cinematics/simple_cam_controller.h"
#include "enemies/anim_controller.h"
#include "enemies/enemy_links.h"
#include "enemies/state_controller.h"
#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/trace.h"
#include "engine/nav/nav_agent.h"
#include "engine/render/components.h"
#include "engine/scene/world.h"
#include "game/game_gestor.h"
#include "game/map_numbers.h"
#include "interaction/interaction_manager.h"
#include "player/control_player.h"
#include "player/salud.h"
#include "ui/ui_effects.h"

namespace corvalt {

namespace {

// Registers the shared fields and ops on the builder of T itself, so a level can set or call them
// on any kind. Each kind's describe calls this before adding its own entries.
template <class T>
void describeBase(eng::TypeBuilder<T>& t) {
    t.field("camPosicion", &T::camPosicion)
        .field("camaraEnfoca", &T::camaraEnfoca)
        .field("animCtrl", &T::animCtrl)
        .op("Jumpscare1", &T::Jumpscare1)
        .op("ComunFinKill", &T::ComunFinKill);
}

// Changes both values together or, without a rig or camera, neither. Jumpscare1 and ComunFinKill
// form the pair: 50 degrees and 0.01 for the kill, then 60 and 0.1. The small near plane keeps a
// boss close to the camera from being cut open.
void lens(float fov, float nearPlane) {
    if (SimpleCamController* rig = SimpleCamController::instance())
        if (eng::Camera* cam = rig->camera()) {
            cam->fieldOfView = fov;
            cam->nearClipPlane = nearPlane;
        }
}

// Null when there is no rig or the rig has no camera, so callers test the result before moving it.
eng::GameObject* cameraObject() {
    SimpleCamController* rig = SimpleCamController::instance();
    eng::Camera* cam = rig ? rig->camera() : nullptr;
    return cam ? &cam->gameObject() : nullptr;
}

void showParticles(eng::GameObject* o, bool on) {
    if (o) o->setActive(on);
}

// Needs both the mission flag and the food map loaded; a mission on another map ends in the
// ordinary death.
bool foodMission(eng::World& w) {
    return hunters::runFlag(w, hunters::RunFlag::doMision) && hunters::mapaCarga(w) == maps::kFood;
}

}  // namespace

void CtrlJumpscare::describe(eng::TypeBuilder<CtrlJumpscare>& t) {
    describeBase(t);
}

void CtrlJumpscare::start() {
    mCtroler = getComponent<StateController>();
    if (!animCtrl) animCtrl = getComponent<AnimController>();
    // Kept in local space, because the mount is animated during the scene and restore has to put
    // it back relative to its parent.
    if (eng::GameObject* mount = camaraEnfoca.get()) oldCameraEnfoca = mount->transform().localPosition();
}

void CtrlJumpscare::Jumpscare1() {
    eng::trace(world().services(), "bosses", gameObject().name() + " jumpscare");
    if (GameGestor* g = GameGestor::Instance) g->prevCinematica();
    // The held object is dropped before PlayerHit starts the cutscene.
    if (InteractionManagerScript* im = InteractionManagerScript::Instance) im->DropHeldObject();
    lens(50.0f, 0.01f);
    // The boss turns to the camera first and the camera to the boss's eyes second, so eyesPosition
    // is asked for after the body has turned.
    lookAtMe(false);
    PlayerHit();
    if (eng::GameObject* cam = cameraObject(); cam && mCtroler)
        cam->transform().lookAt(mCtroler->eyesPosition());
    Jumpscare2();
}

void CtrlJumpscare::lookAtMe(bool) {
    if (eng::GameObject* cam = cameraObject()) {
        eng::Vec3 at = cam->transform().position();
        at.y = transform().position().y;  // turns about its upright axis, not tilting
        transform().lookAt(at);
    }
}

void CtrlJumpscare::PlayerHit() {
    if (SimpleCamController* rig = SimpleCamController::instance()) rig->canLook = false;
    if (InteractionManagerScript* im = InteractionManagerScript::Instance) im->BeginCutscene(false);
}

// The common end must bear being run twice: CtrlJumpBoss and CtrlJumpPeste reach it once from
// closeScene and again about 0.2 seconds later. Everything it sets on the boss is a fixed value,
// so the second pass lands on the same state.
void CtrlJumpscare::ComunFinKill() {
    ++killsEnded_;
    if (StateController* c = mCtroler.get()) {
        c->aiActive = true;
        c->atacando = false;
        // CtrlJumpTempo's Scene reads this flag to learn whether the kill has already been ended.
        c->golpeando = false;
        c->playerDetected = false;
        c->detenido = false;
        if (eng::NavAgent* a = c->agent.get()) {
            // Moved before it is released, so the agent sets off from waypoint 0 and not from the
            // place of the kill.
            a->warp(c->waypoint(0));
            a->isStopped = false;
        }
        c->Andar();
        // Comes last, so patrol starts with the attack flags cleared and the agent already in
        // place.
        c->TransitionToState(c->stPatrol);
    }
    // The kill's lens goes back on both ends: a lost mission leaves the
    // player on the station behind its panel, not peering through 50 degrees.
    lens(60.0f, 0.1f);
    // The two ends exclude each other: a lost mission does not also start the player's death.
    if (foodMission(world())) {
        hunters::foodMissionLost(world());
    } else {
        eng::GameObject* p = hunters::playerObject(world());
        if (Salud* s = p ? p->getComponent<Salud>() : nullptr) s->MueroRestart();
        // With the game finished, the player's crouch is not given back.
        if (hunters::gameFinished(world()))
            log().info("CtrlJumpscare:: es el final");
        else if (ControlPlayer* cp = p ? p->getComponent<ControlPlayer>() : nullptr)
            cp->enableCrouch();
    }
    // CtrlJumpHunter's scene turns the spiral on; it goes off here because this is where that
    // scene ends.
    if (SimpleCamController* rig = SimpleCamController::instance())
        if (eng::GameObject* s = rig->spiral.get()) s->setActive(false);
}

// `state` names an animation state on the mount. The rig is handed the mount before the animation
// starts, so the scene is followed from its first frame. A mount without an Animator simply stays
// still.
void CtrlJumpscare::mountOn(const std::string& state) {
    eng::GameObject* mount = camaraEnfoca.get();
    if (SimpleCamController* rig = SimpleCamController::instance())
        rig->LookHunter(true, &gameObject(), mount);
    if (mount)
        if (eng::Animator* an = mount->getComponent<eng::Animator>()) an->play(state);
}

void CtrlJumpscare::fade() {
    if (UIEffects* f = hunters::blackFader(world())) f->DoFadeIn();
}

void CtrlJumpscare::release() {
    if (SimpleCamController* rig = SimpleCamController::instance()) rig->FinSeqhunter();
}

// Puts back the position but not the rotation; the kinds that play an animation on the mount reset
// its rotation at the start of Jumpscare2.
void CtrlJumpscare::restore() {
    if (eng::GameObject* mount = camaraEnfoca.get()) mount->transform().setLocalPosition(oldCameraEnfoca);
}

// Spends about 1.3 seconds before the common end: 0.9 for the fade to cover the picture, then the
// camera is let go, then 0.4 before the mount moves home. Restoring earlier would move the mount
// while the view is still changing over. `beforeEnd` is taken by value, so the sequence keeps its
// own copy across the waits.
eng::Sequence CtrlJumpscare::closeScene(std::function<void()> beforeEnd) {
    fade();
    co_await eng::wait(0.9);
    release();
    co_await eng::wait(0.4);
    restore();
    if (beforeEnd) beforeEnd();
    ComunFinKill();
}

void CtrlJumpscare::playSound(const std::string& name) {
    // An empty name means no sound, which lets a level leave `effect` unset.
    if (SoundManager* s = SoundManager::Instance; s && !name.empty()) s->SoundSonido(name);
}

// ---- the smiling boss ------------------------------------------------------------------------

void CtrlJumpBoss::describe(eng::TypeBuilder<CtrlJumpBoss>& t) {
    describeBase(t);
    t.field("Ojo1", &CtrlJumpBoss::Ojo1)
        .field("Ojo2", &CtrlJumpBoss::Ojo2)
        .field("PaseAzul", &CtrlJumpBoss::PaseAzul)
        .field("BlockPase", &CtrlJumpBoss::BlockPase)
        .op("ActicaOjos", &CtrlJumpBoss::ActicaOjos)
        .op("Robado", &CtrlJumpBoss::Robado)
        .op("TocandoPalancas", &CtrlJumpBoss::TocandoPalancas)
        .op("VeteIni", &CtrlJumpBoss::VeteIni);
}

void CtrlJumpBoss::Jumpscare2() {
    log().info("CtrlJumpBoss:: Se ejecuta hijo");
    // Clears what rotation an earlier scene left on the mount, before the animation starts from
    // it.
    if (eng::GameObject* mount = camaraEnfoca.get()) mount->transform().setRotation(eng::identityQuat());
    playSound("ataquePirata");
    startSequence("Kill", Scene());
}

eng::Sequence CtrlJumpBoss::Scene() {
    co_await eng::wait(0.1);
    mountOn("CogeCamBoss");
    co_await eng::wait(0.62);
    playSound("hypnofx");
    if (SimpleCamController* rig = SimpleCamController::instance()) rig->ShakeBoss();
    co_await eng::wait(1.62);
    co_await closeScene();
    showParticles(Ojo1.get(), false);
    showParticles(Ojo2.get(), false);
    co_await eng::wait(0.1);
    co_await eng::wait(0.1);
    EndDeadBoss();
}

// The second end finds the player's death already under way and is ignored there.
void CtrlJumpBoss::EndDeadBoss() {
    ComunFinKill();
    showParticles(Ojo1.get(), false);
    showParticles(Ojo2.get(), false);
    if (AnimController* an = animCtrl.get()) an->PoseCtrl();
}

// The eyes lit here stay on until the end of a kill scene, where Scene and EndDeadBoss put them
// out.
void CtrlJumpBoss::ActicaOjos() {
    if (SimpleCamController* rig = SimpleCamController::instance()) rig->ShakeJump();
    showParticles(Ojo1.get(), true);
    showParticles(Ojo2.get(), true);
    if (SoundManager* s = SoundManager::Instance) s->SoundSonido3D("Bote", &gameObject());
}

void CtrlJumpBoss::TocandoPalancas() {
    if (AnimController* an = animCtrl.get()) an->Palancas();
    // The cinema state holds the boss at the levers while CogePase runs; that sequence is what
    // sends it back on patrol.
    if (StateController* c = mCtroler.get()) c->TransitionToState(c->stCinema);
    startSequence("CogePase", CogePase());
}

// Once the pass is stolen the boss still goes back on patrol: left in its
// cinema state it would stand there for the rest of the night.
eng::Sequence CtrlJumpBoss::CogePase() {
    // `robado` is tested again after the wait because Robado can set it during those ten seconds.
    // If the pass is stolen at second 4, the second test fails and the block stays open; if it was
    // stolen on an earlier visit, neither swap happens.
    if (!robado) {
        if (eng::GameObject* p = PaseAzul.get()) p->setActive(true);
        if (eng::GameObject* b = BlockPase.get()) b->setActive(false);
    }
    co_await eng::wait(10.0);
    if (!robado) {
        if (eng::GameObject* p = PaseAzul.get()) p->setActive(false);
        if (eng::GameObject* b = BlockPase.get()) b->setActive(true);
    }
    if (StateController* c = mCtroler.get()) {
        c->Andar();
        c->TransitionToState(c->stPatrol);
    }
}

// Leaves the boss in its cinema state at waypoint 0; another call, such as the end of CogePase,
// has to put it back on patrol.
void CtrlJumpBoss::VeteIni() {
    if (StateController* c = mCtroler.get()) {
        c->TransitionToState(c->stCinema);
        if (eng::NavAgent* a = c->agent.get()) a->warp(c->waypoint(0));
    }
}

// ---- the hunter ------------------------------------------------------------------------------

void CtrlJumpHunter::describe(eng::TypeBuilder<CtrlJumpHunter>& t) {
    describeBase(t);
    t.field("deadPos", &CtrlJumpHunter::deadPos)
        .field("effect", &CtrlJumpHunter::effect)
        .field("timeSpiral", &CtrlJumpHunter::timeSpiral)
        .op("HideHunter", &CtrlJumpHunter::HideHunter)
        .op("PlantaClock", &CtrlJumpHunter::PlantaClock);
}

void CtrlJumpHunter::Jumpscare2() {
    if (eng::GameObject* mount = camaraEnfoca.get()) mount->transform().setRotation(eng::identityQuat());
    startSequence("Kill", Scene());
}

// With the default timeSpiral of 0.4, the spiral appears at about 0.5 seconds, the fade starts at
// 1.5 and the common end comes at 2.8.
eng::Sequence CtrlJumpHunter::Scene() {
    co_await eng::wait(0.1);
    mountOn("Cogida");
    co_await eng::wait(timeSpiral);
    if (SimpleCamController* rig = SimpleCamController::instance())
        if (eng::GameObject* s = rig->spiral.get()) s->setActive(true);
    co_await eng::wait(1.0);
    co_await closeScene();
}

void CtrlJumpHunter::HideHunter() {
    log().info("CtrlJumpHunter:: volvermos a Terminus y Hunter esta muerto");
    StateController* c = mCtroler.get();
    if (eng::GameObject* spot = deadPos.get()) {
        if (c)
            if (eng::NavAgent* a = c->agent.get()) a->warp(spot->transform().position());
        // The body is placed as well as the agent, so the hunter lands on the spot even without an
        // agent.
        transform().setPosition(spot->transform().position());
    }
    if (c) c->TransitionToState(c->stCinema);
}

void CtrlJumpHunter::PlantaClock() {
    if (SimpleCamController* rig = SimpleCamController::instance()) rig->ShakeJump();
    playSound(effect);
}

// ---- Peste -----------------------------------------------------------------------------------

void CtrlJumpPeste::describe(eng::TypeBuilder<CtrlJumpPeste>& t) {
    describeBase(t);
    t.field("Ojo1", &CtrlJumpPeste::Ojo1)
        .field("Ojo2", &CtrlJumpPeste::Ojo2)
        .field("kernPeste", &CtrlJumpPeste::kernPeste)
        .op("DeadPeste", &CtrlJumpPeste::DeadPeste);
}

void CtrlJumpPeste::Jumpscare2() {
    log().info("CtrlJumpPeste:: Se ejecuta hijo");
    if (eng::GameObject* mount = camaraEnfoca.get()) mount->transform().setRotation(eng::identityQuat());
    startSequence("Kill", Scene());
}

// The fade starts about 3.15 seconds in, the first common end comes at 4.45 and the second at
// 4.65. The eyes are put out after both.
eng::Sequence CtrlJumpPeste::Scene() {
    co_await eng::wait(0.1);
    mountOn("CamPeste");
    co_await eng::wait(3.05);
    co_await closeScene();
    showParticles(Ojo1.get(), false);
    showParticles(Ojo2.get(), false);
    co_await eng::wait(0.1);
    co_await eng::wait(0.1);
    ComunFinKill();
    showParticles(Ojo1.get(), false);
    showParticles(Ojo2.get(), false);
}

void CtrlJumpPeste::DeadPeste() {
    if (StateController* c = mCtroler.get()) c->SoloCinematico();
    // The kern object appears only outside a mission, while huntDead below is set either way.
    if (!hunters::runFlag(world(), hunters::RunFlag::doMision)) {
        log().info("CtrlJumpPeste:: el lio es tremendo");
        hunters::setRunFlag(world(), hunters::RunFlag::kernPeste, true);
        if (eng::GameObject* k = kernPeste.get()) k->setActive(true);
    }
    hunters::setRunFlag(world(), hunters::RunFlag::huntDead, true);
    if (AnimController* an = animCtrl.get()) an->PlayElectro();
}

// ---- the cyborg ------------------------------------------------------------------------------

void CtrlJumpCyborg::describe(eng::TypeBuilder<CtrlJumpCyborg>& t) {
    describeBase(t);
    t.field("rayos", &CtrlJumpCyborg::rayos)
        .field("effect", &CtrlJumpCyborg::effect)
        .op("MueveAnda", &CtrlJumpCyborg::MueveAnda);
}

void CtrlJumpCyborg::Jumpscare2() {
    showParticles(rayos.get(), true);
    startSequence("Kill", Scene());
}

// There is no mountOn here: the camera keeps the aim Jumpscare1 gave it and is shaken. The fade
// starts at about 2.5 seconds and the common end comes at 3.8.
eng::Sequence CtrlJumpCyborg::Scene() {
    co_await eng::wait(0.1);
    if (SimpleCamController* rig = SimpleCamController::instance()) rig->ShakeBoss();
    co_await eng::wait(2.4);
    // The rays lit in Jumpscare2 go out as the last touch before the common end, once the picture
    // is already black.
    co_await closeScene([this] { showParticles(rayos.get(), false); });
}

void CtrlJumpCyborg::MueveAnda() {
    log().info("CtrlJumpCyborg:: Muevete te digo");
    if (StateController* c = mCtroler.get()) c->TransitionToState(c->stPatrol);
}

// ---- Tempo -----------------------------------------------------------------------------------

void CtrlJumpTempo::describe(eng::TypeBuilder<CtrlJumpTempo>& t) {
    describeBase(t);
    t.field("mCamJump", &CtrlJumpTempo::mCamJump)
        .field("effect", &CtrlJumpTempo::effect)
        .field("kernPeste", &CtrlJumpTempo::kernPeste)
        .op("MapaNormal", &CtrlJumpTempo::MapaNormal)
        .op("DeadPeste", &CtrlJumpTempo::DeadPeste);
}

// Unlike the base version, this leaves the lens and the camera's aim alone, since the scene is
// shown through mCamJump.
void CtrlJumpTempo::Jumpscare1() {
    if (GameGestor* g = GameGestor::Instance) g->prevCinematica();
    if (InteractionManagerScript* im = InteractionManagerScript::Instance) im->DropHeldObject();
    lookAtMe(false);
    PlayerHit();
    Jumpscare2();
}

void CtrlJumpTempo::Jumpscare2() {
    log().info("CtrlJumpTempo:: Se ejecuta hijo");
    showParticles(mCamJump.get(), true);
    startSequence("Kill", Scene());
}

// Its end comes from the level's MapaNormal event; without one the player
// would stay frozen, so the scene ends itself a moment after.
eng::Sequence CtrlJumpTempo::Scene() {
    co_await eng::wait(0.4);
    showParticles(mCamJump.get(), true);
    co_await eng::wait(1.05);
    co_await eng::wait(1.75);
    fade();
    // The game camera takes over mCamJump's pose before that object is switched off below, so the
    // two agree at the handover.
    if (eng::GameObject* cam = cameraObject(); cam && mCamJump) {
        cam->transform().setPosition(mCamJump->transform().position());
        cam->transform().setRotation(mCamJump->transform().rotation());
    }
    co_await eng::wait(1.1);
    showParticles(mCamJump.get(), false);
    release();
    co_await eng::wait(0.9);
    co_await eng::wait(2.0);
    // ComunFinKill clears golpeando, so finding it still set means MapaNormal has not come. The
    // waits add up to about 7.2 seconds, which is how long the event has before the scene ends
    // itself.
    if (StateController* c = mCtroler.get(); c && c->golpeando) {
        log().warning("CtrlJumpTempo:: no MapaNormal came after the kill scene; ending it here");
        ComunFinKill();
    }
}

// Leaves the huntDead flag alone, unlike the method of the same name in CtrlJumpPeste.
void CtrlJumpTempo::DeadPeste() {
    if (StateController* c = mCtroler.get()) c->SoloCinematico();
    if (!hunters::runFlag(world(), hunters::RunFlag::doMision)) {
        hunters::setRunFlag(world(), hunters::RunFlag::kernPeste, true);
        if (eng::GameObject* k = kernPeste.get()) k->setActive(true);
    }
    if (AnimController* an = animCtrl.get()) an->PlayElectro();
    log().info("CtrlJumpTempo:: mutlti lio es tremendo");
}

}  // namespace corvalt
