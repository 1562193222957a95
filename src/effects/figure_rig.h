#pragma once
// FigureRig: a character's body made of primitives (see the figure
// templates in levels/templates/), moved by code instead of baked clips.
// It sits on the figure's root, a child of the character, finds its bones
// by name among its children ("Torso", "Head", "ArmL", "ArmR", "LegL",
// "LegR"; any may be missing) and, each frame after the animators:
//   - walks or runs: legs and arms swing with a cycle matched to how fast
//     the character moves over the ground (`stride` metres a step), wider
//     the faster it goes (full at `runSpeed`);
//   - idles: a slow sway and breath;
//   - lunges in the animator's attack states (`lungeStates`): the body
//     leans in and the arms reach forward; shakes while stunned
//     (`shakeStates`);
//   - turns its head towards the animator's look-at, by its weight.
// The character's own logic knows nothing of it.

#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/level/registry.h"
#include "engine/scene/component.h"

namespace eng {
class Animator;
class Transform;
}  // namespace eng

class FigureRig : public eng::Component {
public:
    static void describe(eng::TypeBuilder<FigureRig>& t);
    void start() override;
    void lateUpdate() override;

    float stride = 0.8f;
    float runSpeed = 4.0f;
    float swing = 35.0f;  // degrees at full speed
    std::vector<std::string> lungeStates{"Attack", "Estrangula", "Kick"};
    std::vector<std::string> shakeStates{"Stunned", "Electrocutado"};

    // ---- run time ----
    float groundSpeed() const { return speed_; }
    float phase() const { return phase_; }

    // The turn a bone is given for Euler angles in degrees: bit for bit
    // eng::Quat(glm::radians(e)), with the sine and cosine of the angles
    // that are zero (most of them, most frames) known instead of computed.
    static eng::Quat turn(const eng::Vec3& eulerDegrees);

private:
    struct Bone {
        eng::Transform* t = nullptr;
        eng::Quat rest{1, 0, 0, 0};
        // The last pose given and the rotation it set: the same angles on a
        // bone nobody turned since give the same rotation, so the sums are
        // skipped (the legs of a figure standing still, frame after frame).
        bool posed = false;
        eng::Vec3 angles{0, 0, 0};
        eng::Quat set{1, 0, 0, 0};
    };
    Bone bone(const char* name);
    void pose(Bone& b, const eng::Vec3& eulerDegrees);
    eng::Animator* animator() const;

    Bone torso_, head_, armL_, armR_, legL_, legR_;
    eng::Vec3 last_{0, 0, 0};
    bool hasLast_ = false;
    float speed_ = 0;
    float phase_ = 0;
    float time_ = 0;
    float lunge_ = 0;  // 0..1, eased in and out
};
