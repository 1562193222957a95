// The sewer played with fingers only (tests/e2e_play/touch_walk.txt: touch
// and drag lines, no stick line, no key): the HUD's on-screen stick walks
// the player from the start into the tunnel while a second finger on the
// right half turns the view at the same time.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "app/scene_start.h"
#include "engine/input/script.h"
#include "engine/render/components.h"
#include "test_world.h"

namespace corvalt::test {
namespace {

TEST(TouchWalk, TheStickWalksIntoTheTunnelWhileTheOtherFingerLooks) {
    TestWorld w;
    eng::Problems problems;
    auto script =
        eng::InputScript::load(std::string(CORVALT_SOURCE_ROOT) + "/tests/e2e_play/touch_walk.txt", problems);
    ASSERT_TRUE(problems.empty()) << problems.text();
    w->addSystem<eng::ScriptPlayer>(std::move(script));
    app::startScene(w.world(), "2StSewer");
    auto runTo = [&](double seconds, auto&& each) {
        while (w->time().unscaledTime + 1e-6 < seconds) {
            w.step();
            each();
        }
    };
    auto player = [&] { return w->find("ControlPlayer")->transform().position(); };
    auto lookUp = [&] { return eng::Camera::main(w.world())->transform().forward().y; };

    runTo(13.0, [] {});
    const eng::Vec3 start = player();
    EXPECT_LT(start.z, 0.0f) << "still in the chamber when the thumb comes down";
    const float level = lookUp();
    float highest = level;
    float stickMost = 0;
    runTo(21.0, [&] {
        highest = std::max(highest, lookUp());
        stickMost = std::max(stickMost, w.input().touch().stickAxis("Vertical"));
    });
    EXPECT_GT(stickMost, 0.9f) << "the thumb pushed the HUD's stick all the way";
    EXPECT_GT(highest, level + 0.05f) << "the other finger turned the view up meanwhile";
    const eng::Vec3 end = player();
    EXPECT_GT(end.z, 8.0f) << "walked out of the chamber";
    EXPECT_LT(end.z, 46.0f);
    EXPECT_LT(std::abs(end.x), 2.0f) << "into the tunnel";
    runTo(22.0, [] {});
    EXPECT_EQ(w.input().touch().stickAxis("Vertical"), 0.0f) << "the lifted thumb lets the stick go";
}

}  // namespace
}  // namespace corvalt::test
