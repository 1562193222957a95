#pragma once
// AnimatedWater: water that flows. While some camera sees it, each physics
// step moves its own copy of the material's texture offset by
// (speedX, speedY) a second, so other surfaces of the same water stay put.

#include "engine/level/registry.h"
#include "engine/scene/component.h"

class AnimatedWater : public eng::Component {
public:
    static void describe(eng::TypeBuilder<AnimatedWater>& t);
    void physicsStep() override;
    void onBecameVisible() override { visible_ = true; }
    void onBecameInvisible() override { visible_ = false; }

    float speedX = 0.1f;
    float speedY = 0.1f;

private:
    bool visible_ = false;
};
