// The pause screen opened and closed by taps over the real sewer
// (tests/e2e_play/pause.txt): the HUD's menu button opens it and pauses the
// game, its translated title reads, and its Resume button closes it and
// hands the game back; the gamepad's start button and Escape close it too.

#include <gtest/gtest.h>

#include <string>

#include "app/scene_start.h"
#include "engine/input/script.h"
#include "engine/ui/graphic.h"
#include "interaction/interaction_manager.h"
#include "test_world.h"
#include "ui/kel_menu.h"

namespace corvalt::test {
namespace {

TEST(PauseScreen, ATapOpensItAndATapOnResumeClosesIt) {
    TestWorld w;
    eng::Problems problems;
    auto script =
        eng::InputScript::load(std::string(CORVALT_SOURCE_ROOT) + "/tests/e2e_play/pause.txt", problems);
    ASSERT_TRUE(problems.empty()) << problems.text();
    w->addSystem<eng::ScriptPlayer>(std::move(script));
    ASSERT_TRUE(w.services().localisation.setLanguage("Spanish"));
    app::startScene(w.world(), "2StSewer");
    auto runTo = [&](double seconds) {
        while (w->time().unscaledTime + 1e-6 < seconds) w.step();
    };
    auto open = [&] { return KelMenu::Instance && KelMenu::Instance->menuActive; };
    auto state = [&] { return InteractionManagerScript::Instance->state(); };

    runTo(12.9);
    ASSERT_FALSE(open());
    ASSERT_EQ(state(), eInteractionState::FREE) << "the night has let the player go";
    runTo(13.5);
    ASSERT_TRUE(open()) << "the HUD's menu button";
    EXPECT_EQ(w->time().timeScale, 0.0f) << "the game is paused";
    EXPECT_EQ(state(), eInteractionState::IN_MENU);
    eng::GameObject* title = w->find("MenuPausa/MenuCanvas/Title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getComponent<eng::Text>()->text, "Pausa");
    EXPECT_EQ(w->find("MenuPausa/MenuCanvas/Buttons/Resume/Label")->getComponent<eng::Text>()->text, "Continuar");

    runTo(14.5);
    EXPECT_FALSE(open()) << "Resume closed it";
    EXPECT_EQ(w->time().timeScale, 1.0f);
    EXPECT_EQ(state(), eInteractionState::FREE);

    runTo(15.5);
    ASSERT_TRUE(open());
    runTo(16.5);
    EXPECT_FALSE(open()) << "the gamepad's start button";
    runTo(17.5);
    ASSERT_TRUE(open());
    runTo(18.5);
    EXPECT_FALSE(open()) << "Escape";
    EXPECT_EQ(state(), eInteractionState::FREE);
}

}  // namespace
}  // namespace corvalt::test
