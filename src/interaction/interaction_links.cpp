/*
 * Turns requests from the interaction code into calls on whichever object owns the matter, found
 * through its Instance pointer or as a component of the object passed in. Each function looks its
 * owner up at the moment of the call and keeps nothing, so an owner may appear or vanish between
 * calls. A missing owner turns a command into a no-op and a query into a default answer.
 */
#include "interaction/interaction_links.h"

#include "cinematics/simple_cam_controller.h"
#include "engine/core/log.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "game/game_gestor.h"
#include "game/saved_keys.h"
#include "input/input_manager.h"
#include "player/control_player.h"
#include "player/hypno_latch.h"
#include "player/keli_player.h"
#include "ui/kel_hud.h"
#include "ui/kel_menu.h"

namespace corvalt::interactionlinks {

namespace {

// Accepts null, so the player functions below can pass on an unset player reference without a
// check of their own.
ControlPlayer* controlOf(eng::GameObject* player) { return player ? player->getComponent<ControlPlayer>() : nullptr; }

}  // namespace

void message(const eng::Component& from, const std::string& key) {
    if (GameGestor* director = GameGestor::Instance)
        director->SacaTexto(key);
    else
        from.log().info(key);
}

void allowInvestigating() {
    if (GameGestor* director = GameGestor::Instance) director->PermiteInvestigar();
}

float savedLookSensitivity(eng::World& world) { return SavedKeys(world).get(keys::looksensitivity); }

void saveLookSensitivity(eng::World& world, float value) {
    // Only sets the key; changeMouseSensitivityFromMenu follows this with a save of the
    // preferences.
    SavedKeys saved(world);
    saved.set(keys::looksensitivity, value);
}

bool buttonWentDown(eInput id) {
    const InputManager* in = InputManager::Instance;
    // Without an input manager no button counts as pressed.
    return in && in->GetButtonDown(id);
}

void lookSensitivity(eng::Vec2 value) {
    if (InputManager* in = InputManager::Instance) in->LookSensitivity(value);
}

KelHud* hud() { return KelHud::Instance; }

void hudShowsState(const eng::Ref<KelHud>& mine, eInteractionState state) {
    // The caller's own reference wins; the global HUD serves only when that reference is empty.
    if (KelHud* h = mine ? mine.get() : KelHud::Instance) h->InteractionStateChangeTo(state);
}

void initializeHud() {
    if (KelHud* h = KelHud::Instance) h->initialize();
}

bool menuPresent() { return KelMenu::Instance != nullptr; }

bool activateMenu() {
    KelMenu* menu = KelMenu::Instance;
    if (menu) menu->activateMenu();
    // The result says whether a menu exists, not what state it ended in. openMenu relies on it to
    // avoid pausing a game that has no menu.
    return menu != nullptr;
}

bool deactivateMenu() {
    KelMenu* menu = KelMenu::Instance;
    if (menu) menu->deactivateMenu();
    return menu != nullptr;
}

void playerMovement(eng::GameObject* player, bool enabled) {
    if (ControlPlayer* p = controlOf(player)) enabled ? p->enableMovement() : p->disableMovement();
}

void playerFrozen(eng::GameObject* player, bool frozen) {
    if (ControlPlayer* p = controlOf(player)) p->setFrozen(frozen);
}

void playerBackToMainMenu(eng::GameObject* player) {
    if (ControlPlayer* p = controlOf(player)) p->resetForMainMenu();
}

void dockPlayer(eng::GameObject* player, eng::GameObject* dockTransform, eng::Vec2 viewLimits, eng::Vec3 focalPoint,
                bool smooth) {
    if (ControlPlayer* p = controlOf(player)) p->dockThePlayer(dockTransform, viewLimits, focalPoint, smooth);
}

void undockPlayer(eng::GameObject* player, bool smooth) {
    if (ControlPlayer* p = controlOf(player)) p->unDockThePlayer(smooth);
}

bool playerDockIdle(eng::GameObject* player) {
    const ControlPlayer* p = controlOf(player);
    // A player without a controller counts as idle, so code waiting for a glide to end is not held
    // up by one that cannot happen.
    return !p || !p->dockInProgress();
}

HypnoLatch* latchOn(eng::GameObject* camera) { return camera ? camera->getComponent<HypnoLatch>() : nullptr; }

void latch(const eng::Ref<HypnoLatch>& latch, bool on) {
    // The parameter hides the function's own name here, so latch.get() reads the reference.
    HypnoLatch* l = latch.get();
    if (!l) return;
    if (on)
        l->LatchOn();
    else
        l->LatchOff();
}

void cameraToStart(const eng::Vec3& position, const eng::Quat& rotation) {
    if (SimpleCamController* director = SimpleCamController::Instance) {
        // The director is placed before the last call, which takes the rotation it has by then;
        // the other way round the camera would adopt the old one.
        director->transform().setPositionAndRotation(position, rotation);
        director->setCanLook(false);
        director->UpdateCameraToCurrentRotation();
    }
}

void playerToLayer(int layer) {
    if (KeliPlayer* keli = KeliPlayer::Instance) keli->gameObject().setLayer(layer);
}

}  // namespace corvalt::interactionlinks
