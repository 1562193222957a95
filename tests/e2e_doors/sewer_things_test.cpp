// The real sewer, reached the way a run reaches it (the loading scene's
// switcher launches the map), with the saved difficulty at 2 and the
// player's buttons pressed as a player would: the service key from the
// drawer opens the locked door, the locker hides the player from the
// passing hunter, a throw is refused with the hunter in the player's face,
// and a thrown bottle makes its noise once.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "cinematics/simple_cam_controller.h"
#include "enemies/enemy_ai.h"
#include "engine/audio/audio.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_components.h"
#include "engine/nav/navigation.h"
#include "engine/physics/physics_world.h"
#include "engine/ui/graphic.h"
#include "engine/scene/world.h"
#include "game/game_gestor.h"
#include "game/ges_switch_lv.h"
#include "input/touch_actions.h"
#include "game/saved_keys.h"
#include "interaction/dock.h"
#include "interaction/interaction_manager.h"
#include "interaction/inventory.h"
#include "player/control_player.h"
#include "player/salud.h"
#include "map_play.h"
#include "test_world.h"
#include "world/animated_doors.h"
#include "world/wardrobe.h"

namespace corvalt::test {
namespace {

using eng::Vec3;

class SewerThings : public MapPlay {
protected:
    EnemyAI* hunter = nullptr;
    InventoryManagerScript* inventory = nullptr;

    void SetUp() override {
        arrive("2StSewer", 1);
        eng::GameObject* h = w->find("SewerHunter/Hunter");
        ASSERT_NE(h, nullptr);
        hunter = h->getComponent<EnemyAI>();
        inventory = InventoryManagerScript::Instance;
        ASSERT_TRUE(hunter && inventory);
    }

    void lookAtObject(const std::string& object) {
        eng::GameObject* o = w->find(object);
        ASSERT_NE(o, nullptr) << object;
        lookAt(o->transform().position());
    }

    // The tunnel's bottle in hand and the view down the tunnel; null when it
    // could not be taken.
    eng::GameObject* holdTheBottle() {
        placePlayer({2, 1, 0.4f});
        eng::GameObject* bottle = w->find("Botella");
        if (!bottle) return nullptr;
        lookAt(bottle->transform().position());
        tap("Interact");
        if (manager->getHeldObject() != bottle) return nullptr;
        lookAt({2, 1.9f, 6});
        return bottle;
    }

    // The on-screen drop button.
    void dropButton() {
        if (auto* touch = w->findObjectOfType<TouchActions>())
            touch->DejarObjeto();
        else
            manager->Depositar();
        w.step();
    }

    // Steps until the hunter has walked well past the locker or caught the
    // player; true when it caught him.
    bool hunterPassesBy(double seconds) {
        const int kills = count("trace hunters: Hunter kill");
        auto caught = [&] { return count("trace hunters: Hunter kill") > kills; };
        EXPECT_TRUE(stepUntil([&] { return caught() || hunter->transform().position().z > 28.0f; }, seconds));
        return caught();
    }
};

TEST_F(SewerThings, TheKeyFromTheDrawerOpensTheServiceDoorAndIsUsedUp) {
    eng::GameObject* door = w->find("PuertaServicio");
    ASSERT_NE(door, nullptr);
    auto* puerta = door->getComponent<PuertaSimple>();
    auto* obstacle = door->getComponent<eng::NavObstacle>();
    ASSERT_TRUE(puerta && obstacle);

    // Locked without the key: it stays closed and says so.
    placePlayer({-3.3f, 1, 0.9f});
    lookAtObject("PuertaServicio/Hinge/DoorHandle");
    ASSERT_EQ(looked(), w->find("PuertaServicio/Hinge/DoorHandle"));
    tap("Interact");
    EXPECT_EQ(puerta->currentDoorState, eDoorState::CLOSED);
    EXPECT_EQ(w.services().audio.played("doorLocked"), 2) << "the handle's error cue and the door's locked cue";

    // The drawer, the key in it, into the inventory.
    placePlayer({-6.2f, 1, 49});
    lookAt({-7.36f, 0.8f, 49});
    ASSERT_EQ(looked(), w->find("CajonLlave"));
    tap("Interact");
    w.stepSeconds(1.0);
    eng::GameObject* key = w->find("CajonLlave/LlaveServicio");
    ASSERT_NE(key, nullptr);
    lookAt(key->transform().position());
    ASSERT_EQ(looked(), key);
    tap("Interact");
    ASSERT_EQ(manager->getHeldObject(), key);
    tap("Put In Inventory");
    EXPECT_EQ(manager->getHeldObject(), nullptr);
    EXPECT_EQ(inventory->inventoryQuantity(eInventoryItems::KEY1), 1);
    eng::Ref<eng::GameObject> keyRef(key);

    // Back at the door: the key turns and is gone, the door opens and its
    // obstacle carves the mesh from the moment it starts opening.
    placePlayer({-3.3f, 1, 0.9f});
    lookAtObject("PuertaServicio/Hinge/DoorHandle");
    tap("Interact");
    EXPECT_EQ(puerta->currentDoorState, eDoorState::OPENING);
    EXPECT_EQ(inventory->inventoryQuantity(eInventoryItems::KEY1), 0);
    EXPECT_TRUE(obstacle->carving && obstacle->enabled());
    ASSERT_TRUE(stepUntil([&] { return puerta->currentDoorState == eDoorState::OPEN; }, 2));
    EXPECT_FALSE(keyRef) << "the key was used up";
    ASSERT_TRUE(stepUntil([&] { return w->system<eng::Navigation>()->upToDate(); }, 2));
    EXPECT_TRUE(obstacle->isCarved());
    // Where the open leaf stands there is no mesh any more.
    const auto near = w->system<eng::Navigation>()->nearestPoint({-5.2f, 0, 0}, 0.3f);
    EXPECT_FALSE(near.has_value());
}

TEST_F(SewerThings, HiddenInTheLockerTheHunterPassesByStandingBesideItHeIsCaught) {
    for (const bool hide : {true, false}) {
        SCOPED_TRACE(hide ? "hidden" : "standing beside the locker");
        hunter->DetenteAgent();
        placePlayer({-0.2f, 1, 24.0f});
        player->getComponent<ControlPlayer>()->playerFrozen = false;
        auto* locker = w->find("Taquilla")->getComponent<MuebleActivar>();
        auto* dock = w->find("Taquilla/Hide")->getComponent<InteractableDockScript>();
        if (hide) {
            lookAtObject("Taquilla/RightDoor/manivelaDcha");
            ASSERT_EQ(looked(), w->find("Taquilla/RightDoor/manivelaDcha"));
            tap("Interact");
            ASSERT_TRUE(stepUntil([&] { return locker->isCabinetOpen(); }, 2));
            lookAtObject("Taquilla/Hide");
            ASSERT_EQ(looked(), &dock->gameObject());
            tap("Interact");
            ASSERT_TRUE(stepUntil([&] { return !manager->dockingInProgress && dock->isOccupied(); }, 3));
            ASSERT_TRUE(stepUntil([&] { return !locker->isCabinetOpen(); }, 2)) << "the leaves close behind him";
            EXPECT_TRUE(player->getComponent<Salud>()->oculto);
        }
        patrolBetween(*hunter, {0, 0, 14}, {0, 0, 36});
        const bool caught = hunterPassesBy(30);
        EXPECT_EQ(caught, !hide);
        if (hide) {
            EXPECT_EQ(count("Hunter sees the player"), 0);
            EXPECT_EQ(count("Hunter hears the player"), 0);
            tap("Close");
            ASSERT_TRUE(stepUntil([&] { return !manager->dockingInProgress && !dock->isOccupied(); }, 3));
        }
    }
}

TEST_F(SewerThings, AThrowWithTheHunterInFrontIsRefusedAndTheBottleStaysInHand) {
    hunter->DetenteAgent();
    placePlayer({2, 1, 0.4f});
    eng::GameObject* bottle = w->find("Botella");
    ASSERT_NE(bottle, nullptr);
    lookAt(bottle->transform().position());
    ASSERT_EQ(looked(), bottle);
    tap("Interact");
    ASSERT_EQ(manager->getHeldObject(), bottle);

    lookAt({2, 1.65f, 5});
    const Vec3 eye = rig->transform().position();
    // Its body's front half a metre ahead of the eyes.
    hunter->agent->warp({eye.x, 0, eye.z + 0.9f});
    w.step(2);
    dropButton();
    EXPECT_EQ(manager->getHeldObject(), bottle);
    EXPECT_EQ(bottle->parent(), w->find("ControlPlayer/PickupPoint"));
    // The refusal is said on the director's message line.
    ASSERT_NE(GameGestor::Instance, nullptr);
    eng::Text* line = GameGestor::Instance->pistas.get();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->text, "Too close to throw it");
}

TEST_F(SewerThings, AThrownBottleSoundsOnceWhereItLandsAndNotWhileSettlingAtTheStart) {
    hunter->DetenteAgent();
    EXPECT_EQ(w.services().audio.played("impact"), 0) << "settled in its first second, silently";
    eng::GameObject* bottle = holdTheBottle();
    ASSERT_NE(bottle, nullptr);
    dropButton();
    EXPECT_EQ(manager->getHeldObject(), nullptr);
    w.stepSeconds(3);
    EXPECT_EQ(w.services().audio.played("impact"), 1);
    EXPECT_GT(bottle->transform().position().z, 0.5f) << "it flew forward";
}

// The keyboard's and the gamepad's drop: the HUD's drop button's shortcuts.
class SewerThingsDropControl : public SewerThings, public ::testing::WithParamInterface<const char*> {};

TEST_P(SewerThingsDropControl, ThrowsTheHeldBottleAsTheDropButtonDoes) {
    hunter->DetenteAgent();
    eng::GameObject* bottle = holdTheBottle();
    ASSERT_NE(bottle, nullptr);
    // The pause menu covers the drop button: its key is taken away with it.
    manager->openMenu();
    w.step(5);
    tap(GetParam());
    EXPECT_EQ(manager->getHeldObject(), bottle);
    manager->closeMenu();
    w.step(5);
    tap(GetParam());
    EXPECT_EQ(manager->getHeldObject(), nullptr);
    w.stepSeconds(3);
    EXPECT_GT(bottle->transform().position().z, 0.5f) << "it flew forward";
}

INSTANTIATE_TEST_SUITE_P(KeyAndPad, SewerThingsDropControl, ::testing::Values("Drop", "Gamepad Drop"),
                         [](const ::testing::TestParamInfo<const char*>& p) { return std::string(p.param[0] == 'D' ? "Key" : "Gamepad"); });

}  // namespace
}  // namespace corvalt::test
