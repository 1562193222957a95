// The food station with the rat bomb made, as the crafting character leaves
// it (the run's "has the rat" flag and the rat at her spot, set here since
// she is not in the game yet): the player opens the kitchen door, takes the
// rat and puts it down in the doorway, takes it over from the HUD's button,
// steers it with the rat's own stick under the boss on its rounds and blows
// it up; the blast knocks the boss out, and the player is held watching for
// eight seconds before he is let go.

#include "map_play.h"

#include "enemies/state_controller.h"
#include "engine/nav/nav_agent.h"
#include "engine/render/components.h"
#include "game/game_gestor.h"
#include "tools/mueve_rata.h"

namespace corvalt::test {
namespace {

using eng::Vec2;
using eng::Vec3;

// The HUD's drop button (throws what is held): 280 px from the right, 270 up.
constexpr Vec2 kDropButton{1280 - 280, 270};

class FoodRat : public MapPlay {
protected:
    eng::GameObject* rat = nullptr;
    StateController* boss = nullptr;
    GameGestor* director = nullptr;

    void SetUp() override {
        arrive("4StFood", 4);
        ASSERT_TRUE(stepUntil([&] { return traced("GameGestor:: StBoss1 a patrulla"); }, 20));
        director = GameGestor::Instance;
        boss = w->find("StBoss1/Boss")->getComponent<StateController>();
        ASSERT_TRUE(director && boss);
        // What the crafting character leaves: the rat made, at her spot.
        GesSwitchLV::Instance->haveMusRat = true;
        rat = director->Rata.get();  // switched off: found through the director
        ASSERT_NE(rat, nullptr);
        rat->setActive(true);
        w.step();
    }

    // Opens the kitchen door, takes the rat and throws it into the doorway;
    // true once it has landed and offers its remote control.
    bool putTheRatDown() {
        placePlayer({6.6f, 1, 0.5f});
        lookAt({8.25f, 1.1f, 0.3f});
        if (looked() != w->find("KitchenDoor")) return fail("the kitchen door is not in view");
        tap("Interact");
        placePlayer({3.5f, 1, -5.3f});
        lookAt(rat->transform().position());
        if (looked() != rat) return fail("the rat is not in view");
        tap("Interact");
        if (manager->getHeldObject() != rat) return fail("the rat is not in hand");
        // Clear of the door's leaf, which swings into the hall south of the doorway.
        placePlayer({6.4f, 1, 0.4f});
        lookAt({10.0f, 0.3f, 0.3f});
        touchTap(kDropButton);
        if (!stepUntil([&] { return director->puedoCtrlRat; }, 4)) return fail("the rat did not land");
        return true;
    }
    bool fail(const std::string& why) {
        ADD_FAILURE() << why << " (looking at " << (looked() ? looked()->name() : std::string("nothing")) << ")";
        return false;
    }

    // The rat stick's finger: from the stick's centre towards where the boss
    // is, as the player sees it (up is away from the camera).
    void steerAtBoss(int finger) {
        const Vec3 to = boss->transform().position() - rat->transform().position();
        const eng::Camera* cam = eng::Camera::main(w.world());
        Vec3 f = cam->transform().forward();
        f.y = 0;
        f = glm::normalize(f);
        const Vec3 r{f.z, 0, -f.x};
        Vec2 push{glm::dot(to, r), glm::dot(to, f)};
        if (glm::length(push) > 1e-3f) push = glm::normalize(push);
        w.input().setPointer(finger, Vec2{210, 200} + push * 100.0f, true);
    }

    float ratToBoss() const { return eng::horizontalDistance(rat->transform().position(), boss->transform().position()); }
};

TEST_F(FoodRat, TheRatSteeredUnderTheBossBlowsItUpAndTheBossIsKnockedOut) {
    ASSERT_TRUE(putTheRatDown()) << dump();
    eng::GameObject* button = w->find("InGameHud/DameRata");
    ASSERT_TRUE(button && button->activeInHierarchy()) << "the HUD offers the rat";

    // The HUD's rat button, by touch: its centre is 440 px from the right, 120 up.
    touchTap({1280 - 440, 120});
    ASSERT_TRUE(director->ctrlRata) << dump();
    EXPECT_TRUE(director->JoyRata->activeInHierarchy()) << "the rat's stick is shown";
    EXPECT_EQ(manager->state(), eInteractionState::SUSPENDED) << "the player is held";
    EXPECT_FALSE(rig->canLook);

    // The finger goes down on the rat's stick and steers after the boss.
    const Vec3 ratFrom = rat->transform().position();
    const Vec3 playerAt = player->transform().position();
    w.input().setPointer(1, {210, 200}, true);
    w.step();
    ASSERT_TRUE(stepUntil(
        [&] {
            steerAtBoss(1);
            return ratToBoss() < 1.0f;
        },
        20))
        << "rat " << rat->transform().position().x << "," << rat->transform().position().z << " boss "
        << boss->transform().position().x << "," << boss->transform().position().z;
    EXPECT_GT(eng::horizontalDistance(rat->transform().position(), ratFrom), 1.0f) << "the rat ran";
    EXPECT_LT(eng::horizontalDistance(player->transform().position(), playerAt), 0.05f) << "the player did not";
    EXPECT_TRUE(traced("trace tools: the player steers the rat"));

    // The explode button, by touch.
    w.input().setPointer(1, {210, 200}, false);
    touchTap({1280 - 160, 160});
    ASSERT_TRUE(stepUntil([&] { return traced("trace tools: the rat blows up"); }, 1)) << dump();
    ASSERT_TRUE(stepUntil([&] { return !boss->aiActive && boss->currentState == boss->stCinema; }, 2))
        << boss->stateName();
    EXPECT_TRUE(GesSwitchLV::Instance->bossDead);
    w.stepSeconds(0.2);
    EXPECT_FALSE(rat->activeSelf()) << "the rat is used up";
    EXPECT_FALSE(director->JoyRata->activeInHierarchy());

    // Held watching the blast, then let go.
    w.stepSeconds(7.5);
    EXPECT_EQ(manager->state(), eInteractionState::SUSPENDED);
    w.stepSeconds(1.0);
    EXPECT_EQ(manager->state(), eInteractionState::FREE);
    EXPECT_TRUE(rig->canLook);
    EXPECT_FALSE(director->puedoCtrlRat) << "no rat to take over any more";
}

TEST_F(FoodRat, KeysAndTheGamepadTakeTheRatOverSteerItAndGiveItBack) {
    ASSERT_TRUE(putTheRatDown()) << dump();
    tap("Rat Control");  // T
    ASSERT_TRUE(director->ctrlRata);
    // The movement keys run the rat, as the player sees it: W away from him.
    const Vec3 from = rat->transform().position();
    w.input().setKey(eng::Key::W, true);
    w.stepSeconds(0.6);
    w.input().setKey(eng::Key::W, false);
    w.step(2);
    const Vec3 ran = rat->transform().position() - from;
    EXPECT_GT(glm::length(Vec3{ran.x, 0, ran.z}), 0.5f);
    const Vec3 away = rat->transform().position() - player->transform().position();
    EXPECT_GT(glm::dot(Vec3{ran.x, 0, ran.z}, Vec3{away.x, 0, away.z}), 0.0f) << "away from the player";
    EXPECT_FALSE(rat->getComponent<mueveRata>()->enabled()) << "let go, the rat stops";

    // The gamepad's B gives the rat back: the player is free, the button offered again.
    w.input().setGamepadButton(eng::GamepadButton::B, true);
    w.step(2);
    w.input().setGamepadButton(eng::GamepadButton::B, false);
    w.step();
    EXPECT_FALSE(director->ctrlRata);
    EXPECT_EQ(manager->state(), eInteractionState::FREE);
    EXPECT_TRUE(w->find("InGameHud/DameRata")->activeInHierarchy());
    EXPECT_FALSE(director->JoyRata->activeInHierarchy());

    // Taken over again with the gamepad's back button, then blown up with its A.
    w.input().setGamepadButton(eng::GamepadButton::Back, true);
    w.step(2);
    w.input().setGamepadButton(eng::GamepadButton::Back, false);
    w.step();
    ASSERT_TRUE(director->ctrlRata);
    w.input().setGamepadButton(eng::GamepadButton::A, true);
    w.step(2);
    w.input().setGamepadButton(eng::GamepadButton::A, false);
    EXPECT_TRUE(stepUntil([&] { return traced("trace tools: the rat blows up"); }, 1));
}

}  // namespace
}  // namespace corvalt::test
