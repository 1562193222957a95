/*
 * Moves or shakes cameras over time through sequences that yield between steps and count elapsed
 * or remaining time from the frame delta. The position shakes note the local position when their
 * routine begins and write it back as their last step. The rig shake moves no transform but sets
 * the noise amplitude of a virtual camera found in awake. The glide works in world space and stays
 * where it ends.
 */
#include "cinematics/camera_shakes.h"

#include <cmath>

#include "engine/anim/camera_rig.h"
#include "engine/core/random.h"
#include "engine/scene/world.h"

using eng::Vec3;

// ---- CameraShake -----------------------------------------------------------------

void CameraShake::describe(eng::TypeBuilder<CameraShake>& t) {
    t.field("shakeAmount", &CameraShake::shakeAmount)
        .field("shakeDuration", &CameraShake::shakeDuration)
        .field("decreaseFactor", &CameraShake::decreaseFactor);
}

void CameraShake::awake() { camTransform = &transform(); }

void CameraShake::onEnable() {
    // Sets the pointer here if awake has not done so yet, since the next line dereferences it.
    if (!camTransform) camTransform = &transform();
    originalPos = camTransform->localPosition();
}

void CameraShake::Shake(float duration, float magnitude) { startSequence("Shake", ShakeRoutine(duration, magnitude)); }

void CameraShake::ShakeJump(float duration, float magnitude) {
    startSequence("ShakeJump", ShakeJumpRoutine(duration, magnitude));
}

eng::Sequence CameraShake::ShakeRoutine(float duration, float magnitude) {
    eng::Transform& t = camTransform ? *camTransform : transform();
    // Kept apart from the moving position: x and y wander from frame to frame, while z is pinned
    // to this value and the whole vector is restored at the end.
    const Vec3 remembered = t.localPosition();
    float elapsed = 0.0f;
    while (elapsed < duration) {
        const Vec3 p = t.localPosition();
        const float r1 = world().random().range(-0.5f, 0.5f);
        const float r2 = world().random().range(-0.5f, 0.5f);
        t.setLocalPosition({p.x + r1 * magnitude, p.y + r2 * magnitude, remembered.z});
        elapsed += world().time().deltaTime;
        co_await eng::nextFrame();
    }
    t.setLocalPosition(remembered);
}

eng::Sequence CameraShake::ShakeJumpRoutine(float duration, float /*magnitude*/) {
    eng::Transform& t = camTransform ? *camTransform : transform();
    // Whatever local position the camera has now becomes the rest position, replacing the one
    // onEnable recorded.
    originalPos = t.localPosition();
    float elapsed = 0.0f;
    while (elapsed < duration) {
        // Each offset starts from the fixed rest position, so the jitter never drifts: with
        // shakeAmount 0.7 the camera stays within 0.7 units of it, on all three axes.
        t.setLocalPosition(originalPos + world().random().insideUnitSphere() * shakeAmount);
        elapsed += world().time().deltaTime;
        co_await eng::nextFrame();
    }
    t.setLocalPosition(originalPos);
}

// ---- CameraShakeSimpleScript ----------------------------------------------------------

void CameraShakeSimpleScript::describe(eng::TypeBuilder<CameraShakeSimpleScript>& t) {
    t.op("ShakeCamera", &CameraShakeSimpleScript::ShakeCamera);
}

// The amount comes first and the duration second, the reverse of CameraShake::Shake. At 60 frames
// a second the 0.1 loses about 0.0167 per step, which gives 6 steps, or about 0.6 s of shaking.
void CameraShakeSimpleScript::ShakeCamera() { Shake(0.25f, 0.1f); }

void CameraShakeSimpleScript::ShakeCaller(float amount, float duration) { Shake(amount, duration); }

void CameraShakeSimpleScript::Shake(float amount, float duration) {
    startSequence("Shake", ShakeRoutine(amount, duration));
}

eng::Sequence CameraShakeSimpleScript::ShakeRoutine(float amount, float duration) {
    isRunning = true;
    const Vec3 origin = transform().localPosition();
    int counter = 0;
    while (duration > 0.01f) {
        ++counter;
        Vec3 p = transform().localPosition();
        // Dividing by the step count damps the shake: with amount 0.25 the target lies within 0.25
        // of the origin on the first step, 0.125 on the second and about 0.083 on the third.
        const float tx = origin.x + world().random().range(-1.0f, 1.0f) * amount / static_cast<float>(counter);
        const float ty = origin.y + world().random().range(-1.0f, 1.0f) * amount / static_cast<float>(counter);
        p.x = eng::lerp(p.x, tx, 0.5f);
        p.y = eng::lerp(p.y, ty, 0.5f);
        p.z = eng::lerp(p.z, origin.z, 0.5f);
        transform().setLocalPosition(p);
        duration -= world().time().deltaTime;
        co_await eng::wait(0.1);
    }
    transform().setLocalPosition(origin);
    isRunning = false;
}

// ---- RigCameraShake ----------------------------------------------------------------------

void RigCameraShake::describe(eng::TypeBuilder<RigCameraShake>& t) {
    t.op("ShakeMe", &RigCameraShake::ShakeMe);
}

void RigCameraShake::awake() {
    Instance = this;
    virtualCamera = getComponent<eng::VirtualCamera>();
}

void RigCameraShake::onDestroy() {
    // A later instance may have taken over the pointer in its own awake, so only the current
    // holder clears it.
    if (Instance == this) Instance = nullptr;
}

void RigCameraShake::ShakeCamera(float intensity, float time) {
    if (eng::VirtualCamera* v = virtualCamera.get()) v->noiseAmplitude = intensity;
    startingIntensity = intensity;
    shakeTimer = time;
    shakeTimerTotal = time;
}

void RigCameraShake::ShakeMe() { CamShake(0.64f, 0.4f); }

void RigCameraShake::CamShake(float intensity, float time) {
    startSequence("CamShake", CamShakeRoutine(intensity, time));
}

eng::Sequence RigCameraShake::CamShakeRoutine(float intensity, float time) {
    while (time > 0.0f) {
        // The reference is looked up again each frame, so the shake outlives a virtual camera that
        // goes away while it runs.
        if (eng::VirtualCamera* v = virtualCamera.get()) v->noiseAmplitude = intensity;
        time -= world().time().deltaTime;
        co_await eng::nextFrame();
    }
    if (eng::VirtualCamera* v = virtualCamera.get()) v->noiseAmplitude = 0.0f;
}

// ---- LerpCamera ------------------------------------------------------------------------------

void LerpCamera::describe(eng::TypeBuilder<LerpCamera>& t) {
    t.field("posMascaras", &LerpCamera::posMascaras)
        .field("posSettings", &LerpCamera::posSettings)
        .field("posPartida", &LerpCamera::posPartida)
        .field("posLevel", &LerpCamera::posLevel)
        .field("tiempo", &LerpCamera::tiempo)
        .op("SoyLerHacia", &LerpCamera::SoyLerHacia);
}

void LerpCamera::SoyLerHacia(eng::GameObject* destino) {
    if (!destino) {
        log().error("LerpCamera:: SoyLerHacia needs a destination");
        return;
    }
    // Held as a Ref rather than a raw pointer, because the destination can be destroyed before the
    // glide ends.
    startSequence("Glide", Glide(eng::Ref<eng::GameObject>(destino)));
}

eng::Sequence LerpCamera::Glide(eng::Ref<eng::GameObject> destino) {
    // Start and destination are both taken in world space, so the glide is
    // right under a parent too.
    const Vec3 startPos = transform().position();
    const eng::Quat startRot = transform().rotation();
    float elapsed = 0.0f;
    // A tiempo of zero or less skips the loop, so the camera stays put and nothing is divided by
    // zero.
    while (elapsed < tiempo) {
        eng::GameObject* d = destino.get();
        // With the destination gone, the camera stays at the point it had reached.
        if (!d) co_return;
        elapsed += world().time().deltaTime;
        const float t = eng::clamp01(elapsed / tiempo);
        // The destination is read anew each frame, so a moving one is followed. The clamp makes
        // the last step land on it: with tiempo 1, an elapsed 0.5 is half-way and 1.01 counts as
        // 1.
        transform().setPosition(startPos + (d->transform().position() - startPos) * t);
        transform().setRotation(eng::slerp(startRot, d->transform().rotation(), elapsed / tiempo));
        co_await eng::endOfFrame();
    }
}
