/*
 * Carries requests from the effects to the player, camera rig, director, interface and
 * preferences, so that effects need none of those headers. Each function looks its owner up again
 * on every call and keeps no pointer, so owners may come and go with the scene.
 */
#include "effects/effects_links.h"

#include "audio/sound_manager.h"
#include "cinematics/simple_cam_controller.h"
#include "engine/core/services.h"
#include "engine/prefs/preferences.h"
#include "engine/render/components.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "game/game_gestor.h"
#include "game/saved_keys.h"
#include "player/control_player.h"
#include "ui/ui_effects.h"

namespace corvalt::effectslinks {

namespace {
// Asks the camera rig first, which spares a search of the whole scene; the search runs only when
// there is no rig or its player is unset. May return null.
ControlPlayer* controller(eng::World& world) {
    if (SimpleCamController* cam = SimpleCamController::instance())
        if (ControlPlayer* player = cam->ctrlPlayer.get()) return player;
    return world.findObjectOfType<ControlPlayer>();
}
}  // namespace

eng::GameObject* findPlayer(eng::World& world) {
    ControlPlayer* player = controller(world);
    return player ? &player->gameObject() : nullptr;
}

eng::Vec3 playerFocalPoint(eng::World& world, const eng::Vec3& fallback) {
    if (const ControlPlayer* player = controller(world)) return player->GetCurrentPlayerFocalPoint();
    if (const eng::Camera* cam = eng::Camera::main(world)) {
        const eng::Transform& t = cam->transform();
        // Assumes a forward vector of length 1, which makes the point 5 m away.
        return t.position() + 5.0f * t.forward();
    }
    return fallback;
}

void playerSpiral(eng::GameObject* player, bool on) {
    // The pointer may have been kept by the caller since findPlayer, so the object is checked for
    // destruction before its components are read.
    if (!player || player->destroyed()) return;
    if (ControlPlayer* control = player->getComponent<ControlPlayer>()) control->SacaEspiral(on);
}

void cameraLookAt(eng::Vec3 point) {
    // The rig passes its own object as the camera to turn.
    if (SimpleCamController* cam = SimpleCamController::instance()) cam->LookAtPosition(&cam->gameObject(), point);
}

bool endCutscene() {
    GameGestor* director = GameGestor::Instance;
    // The instance is static and can outlast its object, hence the second test.
    if (!director || director->destroyed()) return false;
    director->FinCutScene();
    return true;
}

void clockBroke(eng::World& world) {
    if (GameGestor* director = GameGestor::Instance; director && !director->destroyed())
        director->RotoReloj();
    else
        world.log().info("CambiMat: sin director");
}

void fade(UIEffects* effect, float from, float to, float seconds) {
    if (effect && !effect->destroyed()) effect->DoCustomFade(from, to, seconds);
}

int savedQuality(eng::World& world) {
    const eng::Preferences* prefs = world.services().prefs;
    // A missing preference store gives 0, the same default that is passed for the key.
    return prefs ? prefs->getInt(keys::Calidad.name, 0) : 0;
}

int savedExtraLights(eng::World& world) {
    const eng::Preferences* prefs = world.services().prefs;
    return prefs ? prefs->getInt(keys::fxluces.name, 0) : 0;
}

void cueAt(eng::World& world, std::string_view cue, eng::GameObject& at) { SoundManager::playAt(world, cue, at); }

}  // namespace corvalt::effectslinks
