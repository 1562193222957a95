#pragma once
// Four small camera movers, all on local positions and run as per-frame
// timed sequences:
//   CameraShake              the first-person rig's shake (driven by the camera director)
//   CameraShakeSimpleScript  a damped shake for the weapons
//   RigCameraShake           drives the noise amplitude of a virtual camera of the camera rig
//   LerpCamera               the menu camera's glide between fixed spots

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/level/registry.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

namespace eng {
class VirtualCamera;
}

class CameraShake : public eng::Component {
public:
    static void describe(eng::TypeBuilder<CameraShake>& t);

    void awake() override;
    // Records the rest position.
    void onEnable() override;

    // A random walk: each frame x and y step by up to half the magnitude,
    // the offsets adding up; the position comes back at the end.
    void Shake(float duration, float magnitude);
    // Jitter inside a sphere of `shakeAmount` around the rest position, which
    // it records again; `magnitude` is not used.
    void ShakeJump(float duration, float magnitude);

    eng::Transform* camTransform = nullptr;
    float shakeAmount = 0.7f;
    eng::Vec3 originalPos{0, 0, 0};
    float shakeDuration = 0.0f;
    float decreaseFactor = 1.0f;

private:
    eng::Sequence ShakeRoutine(float duration, float magnitude);
    eng::Sequence ShakeJumpRoutine(float duration, float magnitude);
};

class CameraShakeSimpleScript : public eng::Component {
public:
    static void describe(eng::TypeBuilder<CameraShakeSimpleScript>& t);

    void ShakeCamera();
    void ShakeCaller(float amount, float duration);
    // A damped shake: each 0.1 s step moves x and y half-way to a random
    // target whose spread shrinks with the step count. The remaining time
    // drops by one frame time per step.
    void Shake(float amount, float duration);

    bool isRunning = false;

private:
    eng::Sequence ShakeRoutine(float amount, float duration);
};

class RigCameraShake : public eng::Component {
public:
    static void describe(eng::TypeBuilder<RigCameraShake>& t);
    inline static RigCameraShake* Instance = nullptr;

    void awake() override;
    void onDestroy() override;

    void ShakeCamera(float intensity, float time);
    void ShakeMe();
    // Holds the amplitude at `intensity` for `time` seconds, then drops it to 0.
    void CamShake(float intensity, float time);

    eng::Ref<eng::VirtualCamera> virtualCamera;
    float shakeTimer = 0.0f;
    float shakeTimerTotal = 0.0f;
    float startingIntensity = 0.0f;

private:
    eng::Sequence CamShakeRoutine(float intensity, float time);
};

class LerpCamera : public eng::Component {
public:
    static void describe(eng::TypeBuilder<LerpCamera>& t);

    void SoyLerHacia(eng::GameObject* destino);

    eng::Ref<eng::GameObject> posMascaras;
    eng::Ref<eng::GameObject> posSettings;
    eng::Ref<eng::GameObject> posPartida;
    eng::Ref<eng::GameObject> posLevel;
    float tiempo = 1.0f;

private:
    eng::Sequence Glide(eng::Ref<eng::GameObject> destino);
};
