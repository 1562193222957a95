// Screen fades: alpha over scaled time, and whether the faded group takes the
// touches or lets them through to what is beneath.

#include <gtest/gtest.h>

#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_system.h"
#include "test_world.h"
#include "ui/ui_effects.h"

namespace corvalt::test {
namespace {

// A full-screen black panel with a group and the fader, over a button-sized
// image that stands for whatever play controls lie beneath.
struct FadeScene {
    // The objects are made inside a batch because alpha and desactiva are set after their
    // components are added. Outside a batch a fader already acts during addComponent(), as the
    // test without a group shows, and would miss both values.
    explicit FadeScene(float startAlpha = 0.0f, bool desactiva = false) {
        w.input().setScreenSize({1280, 720});
        w->beginBatch();
        eng::GameObject& canvas = w.make("Canvas");
        canvas.addComponent<eng::Canvas>();
        // Made before the panel under the same canvas, so the panel is drawn over it and gets the
        // touch while its group blocks.
        beneath = &w.make("PlayControls", &canvas);
        beneath->addComponent<eng::Image>();
        panel = &w.make("FadeBackBlack", &canvas);
        panel->addComponent<eng::Image>().color = {0, 0, 0, 1};
        group = &panel->addComponent<eng::CanvasGroup>();
        group->alpha = startAlpha;
        fade = &panel->addComponent<UIEffects>();
        fade->desactiva = desactiva;
        w->endBatch();
        w.step();
    }
    // What a touch in the middle of the screen lands on.
    eng::GameObject* touched() {
        // The draw list is built anew for each call, so a change to the group counts at once,
        // without a frame in between.
        auto& ui = eng::UiSystem::of(w.world());
        const auto list = ui.drawList(w.world());
        const eng::UiItem* hit = ui.hit(list, {640, 360});
        return hit ? hit->object : nullptr;
    }
    float alpha() const { return group->alpha; }

    TestWorld w;
    eng::GameObject* beneath = nullptr;
    eng::GameObject* panel = nullptr;
    eng::CanvasGroup* group = nullptr;
    UIEffects* fade = nullptr;
};

TEST(Fades, FadeInTakesTouchesAtOnceAndReachesFullInOneSecond) {
    FadeScene s(0.0f);
    // Starts from the opposite settings, so the checks below can pass only if DoFadeIn() changes
    // them.
    s.group->blocksRaycasts = false;
    s.group->interactable = false;
    ASSERT_EQ(s.touched(), s.beneath);
    s.fade->DoFadeIn();
    EXPECT_TRUE(s.group->blocksRaycasts);
    EXPECT_TRUE(s.group->interactable);
    EXPECT_EQ(s.touched(), s.panel) << "the black panel takes the touch before it is visible";
    EXPECT_FLOAT_EQ(s.alpha(), 0.0f) << "the first frame shows the start exactly";
    // Alpha rises evenly over one second, so half a second gives 0.5; at 60 frames a second one
    // frame is worth about 0.017, which the tolerance covers.
    s.w.stepSeconds(0.5);
    EXPECT_NEAR(s.alpha(), 0.5f, 0.02f);
    s.w.stepSeconds(0.6);
    EXPECT_FLOAT_EQ(s.alpha(), 1.0f) << "the last step sets the end exactly";
}

TEST(Fades, FadeOutLetsTouchesThroughAtOnce) {
    FadeScene s(1.0f);
    ASSERT_EQ(s.touched(), s.panel);
    s.fade->DoFadeOut();
    EXPECT_EQ(s.touched(), s.beneath);
    EXPECT_FALSE(s.group->interactable);
    EXPECT_FLOAT_EQ(s.alpha(), 1.0f);
    s.w.stepSeconds(0.25);
    EXPECT_NEAR(s.alpha(), 0.75f, 0.02f);
    s.w.stepSeconds(1.0);
    EXPECT_FLOAT_EQ(s.alpha(), 0.0f);
}

TEST(Fades, ACustomFadeOfOneToOneHoldsFullAndLeavesTheGroupNonBlocking) {
    FadeScene s(0.3f);
    // The starting 0.3 gives way to 1 at once. Although this fade ends opaque, it must not block
    // touches, neither during its two seconds nor after them.
    s.fade->DoCustomFade(1, 1, 2);
    EXPECT_FALSE(s.group->blocksRaycasts);
    EXPECT_EQ(s.touched(), s.beneath);
    for (int i = 0; i < 4; ++i) {
        s.w.stepSeconds(0.5);
        EXPECT_FLOAT_EQ(s.alpha(), 1.0f);
    }
    EXPECT_FALSE(s.group->blocksRaycasts);
}

TEST(Fades, ACustomFadeStopsTheFadesBeforeIt) {
    FadeScene s(0.0f);
    s.fade->DoFadeIn();
    // The fade in is at 0.3 here. Left running, it would reach 0.9 during the next 0.6 s and end
    // at 1 in the second after that.
    s.w.stepSeconds(0.3);
    s.fade->DoCustomFade(0.5f, 0.0f, 0.5f);
    s.w.stepSeconds(0.6);
    EXPECT_FLOAT_EQ(s.alpha(), 0.0f) << "the fade in no longer writes";
    s.w.stepSeconds(1.0);
    EXPECT_FLOAT_EQ(s.alpha(), 0.0f);
}

TEST(Fades, TotalBlackDuringAFadeOutStaysOpaqueAndTheFadeDoesNotResume) {
    FadeScene s(1.0f);
    s.fade->DoFadeOut();
    s.w.stepSeconds(0.4);
    // Kept from the middle of the fade, to compare with the value after TotalBlack().
    const bool blocking = s.group->blocksRaycasts;
    s.fade->TotalBlack();
    EXPECT_FLOAT_EQ(s.alpha(), 1.0f);
    EXPECT_EQ(s.group->blocksRaycasts, blocking) << "touch settings unchanged";
    // The fade out had 0.6 s left, so this wait would show it if it were still writing.
    s.w.stepSeconds(1.5);
    EXPECT_FLOAT_EQ(s.alpha(), 1.0f);
}

TEST(Fades, AFadeOfNoTimeSetsTheEndAtOnce) {
    FadeScene s(0.2f);
    // No frame is stepped before the check, so the end value has to be written within the call
    // itself.
    s.fade->DoCustomFade(0.2f, 0.9f, 0.0f);
    EXPECT_FLOAT_EQ(s.alpha(), 0.9f);
}

TEST(Fades, FadesInAndOutDoNotStopEachOtherTheLaterStartedWritesLast) {
    FadeScene s(0.0f);
    s.fade->DoFadeIn();
    s.w.stepSeconds(0.5);
    s.fade->DoFadeOut();  // both run; the out was started later, so it writes last each frame
    s.w.stepSeconds(0.1);
    EXPECT_NEAR(s.alpha(), 0.9f, 0.03f) << "the fade out's value, not the fade in's 0.6";
    // The fade out is now 0.6 s old and stands near 0.4, while the fade in has passed its full
    // second.
    s.w.stepSeconds(0.5);
    // The fade in has ended (set 1), the fade out still runs on.
    EXPECT_LT(s.alpha(), 0.5f);
    s.w.stepSeconds(0.5);
    EXPECT_FLOAT_EQ(s.alpha(), 0.0f);
}

TEST(Fades, WhilePausedAFadeWaitsButItsTouchSwitchDoesNot) {
    FadeScene s(0.0f);
    s.group->blocksRaycasts = false;
    s.w->setTimeScale(0.0f);
    s.fade->DoFadeIn();
    EXPECT_EQ(s.touched(), s.panel) << "blocking at once, paused or not";
    // Twice the length of the fade, yet with a time scale of 0 none of it counts towards the fade.
    s.w.stepSeconds(2.0);
    EXPECT_FLOAT_EQ(s.alpha(), 0.0f) << "scaled time stands still";
    s.w->setTimeScale(1.0f);
    s.w.stepSeconds(0.5);
    EXPECT_NEAR(s.alpha(), 0.5f, 0.03f);
    s.w.stepSeconds(0.6);
    EXPECT_FLOAT_EQ(s.alpha(), 1.0f);
}

TEST(Fades, AGroupMarkedToStartHiddenIsHiddenAndLetsTouchesThrough) {
    FadeScene s(1.0f, /*desactiva=*/true);
    EXPECT_FLOAT_EQ(s.alpha(), 0.0f);
    EXPECT_FALSE(s.group->blocksRaycasts);
    EXPECT_FALSE(s.group->interactable);
    EXPECT_FALSE(s.fade->degrada);
    EXPECT_EQ(s.touched(), s.beneath);
}

TEST(Fades, AManualStepRaisesAlphaByATenthUpToFull) {
    FadeScene s(0.0f);
    for (int i = 0; i < 3; ++i) s.fade->CreaFadeMan();
    EXPECT_NEAR(s.alpha(), 0.3f, 1e-5f);
    // Twenty more steps would add up to 2.3, so this shows the upper limit of 1.
    for (int i = 0; i < 20; ++i) s.fade->CreaFadeMan();
    EXPECT_FLOAT_EQ(s.alpha(), 1.0f);
}

TEST(Fades, WithoutAGroupTheFaderSaysSoAndDoesNothing) {
    TestWorld w;
    eng::GameObject& o = w.make("Loose");
    auto& fade = o.addComponent<UIEffects>();
    // Logged while the component is being added, before any frame has run.
    EXPECT_TRUE(w.logged().contains("UIEffects:: 'Loose' has no CanvasGroup; its fades change nothing."));
    fade.DoFadeIn();
    w.stepSeconds(1.2);
    fade.TotalBlack();
    EXPECT_FLOAT_EQ(fade.alpha(), 0.0f);
}

TEST(Fades, LevelFilesWireTheFadesByName) {
    FadeScene s(0.0f);
    std::string error;
    // The method is looked up by its text name, so renaming it in C++ alone would break level
    // files that call it; a failed call explains itself in error.
    ASSERT_TRUE(s.w.registry().invoke(*s.fade, "DoFadeIn", {}, &error)) << error;
    s.w.stepSeconds(1.1);
    EXPECT_FLOAT_EQ(s.alpha(), 1.0f);
    ASSERT_TRUE(s.w.registry().invoke(*s.fade, "DoFadeOut", {}, &error)) << error;
    EXPECT_FALSE(s.group->blocksRaycasts);
}

}  // namespace
}  // namespace corvalt::test
