/*
 * Works out a smoothed look direction and weight and hands both to the animator's look-at. start
 * takes the head's forward as the first direction; each onAnimatorIK pass turns it towards the
 * target at a limited rate and moves the weight towards 0 or 1. Both carry over between passes, so
 * a new target is approached gradually.
 */
#include "effects/look_at.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"

namespace {

constexpr float kTurnRate = 6.28f;  // radians a second

// `from` turned towards `to` by at most `maxAngle` radians (both unit length).
eng::Vec3 turnTowards(const eng::Vec3& from, const eng::Vec3& to, float maxAngle) {
    // Rounding can push the dot product just past 1, where acos gives NaN.
    const float cosAngle = std::clamp(glm::dot(from, to), -1.0f, 1.0f);
    const float angle = std::acos(cosAngle);
    if (angle <= maxAngle || angle < 1e-5f) return to;
    eng::Vec3 axis = glm::cross(from, to);
    // Opposite directions give no cross product to turn about, so a fixed axis replaces it: Y, or
    // X when `from` is nearly vertical.
    if (glm::length(axis) < 1e-6f) axis = std::fabs(from.y) < 0.9f ? eng::Vec3(0, 1, 0) : eng::Vec3(1, 0, 0);
    return glm::normalize(glm::angleAxis(maxAngle, glm::normalize(axis)) * from);
}

}  // namespace

void LookAt::describe(eng::TypeBuilder<LookAt>& t) {
    t.field("head", &LookAt::head)
        .field("lookAtCoolTime", &LookAt::lookAtCoolTime)
        .field("lookAtHeatTime", &LookAt::lookAtHeatTime)
        .field("looking", &LookAt::looking);
}

void LookAt::start() {
    if (!head) {
        world().log().info("No head transform - LookAt disabled");
        setEnabled(false);
        return;
    }
    const eng::Transform& h = head->transform();
    direction_ = glm::normalize(h.forward());
    target = h.position() + direction_;
}

void LookAt::onAnimatorIK(int) {
    if (!head) return;
    auto* animator = gameObject().getComponent<eng::Animator>();
    const float dt = world().time().deltaTime;
    const eng::Vec3 from = head->transform().position();
    // Keeps the goal level with the head, overwriting any height a caller gave.
    target.y = from.y;
    const eng::Vec3 to = target - from;
    if (glm::length(to) > 1e-5f) direction_ = turnTowards(direction_, glm::normalize(to), kTurnRate * dt);
    const float goal = looking ? 1.0f : 0.0f;
    // The floor avoids dividing by a zero time. With 0.2 s and a 0.05 s frame the weight moves by
    // 0.25.
    const float seconds = std::max(goal > weight_ ? lookAtHeatTime : lookAtCoolTime, 1e-4f);
    const float step = dt / seconds;
    weight_ = goal > weight_ ? std::min(goal, weight_ + step) : std::max(goal, weight_ - step);
    if (animator) {
        animator->setLookAtWeight(weight_, 0.2f, 0.5f, 0.7f, 0.5f);
        animator->setLookAtPosition(from + direction_);
    }
}
