/*
 * Scrolls a water surface by its speed times the step's time; while no camera sees it the offset
 * stands still, and it flows on from there when seen again.
 */
#include "effects/animated_water.h"

#include "engine/render/components.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"

void AnimatedWater::describe(eng::TypeBuilder<AnimatedWater>& t) {
    t.field("speedX", &AnimatedWater::speedX).field("speedY", &AnimatedWater::speedY);
}

void AnimatedWater::physicsStep() {
    if (!visible_) return;
    auto* r = gameObject().getComponent<eng::MeshRenderer>();
    if (!r) return;
    eng::Material& m = r->instanceMaterial();
    m.mainTextureOffset += eng::Vec2(speedX, speedY) * world().time().deltaTime;
}
