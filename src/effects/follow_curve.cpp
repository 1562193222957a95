/*
 * Offsets a rigid body from its recorded start by two time curves, on the physics step.
 */
#include "effects/follow_curve.h"

#include "engine/physics/rigidbody.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"

void FollowCurve::describe(eng::TypeBuilder<FollowCurve>& t) {
    t.field("xCurve", &FollowCurve::xCurve).field("yCurve", &FollowCurve::yCurve);
}

void FollowCurve::physicsStep() {
    if (!started_) {
        started_ = true;
        start_ = transform().position();
        return;
    }
    // The recording step returned early, so the first move reads the curves one step in, not at
    // zero.
    time_ += world().time().deltaTime;
    if (auto* body = gameObject().getComponent<eng::Rigidbody>())
        body->movePosition({start_.x + xCurve.evaluate(time_), start_.y + yCurve.evaluate(time_), 0});
}
