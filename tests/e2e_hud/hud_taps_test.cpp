// The HUD's buttons played from a scripted phone input over Playground: the
// crouch button crouches, and the interact button, tapped while the reticle
// is on the sky, takes nothing.

#include <gtest/gtest.h>

#include <string>

#include "engine/input/script.h"
#include "engine/ui/selectable.h"
#include "interaction/interaction_manager.h"
#include "player/control_player.h"
#include "spine_fixture.h"
#include "ui/kel_hud.h"

namespace corvalt::test {
namespace {

TEST(HudTaps, CrouchButtonCrouchesAndInteractAtNothingTakesNothing) {
    SpineWorld w;
    // Collects what goes wrong while the script loads; checked before any frame runs, so a bad
    // script fails here and not later as a missed tap.
    eng::Problems problems;
    auto script = eng::InputScript::load(std::string(CORVALT_SOURCE_ROOT) + "/tests/e2e_hud/hud_taps.txt", problems);
    ASSERT_TRUE(problems.empty());
    w->addSystem<eng::ScriptPlayer>(std::move(script));
    ASSERT_TRUE(w.load("Playground"));
    ControlPlayer* cp = w->find("ControlPlayer")->getComponent<ControlPlayer>();
    ASSERT_NE(cp, nullptr);
    ASSERT_NE(KelHud::Instance, nullptr);
    eng::GameObject* interact = KelHud::Instance->gameObject().findDeep("InteractHint");
    ASSERT_NE(interact, nullptr);
    int taps = 0;
    // Counted separately because an empty hand alone would also pass if the tap had missed the
    // button.
    interact->getComponent<eng::Button>()->onClick.addListener([&] { ++taps; });

    // Takes a moment on the world's clock, not a duration: runTo(4.0) after runTo(2.9) steps only
    // about 1.1 s. The 1e-6 stops a sum that rounds just short from costing an extra frame.
    auto runTo = [&](double seconds) {
        while (w->time().unscaledTime + 1e-6 < seconds) w.step();
    };
    // These moments must stay in step with the tap times in hud_taps.txt.
    runTo(2.9);
    EXPECT_FALSE(cp->isCrouching);
    runTo(4.0);
    EXPECT_EQ(taps, 1) << "the tap reached the interact button";
    ASSERT_NE(InteractionManagerScript::Instance, nullptr);
    EXPECT_EQ(InteractionManagerScript::Instance->getHeldObject(), nullptr) << "nothing under the reticle";
    runTo(6.0);
    EXPECT_TRUE(cp->isCrouching) << "the HUD's crouch button";
    for (const eng::LogLine& l : w.logged().lines()) EXPECT_NE(l.level, eng::LogLevel::Error) << l.text;
}

}  // namespace
}  // namespace corvalt::test
