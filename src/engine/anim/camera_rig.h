#pragma once
// The camera rig: virtual cameras are poses a cinematic (or a shake) can
// ask for; the CameraBrain on the main camera follows the live one, the
// active virtual camera of highest priority (the most recently enabled on a
// tie), and blends over `defaultBlend` seconds when the live one changes.
// The brain writes its own object's transform (the renderer reads the main
// camera's transform) and, when the object has a Camera, its field of view;
// it also keeps the blended pose and the noise that shakes the view. Noise is smooth and deterministic: a sum of sines
// per axis, scaled by the live camera's noiseAmplitude (its amplitude gain,
// 0 for none) and sped up by its noiseFrequency (frequency gain).

#include "engine/core/math.h"
#include "engine/level/registry.h"
#include "engine/scene/component.h"

namespace eng {

class VirtualCamera : public Component {
public:
    static void describe(TypeBuilder<VirtualCamera>& t);
    void onEnable() override;
    void onDisable() override;

    int priority = 10;
    float fieldOfView = 60;
    Ref<GameObject> lookAt;  // when set, the pose turns to face it
    float noiseAmplitude = 0;
    float noiseFrequency = 1;
    Vec3 noisePositionRange{0.02f, 0.02f, 0.02f};  // metres at amplitude 1
    Vec3 noiseRotationRange{1.0f, 1.0f, 0.5f};     // degrees at amplitude 1 (pitch, yaw, roll)

    Vec3 position() const;
    Quat rotation() const;
    std::uint64_t activation() const { return activation_; }

    void SetPriority(int p) { priority = p; }
    void SetNoiseAmplitude(float a) { noiseAmplitude = a; }
    void SetNoiseFrequency(float f) { noiseFrequency = f; }

private:
    std::uint64_t activation_ = 0;
};

enum class CameraBlend { Cut, EaseInOut, Linear };

class CameraBrain : public Component {
public:
    static void describe(TypeBuilder<CameraBrain>& t);
    void onEnable() override;
    void onDisable() override;

    float defaultBlend = 2;
    CameraBlend blendStyle = CameraBlend::EaseInOut;
    bool unscaledTime = false;

    // ---- state, after each animate phase ----
    VirtualCamera* liveCamera() const { return live_.get(); }
    bool isBlending() const { return blendLeft_ > 0; }
    float blendProgress() const;  // 0..1; 1 when not blending
    const Vec3& position() const { return position_; }  // without noise
    const Quat& rotation() const { return rotation_; }
    float fieldOfView() const { return fov_; }
    float noiseAmplitude() const { return amplitude_; }
    const Vec3& noisePosition() const { return noisePos_; }   // metres, camera space
    const Vec3& noiseRotation() const { return noiseRot_; }   // Euler degrees

    void advance(float dt);

    void SetEnabled(bool on) { setEnabled(on); }

private:
    struct Pose {
        Vec3 position{0, 0, 0};
        Quat rotation{1, 0, 0, 0};
        float fov = 60;
    };
    VirtualCamera* choose() const;
    Ref<VirtualCamera> live_;
    Ref<VirtualCamera> from_;
    Pose fromPose_;
    float blendLeft_ = 0;
    float blendTotal_ = 0;
    Vec3 position_{0, 0, 0};
    Quat rotation_{1, 0, 0, 0};
    float fov_ = 60;
    float amplitude_ = 0;
    double noiseTime_ = 0;
    Vec3 noisePos_{0, 0, 0};
    Vec3 noiseRot_{0, 0, 0};
    bool fresh_ = true;
};

}  // namespace eng
