// The scene core: the player at the start point, the four templates in
// order, the HUD initialized before the interaction manager; the event
// system marker and the build-index check.

#include <gtest/gtest.h>

#include "cinematics/simple_cam_controller.h"
#include "engine/physics/character_controller.h"
#include "engine/scene/world.h"
#include "input/input_manager.h"
#include "interaction/interaction_manager.h"
#include "interaction/inventory.h"
#include "interaction/kel_core.h"
#include "player/control_player.h"
#include "player/keli_player.h"
#include "test_world.h"
#include "ui/kel_hud.h"
#include "ui/kel_menu.h"

namespace corvalt::test {
namespace {

// Checks what the scene core sets up as it wakes: its templates, the HUD and manager, and where
// the player and camera director stand. The fixture builds everything inside an open batch, so a
// test can still change the core's fields or add a second core before calling wake(). Closing the
// batch runs the core's set-up at once, and many checks therefore follow without a frame being
// stepped.
struct CoreScene {
    explicit CoreScene(bool withStart = true) {
        w->beginBatch();
        // The manager and the camera director are live before the core wakes.
        eng::GameObject& mgr = w.make("InteractionManager");
        manager = &mgr.addComponent<InteractionManagerScript>();
        mgr.addComponent<InventoryManagerScript>();
        rig = &w.make("CameraRig");
        director = &rig->addComponent<SimpleCamController>();
        // Starts as true so that a later false proves the core turned looking off, and a later
        // true proves it left the director alone.
        director->canLook = true;
        player = &w.make("ControlPlayer");
        // Away from both the start point and the origin, so arriving at either one shows that the
        // core moved the player.
        player->transform().setPosition({-4, 1, -4});
        player->addComponent<eng::CharacterController>();
        player->addComponent<ControlPlayer>();
        player->addComponent<KeliPlayer>();
        if (withStart) {
            start = &w.make("PuntoIni");
            start->transform().setPositionAndRotation({3, 1, 5}, eng::fromEuler({0, 90, 0}));
        }
        eng::GameObject& c = w.make("Core");
        core = &c.addComponent<KelCore>();
        core->player = player;
        // Null when the scene is built without a start point, which sends the player to the
        // origin.
        core->puntoIni = start;
        core->MenuPausa = {"templates/MenuPausa"};
        core->eventSystem = {"templates/EventSystem"};
        core->inputManager = {"templates/InputManager"};
        core->InGameHud = {"templates/InGameHud"};
    }
    void wake() { w->endBatch(); }

    TestWorld w;
    InteractionManagerScript* manager = nullptr;
    eng::GameObject* rig = nullptr;
    SimpleCamController* director = nullptr;
    eng::GameObject* player = nullptr;
    eng::GameObject* start = nullptr;
    KelCore* core = nullptr;
};

TEST(KelCore, CreatesTheFourTemplatesInOrderThenInitializesHudAndManager) {
    CoreScene s;
    s.wake();
    ASSERT_TRUE(s.core->menuObject && s.core->eventSystemObject && s.core->inputManagerObject && s.core->hudObject);
    // Instance ids rise as objects are created, so comparing them in pairs proves the order: menu,
    // event system, input manager, HUD.
    EXPECT_LT(s.core->menuObject->instanceId(), s.core->eventSystemObject->instanceId());
    EXPECT_LT(s.core->eventSystemObject->instanceId(), s.core->inputManagerObject->instanceId());
    EXPECT_LT(s.core->inputManagerObject->instanceId(), s.core->hudObject->instanceId());

    ASSERT_NE(KelMenu::Instance, nullptr);
    EXPECT_EQ(&KelMenu::Instance->gameObject(), s.core->menuObject.get());
    ASSERT_NE(KelEventSystem::Instance, nullptr);
    EXPECT_EQ(&KelEventSystem::Instance->gameObject(), s.core->eventSystemObject.get());
    ASSERT_NE(InputManager::Instance, nullptr);
    EXPECT_EQ(&InputManager::Instance->gameObject(), s.core->inputManagerObject.get());
    ASSERT_NE(KelHud::Instance, nullptr);
    EXPECT_EQ(&KelHud::Instance->gameObject(), s.core->hudObject.get());

    // Before any frame: the core itself initialized both, the HUD first.
    EXPECT_TRUE(KelHud::Instance->initialized);
    EXPECT_TRUE(s.manager->initialized);
    // The manager can only find the HUD if the HUD exists first, so this link and the absence of
    // the log message below confirm the order.
    EXPECT_EQ(s.manager->myHUD.get(), KelHud::Instance);
    EXPECT_FALSE(s.w.logged().contains("VekInteractionManagerScript:: Cannot find instance of HUD!"));
    EXPECT_FALSE(s.w.logged().contains("There is no Menu present"));

    s.w.step(3);
    EXPECT_FALSE(s.core->menuObject->findDeep("MenuCanvas")->activeSelf()) << "the pause menu starts closed";
}

TEST(KelCore, PlacesThePlayerAndTheCameraDirectorAtTheStartWithLookingOff) {
    CoreScene s;
    s.wake();
    EXPECT_NEAR(eng::distance(s.player->transform().position(), {3, 1, 5}), 0.0f, 1e-5f);
    EXPECT_LT(eng::angleBetween(s.player->transform().rotation(), eng::fromEuler({0, 90, 0})), 0.01f);
    EXPECT_NEAR(eng::distance(s.rig->transform().position(), {3, 1, 5}), 0.0f, 1e-5f);
    EXPECT_LT(eng::angleBetween(s.rig->transform().rotation(), eng::fromEuler({0, 90, 0})), 0.01f);
    EXPECT_FALSE(s.director->canLook);
    // The director keeps its own yaw, which must match the start point's 90 degrees or its view
    // would disagree with the rotation it was given.
    EXPECT_NEAR(s.director->desiredX, 90.0f, 1e-3f);
}

TEST(KelCore, WithoutAStartPointThePlayerGoesToTheOriginAndTheDirectorIsLeftAlone) {
    CoreScene s(/*withStart=*/false);
    s.wake();
    EXPECT_NEAR(glm::length(s.player->transform().position()), 0.0f, 1e-5f);
    EXPECT_LT(eng::angleBetween(s.player->transform().rotation(), eng::identityQuat()), 0.01f);
    // Still true as the fixture set it, so no part of the start placement touched the director.
    EXPECT_TRUE(s.director->canLook);
}

TEST(KelCore, ReloadPutsThePlayerBackAtTheStartOnThePlayerLayer) {
    CoreScene s;
    s.wake();
    s.w.step();
    // Moves the player through its controller to a place that is not the start, and the next line
    // changes the layer, so Reload has both to restore.
    s.player->getComponent<eng::CharacterController>()->teleport({8, 1, 8});
    s.player->setLayer(0);
    std::string error;
    // Calls the method by name through the registry, as scene data would, so the name must stay
    // registered; on failure the error text is shown.
    ASSERT_TRUE(s.w.registry().invoke(*s.core, "Reload", {}, &error)) << error;
    EXPECT_NEAR(eng::distance(s.player->transform().position(), {3, 1, 5}), 0.0f, 1e-5f);
    EXPECT_EQ(s.player->layer(), KelCore::kPlayerLayer);
}

TEST(KelCore, ASecondCoreRemovesItselfSilentlyAndCreatesNothing) {
    CoreScene s;
    eng::GameObject& other = s.w.make("Core2");
    auto& second = other.addComponent<KelCore>();
    // Given a menu template so that a second core which did not stop early would show up as a
    // second menu.
    second.MenuPausa = {"templates/MenuPausa"};
    const eng::Ref<eng::GameObject> otherRef(&other);
    s.wake();
    s.w.step();
    EXPECT_FALSE(otherRef);
    EXPECT_EQ(s.w->findObjectsOfType<KeliGameMenu>().size(), 1u);
    // The removal must be silent, so each logged line is searched for the word, not just one known
    // message.
    for (const auto& line : s.w.logged().lines()) EXPECT_EQ(line.text.find("Duplicate"), std::string::npos) << line.text;
}

TEST(KelCore, AMissingTemplateIsReportedAndTheRestAreMade) {
    CoreScene s;
    // Cleared before wake(), since the templates are read while the core wakes. One empty template
    // must not stop those after it.
    s.core->eventSystem = {};
    s.wake();
    EXPECT_TRUE(s.w.logged().contains("KelCore:: no template set in 'eventSystem' of 'Core'."));
    EXPECT_TRUE(s.core->menuObject && s.core->inputManagerObject && s.core->hudObject);
}

TEST(KelEventSystem, ADuplicateSaysSoAndGoes) {
    TestWorld w;
    w.make("ES1").addComponent<KelEventSystem>();
    eng::GameObject& second = w.make("ES2");
    const eng::Ref<eng::GameObject> ref(&second);
    second.addComponent<KelEventSystem>();
    w.step();
    EXPECT_TRUE(w.logged().contains("Borrar el duplicado."));
    EXPECT_FALSE(ref);
}

TEST(BuildIndexTester, ASceneAtTheWrongIndexIsReported) {
    TestWorld w;
    // Read from the running scene, so the test holds whatever index the scene has.
    const int actual = w->activeScene().buildIndex();
    w.make("Right").addComponent<BuildIndexTester>().buildIndexToCheck = actual;
    w.make("Wrong").addComponent<BuildIndexTester>().buildIndexToCheck = actual + 3;
    w.step();
    const std::string a = std::to_string(actual), e = std::to_string(actual + 3);
    // The whole message is matched with both numbers: for an actual index of 0, it asks for '3'
    // and reports '0'. It must appear exactly once.
    EXPECT_EQ(w.logged().count("BuildIndexTester:: This scene must be in Build Settings scene list at index '" + e +
                               "' in order to function correctly. But, it is not (buildIndex is '" + a +
                               "', not the required index of '" + e + "')"),
              1u);
}

}  // namespace
}  // namespace corvalt::test
