#pragma once
// DoorLeafPose: the engine's animator states carry timing and events but no
// poses, so a leaf that should be seen swinging turns itself from the state
// its door's animator is in: closed at rest, `openAngle` degrees about the
// vertical axis once open, and in between along the opening and closing
// states' progress.

#include <string>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/level/registry.h"
#include "engine/scene/component.h"
#include "engine/anim/animator.h"

namespace corvalt {

class DoorLeafPose : public eng::Component {
public:
    static void describe(eng::TypeBuilder<DoorLeafPose>& t);
    void start() override;
    void lateUpdate() override;
    // 0 closed .. 1 open, as the animator stands now.
    float openness() const;

    eng::Ref<eng::Animator> animator;  // the door's (else the parent's)
    float openAngle = 90.0f;
    std::string openingState = "Opening";
    std::string openState = "Open";
    std::string closingState = "Closing";

private:
    eng::Quat closed_{1, 0, 0, 0};
    // The last pose worked out, and the angle it is for.
    eng::Quat pose_{1, 0, 0, 0};
    float posedAngle_ = 0;
    bool posed_ = false;
};

}  // namespace corvalt
