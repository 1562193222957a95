/*
 * Small bridges from the flow code (director, level switcher, cutscenes) to the objects that own
 * the work. A function finds its owner through a singleton's `Instance`, a scene reference, a
 * component on the given object or a search of the world, then makes a call or two on it. A
 * missing owner turns the call into a no-op or a fallback return value, so callers need not test
 * for it first. No state is kept here: the lookup is repeated on each call, which matters because
 * the owners can change with the scene. The boss functions share `machineOf` as their way from an
 * object to its state machine.
 */
#include "game/game_links.h"

#include <cmath>

#include "audio/sound_manager.h"
#include "cinematics/simple_cam_controller.h"
#include "effects/force_look_me.h"
#include "enemies/ctrl_jumpscare.h"
#include "enemies/gestor_ia.h"
#include "enemies/state_controller.h"
#include "engine/nav/nav_agent.h"
#include "engine/physics/character_controller.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "game/game_gestor.h"
#include "input/touch_actions.h"
#include "interaction/interaction_manager.h"
#include "interaction/kel_core.h"
#include "missions/ges_food_mision.h"
#include "player/keli_player.h"
#include "player/salud.h"
#include "ui/kel_hud.h"
#include "ui/ui_effects.h"

namespace corvalt::gamelinks {

void beginCutscene() {
    if (InteractionManagerScript* im = InteractionManagerScript::Instance) im->BeginCutscene(false);
}

void endCutscene() {
    if (InteractionManagerScript* im = InteractionManagerScript::Instance) im->EndCutscene(false);
}

void closeMenu() {
    if (InteractionManagerScript* im = InteractionManagerScript::Instance) im->closeMenu();
}

void sceneCoreReload() {
    if (KelCore* core = KelCore::Instance) core->Reload();
}

eng::GameObject* tool(Tool which) {
    InteractionManagerScript* im = InteractionManagerScript::Instance;
    if (!im) return nullptr;
    switch (which) {
        case Tool::LureDoll: return im->lureDoll.get();
        case Tool::HunterMask: return im->MaskHunter.get();
        case Tool::Pistol: return im->PistolDardo.get();
    }
    // Reached only with a value outside the three enumerators, since each case returns by itself.
    return nullptr;
}

eng::GameObject* heldObject() {
    InteractionManagerScript* im = InteractionManagerScript::Instance;
    return im ? im->getHeldObject() : nullptr;
}

void holdFromGameLoad(eng::GameObject* object) {
    if (InteractionManagerScript* im = InteractionManagerScript::Instance; im && object)
        im->holdObjectFromGameLoad(object);
}

bool placePlayer(eng::World& world, GameGestor* director, const std::string& spot) {
    // The director's own start wins; the world is searched only when there is no director or its
    // reference is empty.
    PlayerStart* start = director ? director->miInicio.get() : nullptr;
    if (!start) start = world.findObjectOfType<PlayerStart>();
    if (!start) return false;
    // The names are compared exactly. A spot that matches none of the three moves nobody and the
    // result is still true: true means that a start was found, not that the player moved.
    if (spot == "NoEnfermo") start->NoEnfermo();
    if (spot == "Enfermos") start->Enfermos();
    if (spot == "Prision") start->Prision();
    return true;
}

bool startAtSewerDeath(const eng::Ref<PlayerStart>& start) {
    PlayerStart* s = start.get();
    if (s) s->CambiaPosicion(s->posSewerDead.get());
    return s != nullptr;
}

eng::GameObject* playerObject(eng::World& world) { return findPlayerObject(world); }

void robotBumpOver(eng::GameObject& player) {
    if (Salud* salud = player.getComponent<Salud>()) salud->robotBumpOver();
}

SimpleCamController* cameraDirector(const eng::Ref<SimpleCamController>& sceneSet) {
    // A scene-set camera takes precedence over the singleton. The result can still be null, which
    // is why the camera functions below all test `cam` before using it.
    if (SimpleCamController* cam = sceneSet.get()) return cam;
    return SimpleCamController::Instance;
}

void cameraLook(SimpleCamController* cam, bool on) {
    if (cam) cam->setCanLook(on);
}

void cameraOn(SimpleCamController* cam) {
    if (cam) cam->setEnabled(true);
}

void cameraRadarOff(SimpleCamController* cam) {
    if (cam) cam->stopRadar();
}

void cameraLookHunter(SimpleCamController* cam, eng::GameObject* boss, eng::GameObject* pos) {
    if (cam) cam->LookHunter(true, boss, pos);
}

void cameraFall(SimpleCamController* cam) {
    if (cam) cam->PlayCaida();
}

void cameraToxic(SimpleCamController* cam) {
    if (cam) cam->PlayToxic();
}

void cameraFallOver(SimpleCamController* cam) {
    if (cam) cam->endFall();
}

void cameraLookNpc(SimpleCamController* cam, eng::GameObject* npc) {
    if (cam) cam->LookNPC(npc);
}

void cameraShake(SimpleCamController* cam) {
    if (cam) cam->ShakeLol();
}

eng::GameObject* hudObject() {
    KelHud* hud = KelHud::Instance;
    return hud ? &hud->gameObject() : nullptr;
}

bool plagueMaskByCamera() {
    SimpleCamController* cam = SimpleCamController::Instance;
    // The result only tells whether a camera took the request. On false the caller has to give the
    // mask itself, as `GesSwitchLV::ConfigTerminus` does.
    if (cam) cam->SetPesteMask();
    return cam != nullptr;
}

void playerToCamera() {
    SimpleCamController* cam = SimpleCamController::instance();
    if (cam == nullptr) return;
    if (eng::GameObject* player = cam->player.get()) {
        const eng::Vec3 at = cam->transform().position();
        // A player with a character controller is moved through the controller's own teleport;
        // writing the transform directly is kept for a player without one.
        if (auto* cc = player->getComponent<eng::CharacterController>())
            cc->teleport(at);
        else
            player->transform().setPosition(at);
    }
    // Comes after the move, and also runs when the camera has no player set.
    cam->UpdateCameraToCurrentRotation();
}

void hudCanvas(bool on) {
    if (KelHud* hud = KelHud::Instance)
        if (auto* canvas = hud->gameObject().getComponent<eng::Canvas>()) canvas->setEnabled(on);
}

void showMaskButton(eng::World& world) {
    if (TouchActions* touch = world.findObjectOfType<TouchActions>(true))
        if (eng::GameObject* button = touch->btnMask.get()) button->setActive(true);
}

void fadeIn(const eng::Ref<UIEffects>& fade) {
    if (UIEffects* f = fade.get()) f->DoFadeIn();
}

void fadeOut(const eng::Ref<UIEffects>& fade) {
    if (UIEffects* f = fade.get()) f->DoFadeOut();
}

void fadeCustom(const eng::Ref<UIEffects>& fade, float from, float to, float seconds) {
    if (UIEffects* f = fade.get()) f->DoCustomFade(from, to, seconds);
}

void restartFadeIn(const eng::Ref<UIEffects>& fade) {
    if (UIEffects* f = fade.get()) {
        // The running sequences are stopped first; otherwise an older fade could go on writing its
        // own values over the new one.
        f->stopAllSequences();
        f->DoFadeIn();
    }
}

void fadeFromHere(const eng::Ref<UIEffects>& fade, float to, float seconds) {
    // Starting from the current alpha avoids a jump: with the fade at 0.4 and `to` at 0, it runs
    // from 0.4 to 0 instead of flashing to full black first.
    if (UIEffects* f = fade.get()) f->DoCustomFade(f->alpha(), to, seconds);
}

void totalBlack(const eng::Ref<UIEffects>& fade) {
    if (UIEffects* f = fade.get()) f->TotalBlack();
}

eng::Ref<UIEffects> fadeOf(eng::GameObject& object) { return object.getComponent<UIEffects>(); }

void tint(const eng::Ref<UIEffects>& fade, eng::Vec3 rgb) {
    UIEffects* f = fade.get();
    if (!f) return;
    if (eng::Image* panel = f->gameObject().getComponent<eng::Image>()) {
        panel->color.x = rgb.x;
        panel->color.y = rgb.y;
        panel->color.z = rgb.z;
    }
}

void sound(eng::World& world, const std::string& cue) { SoundManager::play(world, cue); }

bool mayHide() { return GestorIA::Instance == nullptr || GestorIA::Instance->mePuedoEsconde; }

bool forceLook(eng::GameObject& look, float gaze, float factor, float delay) {
    // The component is looked up before the object is activated, so an object without a look
    // target is left as it was.
    ForceLookMe* target = look.getComponent<ForceLookMe>();
    if (!target) return false;
    look.setActive(true);
    target->forceLookAt(gaze, factor, delay);
    return true;
}

// ---- the state-machine bosses ----

namespace {
// Accepts null and passes it on as null, so the functions that take a boss pointer need no test of
// their own.
StateController* machineOf(eng::GameObject* boss) {
    return boss ? boss->getComponentInChildren<StateController>(true) : nullptr;
}
}  // namespace

bool bossStunSeconds(eng::GameObject* boss, float& seconds) {
    const StateController* c = machineOf(boss);
    // `seconds` is written only on success; on false it keeps whatever the caller put in it, such
    // as a default.
    if (!c || !c->enemyStats) return false;
    seconds = c->enemyStats->secsStuned;
    return true;
}

LureAnswer lureBoss(eng::GameObject& boss, eng::Vec3 pos) {
    StateController* c = machineOf(&boss);
    if (!c) return LureAnswer::NoBoss;
    // The checks run in order and the first that fails gives the answer. Height decides the floor:
    // a boss at y 3.0 and a lure at 0.4 are 2.6 apart, more than 1.5, so the answer is OtherFloor.
    // A gap of exactly 1.5 still counts as the same floor.
    if (std::fabs(c->transform().position().y - pos.y) > 1.5f) return LureAnswer::OtherFloor;
    // Only a patrolling or posing boss can be lured; in any other state it keeps to what it is
    // doing.
    if (c->currentState != c->stPatrol && c->currentState != c->stPose) return LureAnswer::Busy;
    // The path under way is dropped before the machine gets its new goal. A machine without an
    // agent is still sent to investigate.
    if (eng::NavAgent* a = c->agent.get()) a->resetPath();
    c->Investiga(pos);
    return LureAnswer::Coming;
}

bool bossStartsOnPatrol(eng::GameObject& boss) {
    const StateController* c = machineOf(&boss);
    return c && c->initPatrol;
}

void bossRestartPatrol(eng::GameObject& boss) {
    if (StateController* c = machineOf(&boss)) c->ReiniciaPatrulla();
}

void bossToCinema(eng::GameObject& boss) {
    if (StateController* c = machineOf(&boss)) c->TransitionToState(c->stCinema);
}

void hideDeadHunter(eng::GameObject& boss) {
    if (auto* j = boss.getComponentInChildren<CtrlJumpHunter>()) j->HideHunter();
}

bool bossStagesGameOver(eng::GameObject* boss) {
    StateController* c = machineOf(boss);
    if (!c) return false;
    // Index 1 is the second waypoint, so at least two are needed. With fewer, or without an agent,
    // the boss stays where it stands but still enters the cinema state and the result is true.
    if (c->waypointCount() > 1)
        if (eng::NavAgent* a = c->agent.get()) a->warp(c->waypoint(1));
    c->TransitionToState(c->stCinema);
    return true;
}

void bossDartDeath(eng::GameObject& boss, bool tempo) {
    // `tempo` alone picks the component to look for. A tempo boss without a `CtrlJumpTempo` gets
    // no death at all; the plague component is not tried in its place.
    if (tempo) {
        if (auto* j = boss.getComponentInChildren<CtrlJumpTempo>()) j->DeadPeste();
    } else if (auto* j = boss.getComponentInChildren<CtrlJumpPeste>()) {
        j->DeadPeste();
    }
}

// ---- the food mission ----

void foodMissionLost() {
    if (GesFoodMision* m = GesFoodMision::current()) m->FinGame(false);
}

}  // namespace corvalt::gamelinks
