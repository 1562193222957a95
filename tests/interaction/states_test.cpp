// Free play, the pause menu and scripted moments; the look-sensitivity memory.

#include <gtest/gtest.h>

#include "engine/prefs/preferences.h"
#include "interaction_scene.h"

namespace corvalt::test {
namespace {

using S = eInteractionState;

// The hud->states list at the end records the state notifications the HUD received, in order. It
// pins the path of a close: the menu hands control back and the manager then closes as well, so
// one open and one close leave three entries, not two.
TEST(States, TheMenuButtonPausesAndTheNextPressResumesWhileTimeStandsStill) {
    InteractionScene s;
    s.finish();
    s.tap("Menu");
    EXPECT_EQ(s.manager->state(), S::IN_MENU);
    // Game time is stopped here, yet the second press further down must still close the menu. Menu
    // input therefore cannot wait on anything that advances with scaled time.
    EXPECT_EQ(s.w->time().timeScale, 0.0f);
    EXPECT_FALSE(s.control->movementEnabled);
    EXPECT_TRUE(s.menu->menuActive);
    EXPECT_TRUE(s.menu->menuCanvas->activeSelf());
    EXPECT_TRUE(s.manager->cursorVisible);

    // Five more frames pass with no new press. A toggle that read the button as still down would
    // flip the menu again within them.
    s.w.step(5);
    EXPECT_EQ(s.manager->state(), S::IN_MENU) << "one press opens once";
    s.tap("Menu");
    EXPECT_EQ(s.manager->state(), S::FREE);
    EXPECT_EQ(s.w->time().timeScale, 1.0f);
    EXPECT_TRUE(s.control->movementEnabled);
    EXPECT_FALSE(s.menu->menuActive);
    EXPECT_FALSE(s.menu->menuCanvas->activeSelf());
    EXPECT_EQ(s.hud->states, (std::vector<S>{S::IN_MENU, S::FREE, S::FREE}))
        << "the menu's close hands back, then the manager's own close does it again";
}

// A menu already shut hands nothing back: a pause or a cutscene that
// someone else holds stays held.
TEST(States, ClosingAClosedMenuLeavesAPauseAndACutsceneAlone) {
    InteractionScene s;
    s.finish();
    // Two separate holds are set up: the cutscene's SUSPENDED state, and a zero time scale written
    // straight to the world. The menu was never opened, so deactivateMenu() must return without
    // its usual hand-back, which would set the state to FREE and the time scale to 1.
    s.manager->BeginCutscene(false);
    s.w->setTimeScale(0.0f);
    s.menu->deactivateMenu();
    EXPECT_EQ(s.manager->state(), S::SUSPENDED);
    EXPECT_EQ(s.w->time().timeScale, 0.0f);
}

TEST(States, WithoutAMenuOpenAndCloseDoNothing) {
    // The missing menu is reported while finish() runs the setup, so the log is checked before any
    // button is pressed.
    InteractionScene s(/*withMenu=*/false);
    s.finish();
    EXPECT_TRUE(s.w.logged().contains("VekInteractionManagerScript:: There is no Menu present in your scene. This will "
                                      "mean openMenu() and closeMenu() won't function as expected but the game will "
                                      "still run."));
    // Without a menu the press must leave time running as well as the state alone. A pause with no
    // menu to close would leave the player stuck at time scale 0.
    s.tap("Menu");
    EXPECT_EQ(s.manager->state(), S::FREE);
    EXPECT_EQ(s.w->time().timeScale, 1.0f);
}

TEST(States, TheMenuDoesNotOpenWhileADockMoveRuns) {
    InteractionScene s;
    auto& wardrobe = s.dock("Armario", 1.5f, {0, 1, 3});
    s.finish();
    s.control->playerFrozen = false;
    s.tap("Interact");
    // These are assertions, not expectations, because the rest of the test means nothing unless
    // the dock move is really under way when the menu button is pressed.
    ASSERT_TRUE(s.manager->dockingInProgress);
    ASSERT_EQ(s.manager->getCurrentDockForSaveGame(), &wardrobe);
    s.tap("Menu");
    // The state reads FREE during the dock move, so the state alone cannot tell the manager to
    // refuse the menu; dockingInProgress has to be looked at too.
    EXPECT_EQ(s.manager->state(), S::FREE);
    EXPECT_FALSE(s.menu->menuActive);
}

TEST(States, ACutsceneFreezesThePlayerAndSwitchesInteractionOff) {
    InteractionScene s;
    auto& lever = s.add<KelInteraccionActivar>("Lever", 1.5f);
    // EVERYTIME lets the lever fire on each use, so pulls counts the presses that got through.
    lever.eventFireType = eEventFireType::EVERYTIME;
    int pulls = 0;
    lever.ActivationEvent.addListener([&] { ++pulls; });
    s.finish();
    // Cleared by hand so that finding playerFrozen true after BeginCutscene(true) proves the
    // cutscene set it, whatever value the scene started with.
    s.control->playerFrozen = false;

    s.manager->BeginCutscene(true);
    EXPECT_EQ(s.manager->state(), S::SUSPENDED);
    EXPECT_FALSE(s.control->movementEnabled);
    EXPECT_TRUE(s.control->playerFrozen);
    s.tap("Interact");
    s.tap("Menu");
    EXPECT_EQ(pulls, 0);
    EXPECT_EQ(s.manager->state(), S::SUSPENDED);

    // No object is being examined; the flag is raised by hand to show that EndCutscene clears it
    // along with the freeze. Left on, it would outlive the cutscene that interrupted the
    // examination.
    s.manager->examiningObject = true;
    s.manager->EndCutscene(false);
    EXPECT_EQ(s.manager->state(), S::FREE);
    EXPECT_TRUE(s.control->movementEnabled);
    EXPECT_FALSE(s.control->playerFrozen);
    EXPECT_FALSE(s.manager->examiningObject);
    // Interaction is back, and the press made during the cutscene was dropped, not stored: pulls
    // goes from 0 to 1, not to 2.
    s.tap("Interact");
    EXPECT_EQ(pulls, 1);
    // The menu press made while suspended adds no entry, so the HUD hears of the begin and the end
    // and nothing in between.
    EXPECT_EQ(s.hud->states, (std::vector<S>{S::SUSPENDED, S::FREE}));
}

TEST(States, AnEndWithoutABeginStillReleasesEverything) {
    // Brackets are not counted: any end releases (lifts and hiding spots rely on it).
    InteractionScene s;
    s.finish();
    // Two begins and one end must give FREE. A counter would stand at 2 - 1 = 1 here and keep the
    // player suspended. The price is that when two callers overlap, the first one to end releases
    // the player for both.
    s.manager->BeginCutscene(false);
    s.manager->BeginCutscene(false);
    s.manager->EndCutscene(false);
    EXPECT_EQ(s.manager->state(), S::FREE);
}

TEST(States, SuspendAndResumeMirrorTheCutsceneBracket) {
    InteractionScene s;
    s.finish();
    // Starts from an unfrozen player, so the true and the later false both come from the suspend
    // and resume calls.
    s.control->playerFrozen = false;
    s.manager->suspendPlayerAndInteraction();
    EXPECT_EQ(s.manager->state(), S::SUSPENDED);
    EXPECT_TRUE(s.control->playerFrozen);
    EXPECT_FALSE(s.control->movementEnabled);
    s.manager->resumePlayerAndInteraction(true);
    EXPECT_EQ(s.manager->state(), S::FREE);
    EXPECT_FALSE(s.control->playerFrozen);
    EXPECT_TRUE(s.control->movementEnabled);
}

TEST(States, ReturningToTheMainMenuStandsThePlayerUp) {
    InteractionScene s;
    s.finish();
    // Both flags are set directly, with no dock and no crouch input behind them. The reset must
    // clear them by itself and cannot depend on an undock finding a current dock.
    s.control->playerDocked = true;
    s.control->isCrouching = true;
    s.manager->resetPlayerOnReturnToMainMenu();
    EXPECT_FALSE(s.control->playerDocked);
    EXPECT_FALSE(s.control->isCrouching);
}

TEST(States, ASecondManagerRemovesItself) {
    InteractionScene s;
    // The second manager is added before finish(), so both exist when the first frames run and the
    // duplicate check has to choose between them. The one created by the scene must win, since
    // Instance is compared with it below.
    eng::GameObject& second = s.w.make("SecondManager");
    second.addComponent<InteractionManagerScript>();
    // Taken while the object is still alive. The Ref turns false once its object is destroyed,
    // whereas the plain reference `second` dangles after finish() and must not be used from there
    // on.
    const eng::Ref<eng::GameObject> secondRef(&second);
    s.finish();
    EXPECT_TRUE(s.w.logged().contains(
        "VekInteractionManagerScript:: Duplicate instance of VekInteractionManager, deleting second one."));
    EXPECT_EQ(InteractionManagerScript::Instance, s.manager);
    EXPECT_FALSE(secondRef) << "its object is gone";
}

TEST(SetUp, MissingLinksAreReportedAndTheGameRuns) {
    // A bare TestWorld replaces InteractionScene here, because that helper would supply the HUD,
    // player and inventory whose absence is being tested.
    TestWorld w;
    eng::GameObject& mgr = w.make("InteractionManager");
    auto& m = mgr.addComponent<InteractionManagerScript>();
    w.step(3);
    EXPECT_TRUE(m.initialized);
    for (const char* line : {"VekInteractionManagerScript:: Cannot find instance of HUD!",
                             "VekInteractionManagerScript:: Player could not be found!",
                             "VekInteractionManagerScript:: There is no VekInventoryManagerScript on "
                             "'InteractionManager'. Storing items will not work."})
        EXPECT_TRUE(w.logged().contains(line)) << line;
    // Each of these calls would normally reach for one of the missing links. Returning at all is
    // the main check; the FREE state afterwards shows that none of them left the manager half way
    // into a menu or a dock.
    m.openMenu();
    m.DoInteractAction();
    m.Depositar();
    m.UnDockPlayer(true);
    EXPECT_EQ(m.state(), S::FREE);
}

TEST(SetUp, ThePlayerAndCameraAreFoundByNameOrTag) {
    InteractionScene s;
    s.finish();
    EXPECT_EQ(s.manager->thePlayer.get(), s.player);
    EXPECT_EQ(s.manager->miCamera.get(), s.camera);
    EXPECT_EQ(s.manager->CamHypno.get(), s.latch);
    EXPECT_EQ(s.manager->genericSFXPlayer.get(), s.sfx);
    EXPECT_EQ(s.manager->myHUD.get(), s.hud);
    EXPECT_EQ(s.manager->inventoryManager.get(), s.inventory);
    // Compared with the camera's own value and not a constant, so the test still holds if the
    // scene's field of view is changed.
    EXPECT_FLOAT_EQ(s.manager->unZoomedFOV, s.cam->fieldOfView);
}

// ---- look sensitivity ---------------------------------------------------------------------

TEST(Sensitivity, SlowsOnATargetAndComesBackToTheSavedValueWhenLookingAway) {
    InteractionScene s;
    // The preference has to be stored before finish(), since the manager reads it during setup.
    // The single float fills both axes, giving (6.5, 6.5).
    s.w.services().prefs.setFloat("looksensitivity", 6.5f);
    auto& sign = s.add<InteractableStaticScript>("Cartel", 1.5f);
    // Looking away before finish() matters: with the sign in view the first frames would already
    // slow the look to (1, 1), as the next test relies on, and the saved value could not be seen.
    s.lookAway();
    s.finish();
    EXPECT_EQ(s.manager->startingMouseSensitivity, eng::Vec2(6.5f, 6.5f));
    EXPECT_EQ(InputManager::Instance->lookSensitivity, eng::Vec2(6.5f, 6.5f));

    s.lookAt(sign.gameObject());
    s.w.step();
    EXPECT_EQ(InputManager::Instance->lookSensitivity, eng::Vec2(1, 1));
    s.lookAway();
    s.w.step();
    EXPECT_EQ(InputManager::Instance->lookSensitivity, eng::Vec2(6.5f, 6.5f));
}

TEST(Sensitivity, AnOutOfReachTargetGivesTheSavedSensitivityBack) {
    InteractionScene s;
    s.w.services().prefs.setFloat("looksensitivity", 4.0f);
    auto& sign = s.add<InteractableStaticScript>("Cartel", 1.5f);
    s.finish();
    ASSERT_EQ(InputManager::Instance->lookSensitivity, eng::Vec2(1, 1));
    // The view does not move and the ray still meets the sign, but 1.5 is now beyond its reach of
    // 0.5. Losing a target by distance must restore the sensitivity just as looking away does.
    sign.interactionDistance = 0.5f;
    s.w.step();
    EXPECT_EQ(InputManager::Instance->lookSensitivity, eng::Vec2(4, 4));
}

TEST(Sensitivity, TheSlowDownCanBeSwitchedOff) {
    InteractionScene s;
    s.w.services().prefs.setFloat("looksensitivity", 4.0f);
    s.add<InteractableStaticScript>("Cartel", 1.5f);
    // Switched off before finish(), because the sign is in view from the first frame and the
    // slow-down would apply at once.
    s.manager->slowMouseOnInteractableObjectHighlight = false;
    s.finish();
    s.w.step();
    EXPECT_EQ(InputManager::Instance->lookSensitivity, eng::Vec2(4, 4));
}

TEST(Sensitivity, TheMenuChangeIsSavedFlushedAndBecomesTheValueToComeBackTo) {
    InteractionScene s;
    s.finish();
    s.manager->changeMouseSensitivityFromMenu(7.25f);
    EXPECT_EQ(InputManager::Instance->lookSensitivity, eng::Vec2(7.25f, 7.25f));
    EXPECT_EQ(s.manager->startingMouseSensitivity, eng::Vec2(7.25f, 7.25f));
    // Reads the storage behind the preferences, so a value that was set but never flushed fails
    // here.
    const auto& saved = s.w.services().prefsStorage->saved();
    auto it = saved.find("looksensitivity");
    ASSERT_NE(it, saved.end()) << "written through to the store";
    EXPECT_EQ(std::get<float>(it->second), 7.25f);

    // Changes only the sensitivity in use. The restore that follows must return to 7.25 from the
    // menu, not to (2, 3).
    s.manager->setMouseSensitivity(2, 3);
    EXPECT_EQ(InputManager::Instance->lookSensitivity, eng::Vec2(2, 3));
    // No frame is stepped after this call, so with true the value has to jump back at once and
    // leave no gradual change running.
    s.manager->restorePreviousMouseSensitivity(true);
    EXPECT_EQ(InputManager::Instance->lookSensitivity, eng::Vec2(7.25f, 7.25f));
    EXPECT_FALSE(s.manager->smoothMouseChange);
}

}  // namespace
}  // namespace corvalt::test
