#pragma once
// FollowCurve: a body carried along two curves (a swinging lamp, a
// floating crate). The first physics step records where it starts; each
// later one moves its rigid body to (start x + xCurve(t), start y +
// yCurve(t), 0), t the time since then.

#include "engine/anim/curve.h"
#include "engine/core/math.h"
#include "engine/level/registry.h"
#include "engine/scene/component.h"

class FollowCurve : public eng::Component {
public:
    static void describe(eng::TypeBuilder<FollowCurve>& t);
    void physicsStep() override;

    eng::AnimationCurve xCurve;
    eng::AnimationCurve yCurve;

private:
    bool started_ = false;
    eng::Vec3 start_{0, 0, 0};
    float time_ = 0;
};
