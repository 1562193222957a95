/*
 * Passes the interface's questions and orders on to other parts of the game. Apart from
 * glideCamera, which is handed its camera, the functions read the owner's static Instance anew on
 * every call, so no pointer is kept here and an owner that appears later is found.
 */
#include "ui/ui_links.h"

#include "cinematics/camera_shakes.h"
#include "cinematics/simple_cam_controller.h"
#include "engine/scene/component.h"
#include "engine/scene/world.h"
#include "game/game_gestor.h"
#include "game/ges_switch_lv.h"
#include "game/saved_keys.h"
#include "input/input_manager.h"
#include "interaction/interaction_manager.h"
#include "interaction/kel_core.h"
#include "ui/kel_hud_data.h"

namespace corvalt::uilinks {

bool hudData(KelHUDData& out) {
    const InteractionManagerScript* manager = InteractionManagerScript::Instance;
    // Assigned only with a manager, so a caller can fill `out` with defaults beforehand.
    if (manager) out = manager->GetHUDData();
    return manager != nullptr;
}

void menuClosed() {
    if (InteractionManagerScript* manager = InteractionManagerScript::Instance) manager->SalidaMenu();
}

void sensitivityFromMenu(float value) {
    if (InteractionManagerScript* manager = InteractionManagerScript::Instance)
        manager->changeMouseSensitivityFromMenu(value);
}

// The pointer is handed out as it is, so the caller must check for null.
KelEventSystem* eventSystem() { return KelEventSystem::Instance; }

float lookSensitivity() {
    const InputManager* input = InputManager::Instance;
    return input ? input->LookSensitivity().x : 0.0f;
}

void lookSmoothing(bool on) {
    if (InputManager* input = InputManager::Instance) input->LookSmoothing(on);
}

void useGamepad(bool on) {
    if (InputManager* input = InputManager::Instance) input->UseGamepad(on);
}

void cameraSensitivity(float value) {
    if (SimpleCamController* cam = SimpleCamController::Instance) cam->setSensitivity(value);
}

void glideCamera(const eng::Ref<LerpCamera>& camera, eng::GameObject* destination) {
    // Both ends are checked: the reference may be empty and the destination null.
    if (LerpCamera* glide = camera.get(); glide && destination) glide->SoyLerHacia(destination);
}

int difficulty(const eng::Component& from) {
    // The running director's value wins; the saved key is read only without a director, through
    // the world of `from`.
    if (const GameGestor* director = GameGestor::Instance) return director->facil;
    return SavedKeys(from.world()).get(keys::Dificil);
}

void launchScene(const eng::Component& from, const std::string& scene) {
    // `from` supplies the log and the object name, so the message points at who asked for the
    // scene.
    if (GesSwitchLV* sw = GesSwitchLV::Instance)
        sw->LanzaMapa(scene);
    else
        from.log().error(from.gameObject().name() + ":: no level switcher; '" + scene + "' is not loaded");
}

void presetPlague() {
    // Silent without a switcher, unlike launchScene, which logs an error.
    if (GesSwitchLV* sw = GesSwitchLV::Instance) sw->presetPlague();
}

bool cinematicPlaying() {
    // No director counts as no cinematic.
    const GameGestor* director = GameGestor::Instance;
    return director && director->enCinematica;
}

}  // namespace corvalt::uilinks
