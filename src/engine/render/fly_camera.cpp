/*
 * Turns each frame's look and move input into a new rotation and position on the camera's own
 * transform. update() handles look before movement, so the flight directions come from the
 * rotation just set. No velocity or angle is kept between frames; the transform holds all of that
 * state.
 */
#include "engine/render/fly_camera.h"

#include <algorithm>

#include "engine/input/input.h"
#include "engine/scene/world.h"

namespace eng {

void FlyCamera::describe(TypeBuilder<FlyCamera>& t) {
    t.field("speed", &FlyCamera::speed)
        .field("runMultiplier", &FlyCamera::runMultiplier)
        .field("mouseSensitivity", &FlyCamera::mouseSensitivity)
        .field("stickSpeed", &FlyCamera::stickSpeed)
        .field("dragSensitivity", &FlyCamera::dragSensitivity);
}

void FlyCamera::update() {
    const Input& in = world().input();
    const float dt = world().time().unscaledDeltaTime;
    // Mouse and pointer deltas are already amounts for this frame, while a stick gives a rate and
    // so needs dt.
    float dYaw = in.mouseDelta().x * mouseSensitivity + in.axis("Gamepad Look X") * stickSpeed * dt;
    float dPitch = -in.mouseDelta().y * mouseSensitivity - in.axis("Gamepad Look Y") * stickSpeed * dt;
    if (in.pointers().size() == 1 && in.pointers().front().held) {
        const Vec2 d = in.pointers().front().delta;
        dYaw += d.x * dragSensitivity;
        dPitch -= d.y * dragSensitivity;
    }
    // Without look input the rotation is left alone, so other code may turn it.
    if (dYaw != 0 || dPitch != 0) {
        const Vec3 e = transform().eulerAngles();
        const float yaw = wrapDegrees(e.y + dYaw);
        // The pitch must be signed around zero for this clamp; stopping at 89 degrees keeps the
        // view from tipping over the vertical.
        const float pitch = std::clamp(deltaAngle(0.0f, e.x) + dPitch, -89.0f, 89.0f);
        transform().setRotation(fromEuler({pitch, yaw, 0}));
    }

    Vec3 move = transform().forward() * in.axis("Vertical") + transform().right() * in.axis("Horizontal");
    if (in.button("Jump")) move.y += 1;
    if (in.button("Crouch")) move.y -= 1;
    // Forward plus right has length 1.41 and is cut to 1; shorter moves, such as a half-pushed
    // stick, stay slow.
    if (glm::length(move) > 1) move = glm::normalize(move);
    const float v = speed * (in.button("Run") ? runMultiplier : 1.0f);
    if (move != Vec3(0)) transform().setPosition(transform().position() + move * v * dt);
}

}  // namespace eng
