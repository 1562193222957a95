/*
 * Steps a small world through simulated time and checks the tweens and the camera brain running in
 * it. Tweens are started through the world's Tweens object and either feed a callback or move an
 * object; the tests capture values and completion counts by reference and read them between steps.
 * The camera tests place virtual cameras, step the world so the brain picks one, and then read the
 * main camera's transform and lens. Nothing moves until the world is stepped, so each check
 * follows the step it depends on.
 */
#include <gtest/gtest.h>

#include "anim_fixture.h"
#include "engine/anim/camera_rig.h"
#include "engine/anim/tween.h"
#include "engine/render/components.h"

using namespace corvalt::test;
using eng::Tweens;
using eng::Vec3;

TEST(Tween, ValueReachesItsEndAndCompletesOnce) {
    AnimWorld w;
    // Starts outside the tween's range of 0 to 10, so a callback that never ran can't look like a
    // result.
    float v = -1;
    int done = 0;
    eng::TweenOptions o;
    o.duration = 0.5f;
    o.onComplete = [&] { ++done; };
    auto h = Tweens::of(w.world()).value(0, 10, o, [&](float x) { v = x; });
    w.stepSeconds(0.25);
    EXPECT_NEAR(v, 5, 0.2f);
    EXPECT_TRUE(h.active());
    w.stepSeconds(0.5);
    // 0.75 s have passed for a 0.5 s tween. The last callback must deliver exactly the end value,
    // not the 15 that unclamped time would give.
    EXPECT_FLOAT_EQ(v, 10);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(h.active());
    // More time after the end must not run onComplete again.
    w.stepSeconds(1);
    EXPECT_EQ(done, 1);
}

TEST(Tween, EaseDelayPauseAndResume) {
    AnimWorld w;
    float v = 0;
    eng::TweenOptions o;
    o.duration = 1;
    o.delay = 0.5f;
    o.ease = eng::Ease::EaseInQuad;
    auto h = Tweens::of(w.world()).value(0, 1, o, [&](float x) { v = x; });
    w.stepSeconds(0.5);
    EXPECT_NEAR(v, 0, 1e-4f) << "still in its delay";
    w.stepSeconds(0.5);
    // The delay used up the first 0.5 s, so the tween is half-way and the quadratic ease gives 0.5
    // * 0.5 = 0.25.
    EXPECT_NEAR(v, 0.25f, 0.02f);
    h.pause();
    // Longer than the 0.5 s still to run, so v would reach 1 if paused time counted.
    w.stepSeconds(1);
    EXPECT_NEAR(v, 0.25f, 0.02f);
    h.resume();
    w.stepSeconds(0.6);
    EXPECT_FLOAT_EQ(v, 1);
}

TEST(Tween, ScaledTimeStopsAtTimeScaleZero) {
    AnimWorld w;
    float v = 0;
    float u = 0;
    eng::TweenOptions scaled;
    scaled.duration = 1;
    // Copied from the scaled options so that the two tweens differ in the one flag only.
    eng::TweenOptions unscaled = scaled;
    unscaled.ignoreTimeScale = true;
    Tweens::of(w.world()).value(0, 1, scaled, [&](float x) { v = x; });
    Tweens::of(w.world()).value(0, 1, unscaled, [&](float x) { u = x; });
    // Set before the first step, so the scaled tween gets no time at all and v can be compared
    // exactly.
    w->setTimeScale(0);
    w.stepSeconds(0.5);
    EXPECT_FLOAT_EQ(v, 0);
    EXPECT_NEAR(u, 0.5f, 0.02f);
}

TEST(Tween, MovesAnObjectAlongANamedPathAndDiesWithIt) {
    AnimWorld w;
    auto& pathObj = w.make("Paths");
    auto& path = pathObj.addComponent<eng::TweenPath>();
    path.pathName = "Tubo1A";
    path.nodes = {{0, 0, 0}, {0, 2, 0}, {4, 2, 0}};
    auto& mover = w.make("Rata");
    mover.transform().setPosition({0, 0, 0});
    int done = 0;
    eng::TweenOptions o;
    o.duration = 1;
    o.onComplete = [&] { ++done; };
    auto& tw = Tweens::of(w.world());
    tw.moveAlongPath(mover, "tubo1a", o);  // names are matched without case
    EXPECT_EQ(tw.count(mover), 1u);
    w.stepSeconds(0.5);
    const Vec3 mid = mover.transform().position();
    EXPECT_GT(mid.y, 0.5f);
    // Pauses by object, without needing the handle that moveAlongPath returned.
    tw.pause(mover);
    w.stepSeconds(1);
    EXPECT_EQ(mover.transform().position(), mid);
    tw.resume(mover);
    // Half of the 1 s duration is left, and 0.6 s runs past it to the last node.
    w.stepSeconds(0.6);
    EXPECT_NEAR(glm::distance(mover.transform().position(), Vec3(4, 2, 0)), 0, 1e-4f);
    EXPECT_EQ(done, 1);

    // Through the nodes exactly: at t = 0 and 1 and at the middle node.
    EXPECT_NEAR(glm::distance(Tweens::pointOnPath(path.nodes, 0.5f), Vec3(0, 2, 0)), 0, 1e-5f);

    // A destroyed object takes its tweens with it, without completing them.
    auto& doomed = w.make("Doomed");
    // Shares the options, and so the counter, with the finished path tween: done would become 2 if
    // this one completed.
    tw.moveTo(doomed, {5, 0, 0}, o);
    w.step();
    w->destroy(doomed);
    // Twice the tween's duration, enough for it to have ended had it outlived its object.
    w.stepSeconds(2);
    EXPECT_EQ(done, 1);
    // A missing path gives an inactive handle and a log line, and starts nothing.
    EXPECT_EQ(tw.moveAlongPath(mover, "Nowhere", o).active(), false);
    EXPECT_TRUE(w.logged().contains("Tweens: no path named 'Nowhere' to move 'Rata' along"));
}

TEST(Tween, LoopsNeverComplete) {
    AnimWorld w;
    float v = 0;
    int done = 0;
    eng::TweenOptions o;
    o.duration = 1;
    o.loop = eng::TweenLoop::PingPong;
    o.onComplete = [&] { ++done; };
    Tweens::of(w.world()).value(0, 1, o, [&](float x) { v = x; });
    w.stepSeconds(1.5);
    // One second out and half a second back leaves v at 0.5.
    EXPECT_NEAR(v, 0.5f, 0.03f);
    w.stepSeconds(0.45);
    // 1.95 s in total puts the way back at about 0.05. Reaching an end of the range does not count
    // as completing.
    EXPECT_LT(v, 0.1f);
    EXPECT_EQ(done, 0);
}

TEST(CameraRig, TheBrainFollowsTheHighestPriorityAndBlends) {
    AnimWorld w;
    auto& mainCam = w.make("Main Camera");
    auto& lens = mainCam.addComponent<eng::Camera>();
    auto& brain = mainCam.addComponent<eng::CameraBrain>();
    brain.defaultBlend = 1;
    // A linear blend of 1 s makes the expected values plain: half-way through, x is 5 and the
    // field of view is (40 + 60) / 2 = 50.
    brain.blendStyle = eng::CameraBlend::Linear;
    auto& a = w.make("CamA");
    a.transform().setPosition({0, 0, 0});
    auto& va = a.addComponent<eng::VirtualCamera>();
    va.fieldOfView = 40;
    w.step();
    EXPECT_EQ(brain.liveCamera(), &va);
    EXPECT_EQ(mainCam.transform().position(), Vec3(0, 0, 0)) << "the first camera is a cut";
    EXPECT_FLOAT_EQ(brain.fieldOfView(), 40);

    auto& b = w.make("CamB");
    b.transform().setPosition({10, 0, 0});
    auto& vb = b.addComponent<eng::VirtualCamera>();
    // CamA keeps the default priority, which must stay below 20 for B to take over.
    vb.priority = 20;
    vb.fieldOfView = 60;
    w.step();
    EXPECT_EQ(brain.liveCamera(), &vb);
    EXPECT_TRUE(brain.isBlending());
    w.stepSeconds(0.5);
    EXPECT_NEAR(mainCam.transform().position().x, 5, 0.3f);
    EXPECT_NEAR(brain.fieldOfView(), 50, 1.5f);
    EXPECT_FLOAT_EQ(lens.fieldOfView, brain.fieldOfView()) << "the brain drives the camera's lens";
    w.stepSeconds(0.6);
    EXPECT_FALSE(brain.isBlending());
    EXPECT_NEAR(mainCam.transform().position().x, 10, 1e-4f);

    // Switching B off hands back to A.
    b.setActive(false);
    w.step();
    EXPECT_EQ(brain.liveCamera(), &va);
    // A disabled brain leaves the camera alone.
    brain.setEnabled(false);
    // Had the brain still been running, its next step would overwrite this position.
    mainCam.transform().setPosition({3, 3, 3});
    w.step(5);
    EXPECT_EQ(mainCam.transform().position(), Vec3(3, 3, 3));
}

TEST(CameraRig, NoiseShakesWithinItsAmplitude) {
    AnimWorld w;
    auto& mainCam = w.make("Main Camera");
    auto& brain = mainCam.addComponent<eng::CameraBrain>();
    auto& cam = w.make("Cam");
    auto& v = cam.addComponent<eng::VirtualCamera>();
    w.step(3);
    EXPECT_EQ(brain.noisePosition(), Vec3(0));
    EXPECT_EQ(mainCam.transform().position(), Vec3(0));
    v.noiseAmplitude = 0.64f;
    float maxOffset = 0;
    for (int i = 0; i < 60; ++i) {
        w.step();
        EXPECT_FLOAT_EQ(brain.noiseAmplitude(), 0.64f);
        // The virtual camera stays at the origin, so the main camera's distance from it is the
        // shake itself. The maximum over many frames is kept because a single sample may lie near
        // zero.
        maxOffset = std::max(maxOffset, glm::length(mainCam.transform().position()));
    }
    EXPECT_GT(maxOffset, 0.001f);
    // The range vector scaled by the amplitude bounds the offset, with its length as the worst
    // case when the axes peak together.
    EXPECT_LE(maxOffset, 0.64f * glm::length(v.noisePositionRange) + 1e-4f);
    v.noiseAmplitude = 0;
    w.step();
    // An exact return to the origin shows that the shake is not accumulated in the camera's
    // position.
    EXPECT_EQ(mainCam.transform().position(), Vec3(0));
}
