#pragma once
// Records the levels carry without behaviour of their own: the bending
// chain of a look-at rig and the joints it leaves alone, the editor-only
// vision cone, an empty ball, and the demo's scene loader.

#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/level/registry.h"
#include "engine/scene/component.h"

namespace eng {
class GameObject;
}

class BendingSegment : public eng::Component {
public:
    static void describe(eng::TypeBuilder<BendingSegment>& t);
    eng::Ref<eng::GameObject> firstTransform, lastTransform;
    float thresholdAngleDifference = 0;
    float bendingMultiplier = 0.6f;
    float maxAngleDifference = 30;
    float maxBendingAngle = 80;
    float responsiveness = 5;
    float angleH = 0, angleV = 0;
    eng::Vec3 dirUp{0, 1, 0}, referenceLookDir{0, 0, 1}, referenceUpDir{0, 1, 0};
    int chainLength = 0;
};

class NonAffectedJoints : public eng::Component {
public:
    static void describe(eng::TypeBuilder<NonAffectedJoints>& t);
    eng::Ref<eng::GameObject> joint;
    float effect = 0;
};

// Draws a vision cone in the level editor only: nothing in the game.
class DrawVista : public eng::Component {
public:
    static void describe(eng::TypeBuilder<DrawVista>&) {}
};

class Ball : public eng::Component {
public:
    static void describe(eng::TypeBuilder<Ball>&) {}
};

class LoadExamples : public eng::Component {
public:
    static void describe(eng::TypeBuilder<LoadExamples>& t);
    void LoadExample(const std::string& level);
};
