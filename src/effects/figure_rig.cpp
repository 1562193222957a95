/*
 * Animates a jointed figure in code, without clips. start finds the body parts and keeps their
 * rest rotations; each lateUpdate then derives speed from the change in position, reads the state
 * of an animator above the figure, and hands joint angles to pose. Speed, step phase and lunge
 * carry over between frames, which lets the motion ease in and out.
 */
#include "effects/figure_rig.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/anim/animator.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"

namespace {

constexpr float kTau = 6.2831853f;

bool named(const std::vector<std::string>& names, const std::string& state) {
    return std::find(names.begin(), names.end(), state) != names.end();
}

}  // namespace

void FigureRig::describe(eng::TypeBuilder<FigureRig>& t) {
    t.field("stride", &FigureRig::stride)
        .field("runSpeed", &FigureRig::runSpeed)
        .field("swing", &FigureRig::swing)
        .field("lungeStates", &FigureRig::lungeStates)
        .field("shakeStates", &FigureRig::shakeStates);
}

// A part that isn't found gives a Bone with no transform, which pose skips, so a figure may lack
// limbs.
FigureRig::Bone FigureRig::bone(const char* name) {
    Bone b;
    if (eng::Transform* t = transform().find(name)) {
        b.t = t;
        b.rest = t->localRotation();
    }
    return b;
}

void FigureRig::start() {
    torso_ = bone("Torso");
    head_ = bone("Torso/Head");
    armL_ = bone("Torso/ArmL");
    armR_ = bone("Torso/ArmR");
    legL_ = bone("LegL");
    legR_ = bone("LegR");
}

// The search starts at the parent, so an animator on the figure's own object is not considered;
// the nearest one above wins.
eng::Animator* FigureRig::animator() const {
    for (eng::Transform* t = transform().parent(); t; t = t->parent())
        if (auto* a = t->gameObject().getComponent<eng::Animator>()) return a;
    return nullptr;
}

eng::Quat FigureRig::turn(const eng::Vec3& eulerDegrees) {
    // glm's sums, term for term: the halves as it halves them, a zero half
    // (of either sign) has the sine it would get (itself) and the cosine 1.
    const eng::Vec3 half = glm::radians(eulerDegrees) * 0.5f;
    eng::Vec3 c{1, 1, 1};
    eng::Vec3 s = half;
    for (int i = 0; i < 3; ++i)
        if (half[i] != 0) {
            c[i] = std::cos(half[i]);
            s[i] = std::sin(half[i]);
        }
    // Half-angle products for a turn about x, then y, then z. With only x set, the sines of y and
    // z are 0 and this leaves (cos, sin, 0, 0).
    eng::Quat q;
    q.w = c.x * c.y * c.z + s.x * s.y * s.z;
    q.x = s.x * c.y * c.z - c.x * s.y * s.z;
    q.y = c.x * s.y * c.z + s.x * c.y * s.z;
    q.z = c.x * c.y * s.z - s.x * s.y * c.z;
    return q;
}

void FigureRig::pose(Bone& b, const eng::Vec3& e) {
    if (!b.t) return;
    // Compared bit for bit, as the transform compares what it is given.
    const auto same = [](const auto& x, const auto& y) { return std::memcmp(&x, &y, sizeof x) == 0; };
    // Skips the write only if the angles are unchanged and the bone still holds what was set last;
    // if something else has turned it, the pose is laid on again.
    if (b.posed && same(e, b.angles) && same(b.t->localRotation(), b.set)) return;
    // Built from the rest rotation each time, not from the current one, so turns don't pile up
    // over frames.
    b.t->setLocalRotation(b.rest * turn(e));
    b.posed = true;
    b.angles = e;
    // Read back from the transform, so the next comparison is with what it really holds.
    b.set = b.t->localRotation();
}

void FigureRig::lateUpdate() {
    const float dt = world().time().deltaTime;
    // A stopped clock leaves the pose alone and keeps dt from dividing by zero below.
    if (dt <= 0) return;
    time_ += dt;
    // How fast the character crosses the ground, smoothed over a few frames.
    const eng::Vec3 p = transform().position();
    // The first frame has no earlier position to measure from.
    if (hasLast_) {
        const eng::Vec2 d(p.x - last_.x, p.z - last_.z);
        // Height is ignored, and the cap of 12 keeps a sudden change of place from looking like a
        // huge speed.
        const float now = std::min(glm::length(d) / dt, 12.0f);
        // At dt 0.02 the speed closes 0.2 of the gap; from dt 0.1 on it takes the new value whole,
        // never overshooting.
        speed_ += (now - speed_) * std::min(1.0f, dt * 10.0f);
    }
    last_ = p;
    hasLast_ = true;

    static const std::string kNoState;
    eng::Animator* a = animator();
    const std::string& state = a ? a->currentStateName() : kNoState;
    const bool lunging = named(lungeStates, state);
    const bool shaking = named(shakeStates, state);
    // Full lunge is reached in 0.25 s and fades in about 0.33 s.
    lunge_ = std::clamp(lunge_ + (lunging ? dt * 4.0f : -dt * 3.0f), 0.0f, 1.0f);

    // One cycle is two steps; the swing widens with speed.
    phase_ = std::fmod(phase_ + speed_ / std::max(stride * 2.0f, 0.05f) * kTau * dt, kTau);
    const float gait = std::clamp(speed_ / std::max(runSpeed, 0.1f), 0.0f, 1.0f);
    const float amp = swing * gait;
    const float s = std::sin(phase_);
    // The idle sway fades out as the gait rises and is gone at runSpeed.
    const float sway = std::sin(time_ * 1.3f) * 2.5f * (1.0f - gait);
    const float breath = std::sin(time_ * 2.1f) * 1.5f;
    const float shake = shaking ? std::sin(time_ * 53.0f) * 6.0f : 0.0f;

    const float lean = gait * 12.0f + lunge_ * 15.0f;
    pose(torso_, {lean + breath, 0, sway + shake});
    pose(legL_, {s * amp, 0, 0});
    pose(legR_, {-s * amp, 0, 0});
    const float reach = -85.0f * lunge_;
    // Arms swing against the leg on their side, at 0.8 of its angle: a left leg at 30 degrees puts
    // the left arm at -24. A full lunge adds -85 to both.
    pose(armL_, {-s * amp * 0.8f + reach, 0, -4.0f - sway});
    pose(armR_, {s * amp * 0.8f + reach, 0, 4.0f - sway});

    // The head turns towards the look-at target, by the animator's weight.
    eng::Vec3 headTurn{-lean * 0.6f, 0, -sway * 0.5f};
    if (a && head_.t && a->lookAtWeights().weight > 0) {
        const eng::Vec3 to = a->lookAtPosition() - head_.t->position();
        const eng::Vec3 fwd = transform().forward();
        // Cross and dot product on the ground plane give a signed angle, 0 straight ahead: to (1,
        // 0, 1) with forward (0, 0, 1) gives 45 degrees.
        const float yaw = std::atan2(to.x * fwd.z - to.z * fwd.x, to.x * fwd.x + to.z * fwd.z);
        const float w = a->lookAtWeights().weight * a->lookAtWeights().head;
        // Clamped before weighting, so a target at 120 degrees with weight 0.5 turns the head 35.
        headTurn.y = std::clamp(glm::degrees(yaw), -70.0f, 70.0f) * w;
    }
    pose(head_, headTurn);
}
