#include "effects/force_look_me.h"

#include <algorithm>

#include "cinematics/simple_cam_controller.h"
#include "engine/core/log.h"
#include "engine/render/components.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "game/game_gestor.h"
#include "player/control_player.h"

namespace {

// Where the player looks now: the controller's focal point, else a point
// in front of the main camera.
eng::Vec3 playerFocalPoint(eng::World& world, const eng::Vec3& fallback) {
    corvalt::ControlPlayer* player = nullptr;
    if (corvalt::SimpleCamController* cam = corvalt::SimpleCamController::instance()) player = cam->ctrlPlayer.get();
    if (player == nullptr) player = world.findObjectOfType<corvalt::ControlPlayer>();
    if (player != nullptr) return player->GetCurrentPlayerFocalPoint();
    if (const eng::Camera* cam = eng::Camera::main(world)) {
        const eng::Transform& t = cam->transform();
        return t.position() + 5.0f * t.forward();
    }
    return fallback;
}

}  // namespace

void ForceLookMe::describe(eng::TypeBuilder<ForceLookMe>& t) {
    t.field("focusLerpFactor", &ForceLookMe::focusLerpFactor)
        .field("gazeCounter", &ForceLookMe::gazeCounter)
        .field("delayCounter", &ForceLookMe::delayCounter);
}

void ForceLookMe::forceLookAt(float gazeDurationInSeconds, float focusChangeLerpFactor, float delayInSeconds) {
    gazeCounter = gazeDurationInSeconds;
    focusLerpFactor = focusChangeLerpFactor;
    delayCounter = delayInSeconds;
    currentFocusPosition = playerFocalPoint(world(), transform().position());
    setEnabled(true);
}

void ForceLookMe::update() {
    if (gazeCounter <= 0.0f) return;
    const float dt = world().time().deltaTime;
    if (delayCounter > 0.0f) {
        delayCounter -= dt;
        return;
    }
    const float t = std::clamp(focusLerpFactor * dt, 0.0f, 1.0f);
    currentFocusPosition += (transform().position() - currentFocusPosition) * t;
    if (corvalt::SimpleCamController* cam = corvalt::SimpleCamController::instance())
        cam->LookAtPosition(&cam->gameObject(), currentFocusPosition);
    gazeCounter -= dt;
    if (gazeCounter > 0.0f) return;
    gazeCounter = 0.0f;
    if (GameGestor* director = GameGestor::Instance) {
        director->FinCutScene();
    } else {
        log().info("ForceLookMe: sin director");
    }
    setEnabled(false);
}
