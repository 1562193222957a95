/*
 * Turns an object at a steady rate after a short wait.
 */
#include "effects/rotate_loop.h"

#include "engine/scene/game_object.h"
#include "engine/scene/world.h"

void RotateLoop::describe(eng::TypeBuilder<RotateLoop>& t) {
    t.field("eje1", &RotateLoop::eje1).field("eje2", &RotateLoop::eje2).field("eje3", &RotateLoop::eje3);
}

void RotateLoop::update() {
    const float dt = world().time().deltaTime;
    if (waited_ < 1.0f) {
        waited_ += dt;
        return;
    }
    // Scaled by frame time: 90 degrees a second over a 0.02 s frame is 1.8 degrees.
    transform().rotate(eng::Vec3(eje1, eje2, eje3) * dt);
}
