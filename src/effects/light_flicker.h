#pragma once
// LightFlicker: a failing lamp. Each frame the light's intensity is its
// level-set intensity times `curve` at the time since it started (give the
// curve a "Loop" wrap to repeat), so a level draws the flicker as a curve.

#include "engine/anim/curve.h"
#include "engine/level/registry.h"
#include "engine/scene/component.h"

class LightFlicker : public eng::Component {
public:
    static void describe(eng::TypeBuilder<LightFlicker>& t);
    void start() override;
    void update() override;

    eng::AnimationCurve curve;

private:
    float base_ = 1;
    float time_ = 0;
};
