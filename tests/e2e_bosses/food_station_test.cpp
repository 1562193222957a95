// The food station played in process: the menu's level switcher carries the
// player to 4StFood, where the boss on its rounds in the kitchen sees him
// through the serving hatch, runs through the kitchen door (opening it) and
// catches him; the capture takes him to the weapon station as a prisoner.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "enemies/ctrl_jumpscare.h"
#include "enemies/gestor_ia.h"
#include "enemies/state_controller.h"
#include "engine/nav/nav_agent.h"
#include "engine/physics/character_controller.h"
#include "engine/scene/world.h"
#include "game/game_gestor.h"
#include "game/ges_switch_lv.h"
#include "game/saved_keys.h"
#include "interaction/hiding_gate.h"
#include "player/keli_player.h"
#include "test_world.h"
#include "world/moving_leaves.h"

namespace corvalt::test {
namespace {

class FoodStation : public ::testing::Test {
  protected:
    TestWorld w;

    bool stepUntil(const std::function<bool()>& done, double seconds) {
        const int frames = static_cast<int>(seconds / kFrame);
        for (int i = 0; i < frames; ++i) {
            if (done()) return true;
            w.step();
        }
        return done();
    }

    std::string dump() {
        std::string out;
        for (const auto& l : w.logged().lines()) out += l.text + "\n";
        return out;
    }

    int lines(const std::string& text) {
        int n = 0;
        for (const auto& l : w.logged().lines())
            if (l.text.find(text) != std::string::npos) ++n;
        return n;
    }

    // From the loading scene through the menu to the food station, with the
    // arrival over and the night started.
    void arrive(int dificil) {
        SavedKeys(w.world()).set(keys::Dificil, dificil);
        ASSERT_TRUE(w.load("0Carga"));
        ASSERT_TRUE(stepUntil([] { return GesSwitchLV::Instance != nullptr; }, 3));
        w.stepSeconds(1.5);
        GesSwitchLV::Instance->LanzaMapa("4StFood");
        ASSERT_TRUE(stepUntil([&] { return w->activeScene().name() == "4StFood" && boss() != nullptr; }, 10));
        // The arrival cinematic, then the night's start puts the boss on its rounds.
        ASSERT_TRUE(stepUntil([&] { return lines("GameGestor:: StBoss1 a patrulla") > 0; }, 20));
    }

    StateController* boss() {
        eng::GameObject* b = w.world().find("StBoss1/Boss");
        return b ? b->getComponent<StateController>() : nullptr;
    }

    void standAt(const eng::Vec3& p) {
        eng::GameObject* body = &KeliPlayer::Instance->gameObject();
        if (auto* cc = body->getComponent<eng::CharacterController>())
            cc->teleport(p);
        else
            body->transform().setPosition(p);
    }
};

TEST_F(FoodStation, AtDifficultyTwoTheBossSeesChasesOpensTheDoorAndTakesThePrisoner) {
    arrive(2);
    StateController* b = boss();
    ASSERT_NE(b, nullptr);
    AbreDoor* door = w->find("KitchenDoor")->getComponent<AbreDoor>();
    ASSERT_FALSE(door->abierto);
    standAt({3, 1, 4});  // in the hatch's view
    ASSERT_TRUE(stepUntil([&] { return b->currentState == b->stChase; }, 30)) << b->stateName() << dump();
    EXPECT_FALSE(GestorIA::Instance->mePuedoEsconde);

    // The docks' gate (whose "no" the interaction manager turns into the
    // "nohide" message) refuses hiding now.
    const HidingGate* gate = w->findObjectOfType<HidingGate>();
    ASSERT_NE(gate, nullptr);
    EXPECT_FALSE(gate->hidingAllowedNow());

    ASSERT_TRUE(stepUntil([&] { return door->abierto; }, 10)) << "the boss opens the kitchen door on its way";
    ASSERT_TRUE(stepUntil([&] { return b->golpeando; }, 15)) << b->stateName();
    auto* jump = b->getComponent<CtrlJumpscare>();
    ASSERT_TRUE(stepUntil([&] { return jump->killsEnded() > 0; }, 8));
    EXPECT_EQ(b->currentState, b->stPatrol) << "back on its rounds from waypoint 0";
    ASSERT_TRUE(stepUntil([&] { return w->activeScene().name() == "6STWeapon"; }, 15));
    EXPECT_GT(lines("nos capturan"), 0);
}

TEST_F(FoodStation, AtDifficultyZeroTheBossNeverSeesHim) {
    arrive(0);
    StateController* b = boss();
    ASSERT_NE(b, nullptr);
    standAt({3, 1, 4});
    w.stepSeconds(30);
    EXPECT_FALSE(b->playerDetected);
    EXPECT_NE(b->currentState, b->stChase);
    EXPECT_TRUE(GestorIA::Instance->mePuedoEsconde);
}

}  // namespace
}  // namespace corvalt::test
