/*
 * Draws the camera's focus from the player's focal point to this object, then ends the cutscene.
 * forceLookAt loads the counters and enables the component; update spends the delay, then the gaze
 * time, and disables it.
 */
#include "effects/force_look_me.h"

#include <algorithm>

#include "effects/effects_links.h"
#include "engine/core/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"

void ForceLookMe::describe(eng::TypeBuilder<ForceLookMe>& t) {
    t.field("focusLerpFactor", &ForceLookMe::focusLerpFactor)
        .field("gazeCounter", &ForceLookMe::gazeCounter)
        .field("delayCounter", &ForceLookMe::delayCounter);
}

void ForceLookMe::forceLookAt(float gazeDurationInSeconds, float focusChangeLerpFactor, float delayInSeconds) {
    gazeCounter = gazeDurationInSeconds;
    focusLerpFactor = focusChangeLerpFactor;
    delayCounter = delayInSeconds;
    currentFocusPosition = corvalt::effectslinks::playerFocalPoint(world(), transform().position());
    setEnabled(true);
}

void ForceLookMe::update() {
    if (gazeCounter <= 0.0f) return;
    const float dt = world().time().deltaTime;
    // The gaze time is untouched while this runs: a delay of 1 and a gaze of 3 last about 4
    // seconds.
    if (delayCounter > 0.0f) {
        delayCounter -= dt;
        return;
    }
    // Factor 5 over a 0.02 s frame closes a tenth of the gap; the clamp keeps a long frame from
    // overshooting.
    const float t = std::clamp(focusLerpFactor * dt, 0.0f, 1.0f);
    currentFocusPosition += (transform().position() - currentFocusPosition) * t;
    corvalt::effectslinks::cameraLookAt(currentFocusPosition);
    gazeCounter -= dt;
    if (gazeCounter > 0.0f) return;
    gazeCounter = 0.0f;
    if (!corvalt::effectslinks::endCutscene()) log().info("ForceLookMe: sin director");
    setEnabled(false);
}
