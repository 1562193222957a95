#include "world/leaf_pose.h"

#include <algorithm>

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
    const eng::AnimatorStateInfo s = a->currentState();
    const float t = std::clamp(s.normalizedTime, 0.0f, 1.0f);
    if (s.name == openState) return 1.0f;
    if (s.name == openingState) return t;
    if (s.name == closingState) return 1.0f - t;
    return 0.0f;
}

void DoorLeafPose::lateUpdate() {
    transform().setLocalRotation(closed_ * eng::fromEuler({0, openAngle * openness(), 0}));
}

}  // namespace corvalt
