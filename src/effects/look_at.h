#pragma once
// LookAt: a character's head turning towards a point. During the animator's
// inverse-kinematics pass the look direction turns towards the target (at
// most a full turn a second) and the look weight rises while `looking`
// (in `lookAtHeatTime` seconds) or falls while not (in `lookAtCoolTime`);
// the animator's look-at then carries them (a figure's head reads it). The
// player's hazards switch the "Cyborg" head look on by this type's name.

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/level/registry.h"
#include "engine/scene/component.h"

namespace eng {
class GameObject;
}

class LookAt : public eng::Component {
public:
    static void describe(eng::TypeBuilder<LookAt>& t);
    void start() override;
    void onAnimatorIK(int layer) override;

    eng::Ref<eng::GameObject> head;
    float lookAtCoolTime = 0.2f;
    float lookAtHeatTime = 0.2f;
    bool looking = true;

    // ---- run time ----
    eng::Vec3 target{0, 0, 0};    // where it wants to look; starts one unit in front of the head
    float weight() const { return weight_; }
    const eng::Vec3& lookDirection() const { return direction_; }

private:
    eng::Vec3 direction_{0, 0, 1};
    float weight_ = 0;
};
