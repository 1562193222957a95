/*
 * Picks the virtual camera that drives the view and moves the brain's object to match it. Enabled
 * cameras and brains register with the world's AnimationSystem and leave it when disabled.
 * CameraBrain::advance does the work of a step: choose a camera, start or continue a blend, mix
 * the poses, add noise, write the transform. The blended pose is kept apart from the noise, so
 * shake does not build up from step to step.
 */
#include "engine/anim/camera_rig.h"

#include <cmath>

#include "engine/anim/animation_system.h"
#include "engine/render/components.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"

namespace eng {

void VirtualCamera::describe(TypeBuilder<VirtualCamera>& t) {
    t.field("priority", &VirtualCamera::priority)
        .field("fieldOfView", &VirtualCamera::fieldOfView)
        .field("lookAt", &VirtualCamera::lookAt)
        .field("noiseAmplitude", &VirtualCamera::noiseAmplitude)
        .field("noiseFrequency", &VirtualCamera::noiseFrequency)
        .field("noisePositionRange", &VirtualCamera::noisePositionRange)
        .field("noiseRotationRange", &VirtualCamera::noiseRotationRange)
        .op("SetPriority", &VirtualCamera::SetPriority)
        .op("SetNoiseAmplitude", &VirtualCamera::SetNoiseAmplitude)
        .op("SetNoiseFrequency", &VirtualCamera::SetNoiseFrequency);
}

// Each enable takes a new activation number, so switching a camera off and on puts it ahead of
// others of equal priority in choose().
void VirtualCamera::onEnable() {
    if (auto* sys = AnimationSystem::of(world())) {
        activation_ = sys->nextActivation();
        sys->virtualCameras.add(*this);
    }
}

void VirtualCamera::onDisable() {
    if (auto* sys = AnimationSystem::of(world())) sys->virtualCameras.remove(*this);
}

Vec3 VirtualCamera::position() const { return transform().position(); }

// The test is on squared distance, so 1e-10 means 0.00001 units. Closer than that the direction is
// too short to turn towards, and the object's own rotation serves, as it does with no target.
Quat VirtualCamera::rotation() const {
    if (GameObject* target = lookAt.get()) {
        const Vec3 dir = target->transform().position() - position();
        if (glm::dot(dir, dir) > 1e-10f) return lookRotation(dir);
    }
    return transform().rotation();
}

void CameraBrain::describe(TypeBuilder<CameraBrain>& t) {
    t.field("defaultBlend", &CameraBrain::defaultBlend)
        .field("blendStyle", &CameraBrain::blendStyle)
        .field("unscaledTime", &CameraBrain::unscaledTime)
        .op("SetEnabled", &CameraBrain::SetEnabled);
}

void CameraBrain::onEnable() {
    // A brain switched back on cuts to the live camera: the pose it left is stale.
    fresh_ = true;
    live_.reset();
    blendLeft_ = 0;
    if (auto* sys = AnimationSystem::of(world())) sys->brains.add(*this);
}

void CameraBrain::onDisable() {
    if (auto* sys = AnimationSystem::of(world())) sys->brains.remove(*this);
}

// Progress by time alone; advance() applies the easing to its own copy. With 1.5 of 2 seconds left
// this gives 0.25. The guard also keeps a zero blendTotal_ out of the division.
float CameraBrain::blendProgress() const {
    if (blendLeft_ <= 0 || blendTotal_ <= 0) return 1;
    return 1 - blendLeft_ / blendTotal_;
}

// Searches afresh on each call, so a changed priority counts from the next advance(). With two
// cameras of priority 10 at activations 3 and 5 the second wins; one of priority 11 beats both.
VirtualCamera* CameraBrain::choose() const {
    auto* sys = AnimationSystem::of(world());
    if (!sys) return nullptr;
    VirtualCamera* best = nullptr;
    for (VirtualCamera* v : sys->virtualCameras.snapshot()) {
        if (!v->isActiveAndEnabled()) continue;
        if (!best || v->priority > best->priority ||
            (v->priority == best->priority && v->activation() > best->activation()))
            best = v;
    }
    return best;
}

namespace {
// Smooth, bounded in [-1, 1], different on every channel.
float wave(double t, int channel) {
    // The phase shift keeps the axes from moving together. The weights 0.6 and 0.4 add up to 1,
    // which gives the bound, and the two rates realign only after 100 units of t.
    const double phase = channel * 1.7;
    return static_cast<float>(0.6 * std::sin(t * 2 * kPi * 1.0 + phase) +
                              0.4 * std::sin(t * 2 * kPi * 2.31 + phase * 2.3 + 0.5));
}
}  // namespace

void CameraBrain::advance(float dt) {
    VirtualCamera* cam = choose();
    // Without a camera the transform and lens stay as they were. Clearing live_ makes the next
    // camera cut in instead of blending.
    if (!cam) {
        live_.reset();
        blendLeft_ = 0;
        amplitude_ = 0;
        noisePos_ = noiseRot_ = Vec3(0);
        return;
    }
    if (cam != live_.get()) {
        if (fresh_ || !live_ || blendStyle == CameraBlend::Cut || defaultBlend <= 0) {
            blendLeft_ = 0;
        } else {
            from_ = live_;
            fromPose_ = {position_, rotation_, fov_};
            // dt comes off only on later steps, so the step that switches has weight 0.
            blendLeft_ = blendTotal_ = defaultBlend;
        }
        live_ = Ref<VirtualCamera>(cam);
    } else if (blendLeft_ > 0) {
        blendLeft_ = std::max(0.0f, blendLeft_ - dt);
    }
    fresh_ = false;
    Pose to{cam->position(), cam->rotation(), cam->fieldOfView};
    float amplitude = cam->noiseAmplitude;
    float frequency = cam->noiseFrequency;
    Vec3 posRange = cam->noisePositionRange;
    Vec3 rotRange = cam->noiseRotationRange;
    if (blendLeft_ > 0) {
        float w = blendProgress();
        // Smoothstep: 0 and 1 stay put and both ends are slow. Progress 0.25 becomes 0.0625 * 2.5,
        // about 0.156.
        if (blendStyle == CameraBlend::EaseInOut) w = w * w * (3 - 2 * w);
        // The camera being left may still move: blend from where it is now.
        Pose from = fromPose_;
        if (VirtualCamera* f = from_.get(); f && f->isActiveAndEnabled()) {
            from = {f->position(), f->rotation(), f->fieldOfView};
            amplitude = f->noiseAmplitude + (amplitude - f->noiseAmplitude) * w;
            frequency = f->noiseFrequency + (frequency - f->noiseFrequency) * w;
            posRange = f->noisePositionRange + (posRange - f->noisePositionRange) * w;
            rotRange = f->noiseRotationRange + (rotRange - f->noiseRotationRange) * w;
        } else {
            // With the old camera gone or switched off there is no noise to mix from, so the new
            // camera's shake grows from nothing.
            amplitude *= w;
        }
        position_ = from.position + (to.position - from.position) * w;
        rotation_ = slerp(from.rotation, to.rotation, w);
        fov_ = from.fov + (to.fov - from.fov) * w;
    } else {
        position_ = to.position;
        rotation_ = to.rotation;
        fov_ = to.fov;
    }
    amplitude_ = amplitude;
    // Adding up dt * frequency keeps the wave continuous when the frequency changes; multiplying
    // total time by it would jump, from 100 to 200 when 1 becomes 2 after 100 seconds.
    noiseTime_ += static_cast<double>(dt) * frequency;
    if (amplitude != 0) {
        noisePos_ = Vec3(wave(noiseTime_, 0) * posRange.x, wave(noiseTime_, 1) * posRange.y,
                         wave(noiseTime_, 2) * posRange.z) *
                    amplitude;
        noiseRot_ = Vec3(wave(noiseTime_, 3) * rotRange.x, wave(noiseTime_, 4) * rotRange.y,
                         wave(noiseTime_, 5) * rotRange.z) *
                    amplitude;
    } else {
        noisePos_ = noiseRot_ = Vec3(0);
    }
    // Both offsets are in camera space: the position noise is turned by the unshaken rotation, and
    // the rotation noise is applied on the right, about the camera's own axes.
    const Quat shaken = rotation_ * fromEuler(noiseRot_);
    transform().setPositionAndRotation(position_ + rotation_ * noisePos_, shaken);
    if (Camera* lens = getComponent<Camera>()) lens->fieldOfView = fov_;
}

}  // namespace eng
