/*
 * Scales the object's light by a curve over time.
 */
#include "effects/light_flicker.h"

#include "engine/render/components.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"

void LightFlicker::describe(eng::TypeBuilder<LightFlicker>& t) { t.field("curve", &LightFlicker::curve); }

void LightFlicker::start() {
    // Read once, before update overwrites the intensity; scaling the current value instead would
    // compound the curve frame after frame.
    if (auto* l = gameObject().getComponent<eng::Light>()) base_ = l->intensity;
}

void LightFlicker::update() {
    time_ += world().time().deltaTime;
    if (auto* l = gameObject().getComponent<eng::Light>()) l->SetIntensity(base_ * curve.evaluate(time_));
}
