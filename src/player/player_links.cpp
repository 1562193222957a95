/*
 * Wraps the game's single instances in plain functions for the player code. An instance is looked
 * up at the time of the call, and when it is absent the call does nothing or returns a neutral
 * value such as 0, false, null or the caller's fallback. Functions that take a GameGestor pointer
 * act on the one handed in, which director() can supply; the others use the global instance.
 */
#include "player/player_links.h"

#include "audio/sound_manager.h"
#include "cinematics/simple_cam_controller.h"
#include "enemies/basic_ai.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "game/game_gestor.h"
#include "game/ges_switch_lv.h"
#include "game/map_numbers.h"
#include "game/maps_table.h"
#include "game/saved_keys.h"
#include "input/input_manager.h"
#include "interaction/interaction_manager.h"
#include "interaction/kel_core.h"
#include "ui/kel_hud.h"
#include "ui/ui_effects.h"

namespace corvalt::playerlinks {

// The director set in the scene wins over the global one. The result is null when neither exists,
// which the functions taking a GameGestor pointer accept.
GameGestor* director(const eng::Ref<GameGestor>& sceneSet) {
    if (GameGestor* g = sceneSet.get()) return g;
    return GameGestor::Instance;
}

eng::Ref<GameGestor> theDirector() { return GameGestor::Instance; }

// A result of 0 can also mean that there is no director.
int mapNow(GameGestor* d) { return d ? d->mapaNow : 0; }

void lifeCountedInPlace(GameGestor* d) {
    if (!d) return;
    d->MuertoSewer();
    d->CapturHerido(false);
}

eng::Ref<UIEffects> blackFader() {
    GameGestor* g = GameGestor::Instance;
    return g ? g->FadeBackBlack : eng::Ref<UIEffects>();
}

void message(GameGestor* d, const std::string& key) {
    if (d) d->SacaTexto(key);
}

void statusLine(const std::string& key) {
    if (GameGestor* g = GameGestor::Instance) g->SacaEstado(key);
}

void fallDeath() {
    if (GameGestor* g = GameGestor::Instance) g->DeadCaida();
}

void sleepDeath() {
    if (GameGestor* g = GameGestor::Instance) g->SleepMe();
}

void toxicated(GameGestor* d) {
    if (d) d->Toxicando();
}

void hideButtonsForDeath(GameGestor* d) {
    if (d) d->MuerePlayerHideBtn();
}

void deadInPlace(GameGestor* d) {
    if (d) d->Muerto();
}

void robotBumped(GameGestor* d, eng::GameObject& robot) {
    if (d) d->ChocaRobot(&robot);
}

void captured() {
    if (GesSwitchLV* s = GesSwitchLV::Instance) s->markCaptured();
}

// True means only that the switcher was there and was asked to travel; on false no travel has been
// requested. prisonScene() gives the scene of the same map.
bool carryToPrison() {
    GesSwitchLV* s = GesSwitchLV::Instance;
    if (s) s->travelToMap(maps::kWeapon);
    return s != nullptr;
}

std::string prisonScene(eng::World& world) { return MapsTable::of(world).sceneOf(maps::kWeapon); }

bool maskWorn() {
    GesSwitchLV* s = GesSwitchLV::Instance;
    return s && s->maskPuesta;
}

int savedRobotImmunity(eng::World& world) { return SavedKeys(world).get(keys::robotInmu); }

// The result tells whether a core was there to take the reload, not how the reload went.
bool backToStart() {
    KelCore* core = KelCore::Instance;
    if (core) core->Reload();
    return core != nullptr;
}

// Null both without a core and with a core whose player is unset, so findPlayerObject moves on to
// its next fallback in either case.
eng::GameObject* sceneCorePlayer() {
    KelCore* core = KelCore::Instance;
    return core ? core->player.get() : nullptr;
}

void crouchButton(bool down) {
    if (InputManager* im = InputManager::Instance) down ? im->DoSentarse() : im->QuitaSentado();
}

// input must be the number of an eInput value, since it is cast straight to that type.
bool buttonHeld(int input) {
    const InputManager* im = InputManager::Instance;
    return im && im->GetButton(static_cast<eInput>(input));
}

bool buttonWentDown(int input) {
    const InputManager* im = InputManager::Instance;
    return im && im->GetButtonDown(static_cast<eInput>(input));
}

void dropHeldObject() {
    if (InteractionManagerScript* im = InteractionManagerScript::Instance) im->DropHeldObject();
}

eng::GameObject* hudObject() {
    KelHud* hud = KelHud::Instance;
    return hud ? &hud->gameObject() : nullptr;
}

eng::Vec3 cameraForward(const eng::Vec3& fallback) {
    if (SimpleCamController* cam = SimpleCamController::Instance) return cam->transform().forward();
    return fallback;
}

void lookSensitivity(float value) {
    if (SimpleCamController* cam = SimpleCamController::Instance) cam->setSensitivity(value);
}

void cue(eng::World& world, std::string_view name) { SoundManager::play(world, name); }

void cueAt(eng::World& world, std::string_view name, eng::GameObject& at, float volume) {
    SoundManager::playAt(world, name, at, volume);
}

void stopCue(eng::World& world, std::string_view name) { SoundManager::stop(world, name); }

// The fade starts from the fader's present alpha, so one begun at 0.4 and going to 1 continues
// from 0.4 instead of jumping to a fixed start.
void fadeTo(const eng::Ref<UIEffects>& fade, float to, float seconds) {
    if (UIEffects* f = fade.get()) f->DoCustomFade(f->alpha(), to, seconds);
}

void fadeStep(const eng::Ref<UIEffects>& fade) {
    if (UIEffects* f = fade.get()) f->CreaFadeMan();
}

// The AI may sit on a parent of the object passed in, so the object itself is tried first and its
// parents next. False means no BasicAI was found and Choque was not called.
bool bumpRobot(eng::GameObject& robot) {
    BasicAI* ai = robot.getComponent<BasicAI>();
    if (!ai) ai = robot.getComponentInParent<BasicAI>();
    if (ai) ai->Choque();
    return ai != nullptr;
}

}  // namespace corvalt::playerlinks
