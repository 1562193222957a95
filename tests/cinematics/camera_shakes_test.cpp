// The four camera movers: the rig's random-walk and jump shakes, the damped
// weapon shake, the camera-rig noise shake and the menu camera's glide.

#include <gtest/gtest.h>

#include "cinematics/camera_shakes.h"
#include "engine/anim/camera_rig.h"
#include "spine_fixture.h"

namespace corvalt::test {
namespace {

using eng::Vec3;

// Exercises camera movers by starting a motion with a direct call, stepping a simulated world and
// comparing the object's position, or the virtual camera's noise amplitude, with what it was at
// rest. The CameraShake tests share this fixture, which places the camera at (1, 2, 3) before
// adding the component, because enabling records the rest position that a shake returns to. The
// other tests build their own world in the body. Within the fixture, w must stay declared ahead of
// cam, whose initializer calls it.
struct ShakeScene {
    SpineWorld w;
    eng::GameObject& cam = w.make("Cam");
    CameraShake* shake = nullptr;
    ShakeScene() {
        cam.transform().setLocalPosition({1, 2, 3});
        shake = &cam.addComponent<CameraShake>();
    }
    Vec3 pos() const { return cam.transform().localPosition(); }
};

TEST(CameraShake, TheJumpShakeJittersAtItsOwnAmountWhateverTheMagnitude) {
    ShakeScene s;
    s.shake->ShakeJump(2.5f, 0.025f);
    float furthest = 0;
    // At 60 steps a second, 140 steps take 2.33 s, inside the 2.5 s shake; the 0.2 s stepped after
    // the loop carries it just past the end.
    for (int i = 0; i < 140; ++i) {
        s.w.step();
        const float d = glm::length(s.pos() - Vec3(1, 2, 3));
        furthest = std::max(furthest, d);
        EXPECT_LE(d, 0.7f + 1e-4f);
    }
    // The upper limit alone would also pass for a jitter scaled by the 0.025 argument, so the
    // largest offset seen must be well above that.
    EXPECT_GT(furthest, 0.3f) << "0.7, not 0.025";
    s.w.stepSeconds(0.2);
    EXPECT_EQ(s.pos(), Vec3(1, 2, 3));
}

TEST(CameraShake, EnablingRecordsTheRestAndAJumpShakeRecordsItAgain) {
    ShakeScene s;
    EXPECT_EQ(s.shake->originalPos, Vec3(1, 2, 3));
    s.shake->setEnabled(false);
    s.cam.transform().setLocalPosition({4, 5, 6});
    s.shake->setEnabled(true);
    EXPECT_EQ(s.shake->originalPos, Vec3(4, 5, 6));
    // Moved while the component stays enabled, so only the ShakeJump call can account for the new
    // rest position.
    s.cam.transform().setLocalPosition({7, 8, 9});
    s.shake->ShakeJump(0.1f, 1.0f);
    EXPECT_EQ(s.shake->originalPos, Vec3(7, 8, 9));
    s.w.stepSeconds(0.3);
    EXPECT_EQ(s.pos(), Vec3(7, 8, 9));
}

TEST(CameraShake, TheRandomWalkKeepsDepthAndComesBack) {
    ShakeScene s;
    s.shake->Shake(0.5f, 0.2f);
    bool moved = false;
    for (int i = 0; i < 25; ++i) {
        s.w.step();
        EXPECT_FLOAT_EQ(s.pos().z, 3.0f);
        // Accumulated over the loop, since a single random step may land on or near the rest.
        moved = moved || s.pos() != Vec3(1, 2, 3);
    }
    EXPECT_TRUE(moved);
    s.w.stepSeconds(0.3);
    EXPECT_EQ(s.pos(), Vec3(1, 2, 3));
}

TEST(CameraShakeSimpleScript, ATinyDurationRestoresAtOnce) {
    SpineWorld w;
    eng::GameObject& o = w.make("Gun");
    o.transform().setLocalPosition({0, 1, 0});
    auto& s = o.addComponent<CameraShakeSimpleScript>();
    // No world step follows, so the restore has to happen inside the call itself.
    s.ShakeCaller(5.0f, 0.01f);
    EXPECT_FALSE(s.isRunning);
    EXPECT_EQ(o.transform().localPosition(), Vec3(0, 1, 0));
}

TEST(CameraShakeSimpleScript, TheDampedShakeStepsEveryTenthAndReturns) {
    SpineWorld w;
    eng::GameObject& o = w.make("Gun");
    o.transform().setLocalPosition({0, 1, 0});
    auto& s = o.addComponent<CameraShakeSimpleScript>();
    w.step();
    s.ShakeCamera();  // amount 0.25 for 0.1 s, less a frame time a step: six steps
    EXPECT_TRUE(s.isRunning);
    EXPECT_NE(o.transform().localPosition(), Vec3(0, 1, 0));
    // The bound works out at 0.1875.
    EXPECT_LE(glm::length(o.transform().localPosition() - Vec3(0, 1, 0)), 0.25f * 0.5f * 1.5f);
    // Six steps a tenth of a second apart last about 0.6 s: still running at 0.45 s, finished by
    // 0.70 s.
    w.stepSeconds(0.45);
    EXPECT_TRUE(s.isRunning);
    w.stepSeconds(0.25);
    EXPECT_FALSE(s.isRunning);
    EXPECT_EQ(o.transform().localPosition(), Vec3(0, 1, 0));
}

TEST(RigCameraShake, HoldsTheNoiseAmplitudeForItsTimeThenDropsIt) {
    SpineWorld w;
    eng::GameObject& o = w.make("VCam");
    auto& v = o.addComponent<eng::VirtualCamera>();
    auto& r = o.addComponent<RigCameraShake>();
    EXPECT_EQ(RigCameraShake::Instance, &r);
    r.ShakeMe();
    EXPECT_FLOAT_EQ(v.noiseAmplitude, 0.64f);
    w.stepSeconds(0.3);
    EXPECT_FLOAT_EQ(v.noiseAmplitude, 0.64f);
    // Together the two waits bracket the hold time between 0.3 and 0.5 s.
    w.stepSeconds(0.2);
    EXPECT_FLOAT_EQ(v.noiseAmplitude, 0.0f);
    r.ShakeCamera(0.3f, 2.0f);
    EXPECT_FLOAT_EQ(v.noiseAmplitude, 0.3f);
    EXPECT_FLOAT_EQ(r.shakeTimerTotal, 2.0f);
}

TEST(LerpCamera, GlidesToTheSpotInItsTimeWithoutOvershoot) {
    // Under a moved and turned parent, local and world coordinates differ, so a glide that mixed
    // them would miss the spot.
    for (bool parented : {false, true}) {
        SCOPED_TRACE(parented);
        SpineWorld w;
        eng::GameObject& holder = w.make("Holder");
        holder.transform().setPosition({10, 0, 0});
        holder.transform().setRotation(eng::fromEuler({0, 90, 0}));
        eng::GameObject& cam = w.make("MenuCam", parented ? &holder : nullptr);
        cam.transform().setPosition({0, 1, 0});
        eng::GameObject& spot = w.make("Settings");
        spot.transform().setPosition({0, 1, 6});
        spot.transform().setRotation(eng::fromEuler({0, 90, 0}));
        auto& lerp = cam.addComponent<LerpCamera>();
        lerp.tiempo = 1.0f;
        lerp.SoyLerHacia(&spot);
        float last = 0;
        // At 60 steps a second this runs about 1.17 s, so the last steps also check that the
        // camera stays put after its 1 s glide.
        for (int i = 0; i < 70; ++i) {
            w.step();
            const float z = cam.transform().position().z;
            EXPECT_GE(z + 1e-4f, last);
            EXPECT_LE(z, 6.0f + 1e-4f);
            last = z;
        }
        EXPECT_NEAR(glm::length(cam.transform().position() - Vec3(0, 1, 6)), 0.0f, 1e-4f);
        EXPECT_NEAR(eng::angleBetween(cam.transform().rotation(), spot.transform().rotation()), 0.0f, 0.01f);
    }
}

}  // namespace
}  // namespace corvalt::test
