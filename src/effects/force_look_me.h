#pragma once
// ForceLookMe: the point of interest of a short cutscene. Told to, it turns
// the camera towards itself: after a delay the focus glides from where the
// player was looking to this object, the camera director keeps looking at
// the focus, and when the gaze time is over the director ends the cutscene
// and this component switches itself off. It sits disabled in the level
// until a cutscene enables it.

#include "engine/core/math.h"
#include "engine/level/registry.h"
#include "engine/scene/component.h"

class ForceLookMe : public eng::Component {
public:
    static void describe(eng::TypeBuilder<ForceLookMe>& t);

    void update() override;

    // Looks for `gazeDurationInSeconds` with the focus moving at
    // `focusChangeLerpFactor`, after `delayInSeconds` of keeping still.
    void forceLookAt(float gazeDurationInSeconds, float focusChangeLerpFactor, float delayInSeconds);

    float focusLerpFactor = 5.0f;
    float gazeCounter = 0.0f;
    float delayCounter = 0.0f;
    eng::Vec3 currentFocusPosition{0, 0, 0};
};
