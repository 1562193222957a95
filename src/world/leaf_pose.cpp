#include "world/leaf_pose.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#include "engine/anim/animator.h"
#include "engine/scene/world.h"

namespace corvalt {

void DoorLeafPose::describe(eng::TypeBuilder<DoorLeafPose>& t) {
    t.field("animator", &DoorLeafPose::animator)
        .field("openAngle", &DoorLeafPose::openAngle)
        .field("openingState", &DoorLeafPose::openingState)
        .field("openState", &DoorLeafPose::openState)
        .field("closingState", &DoorLeafPose::closingState);
}

void DoorLeafPose::start() {
    closed_ = transform().localRotation();
    if (!animator)
        if (eng::GameObject* p = gameObject().parent()) animator = p->getComponentInParent<eng::Animator>();
}

float DoorLeafPose::openness() const {
    const eng::Animator* a = animator.get();
    if (!a) return 0.0f;
    // By name first: a door at rest has no time worth reading.
    const std::string& name = a->currentStateName();
    if (name == openState) return 1.0f;
    const bool opening = name == openingState;
    if (!opening && name != closingState) return 0.0f;
    const float t = std::clamp(a->normalizedTime(), 0.0f, 1.0f);
    return opening ? t : 1.0f - t;
}

void DoorLeafPose::lateUpdate() {
    // Written every frame, as something else may have turned the leaf; a
    // door standing still writes the pose it already has, which is free.
    const float angle = openAngle * openness();
    if (!posed_ || std::bit_cast<std::uint32_t>(angle) != std::bit_cast<std::uint32_t>(posedAngle_)) {
        pose_ = closed_ * eng::fromEuler({0, angle, 0});
        posedAngle_ = angle;
        posed_ = true;
    }
    transform().setLocalRotation(pose_);
}

}  // namespace corvalt
