// The real sewer, reached the way a run reaches it (the loading scene's
// switcher launches the map), with the saved difficulty at 2: a player
// crouched behind the cistern's low wall is not seen where a standing one
// is, and a player caught by every catch test at once loses one life.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "enemies/enemy_ai.h"
#include "engine/nav/nav_agent.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/world.h"
#include "game/ges_switch_lv.h"
#include "game/saved_keys.h"
#include "player/control_player.h"
#include "test_world.h"

namespace corvalt::test {
namespace {

using eng::Vec3;

class SewerHunt : public ::testing::Test {
protected:
    TestWorld w;
    EnemyAI* hunter = nullptr;
    eng::GameObject* player = nullptr;
    ControlPlayer* control = nullptr;

    void SetUp() override {
        SavedKeys(w.world()).set(keys::Dificil, 2);
        w.services().tracer.enable("all");
        ASSERT_TRUE(w.load("0Carga"));
        w.stepSeconds(1.5);
        ASSERT_NE(GesSwitchLV::Instance, nullptr);
        GesSwitchLV::Instance->LanzaMapa("2StSewer");
        ASSERT_TRUE(stepUntil([&] { return w.logged().contains("trace scenes: loaded 2StSewer"); }, 5));
        eng::GameObject* h = w->find("SewerHunter/Hunter");
        ASSERT_NE(h, nullptr);
        hunter = h->getComponent<EnemyAI>();
        player = w->find("ControlPlayer");
        ASSERT_TRUE(hunter && player);
        control = player->getComponent<ControlPlayer>();
        // Past the arrival cinematic: the player has his legs back.
        ASSERT_TRUE(stepUntil([&] { return w.logged().contains("trace cinematics: end 1"); }, 15));
        w.step(2);
    }

    bool stepUntil(const std::function<bool()>& done, double seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) {
            if (done()) return true;
            w.step();
        }
        return done();
    }

    int count(const std::string& text) {
        int n = 0;
        for (const auto& l : w.logged().lines())
            if (l.text.find(text) != std::string::npos) ++n;
        return n;
    }

    void placePlayer(const Vec3& at) {
        player->transform().setPosition(at);
        w->system<eng::PhysicsWorld>()->syncTransforms();
    }

    // The hunter walks back and forth between two points of the cistern.
    void patrolBetween(const Vec3& a, const Vec3& b) {
        eng::GameObject& pa = w->createObject("TestPointA");
        pa.transform().setPosition(a);
        eng::GameObject& pb = w->createObject("TestPointB");
        pb.transform().setPosition(b);
        hunter->sitioPatrol = {eng::Ref<eng::GameObject>(&pa), eng::Ref<eng::GameObject>(&pb)};
        hunter->destPoint = 1;
        hunter->agent->warp(a);
        hunter->transform().setRotation(eng::identityQuat());
        hunter->EmpiezaMoverte();
        // Straight on to the second point, without the first wait.
        hunter->stopSequence("Esperando");
        hunter->ResetPatrol();
    }
};

TEST_F(SewerHunt, ACrouchedPlayerBehindTheLowWallIsNotSeenAStandingOneIs) {
    struct Case {
        const char* name;
        bool crouch;
        bool seen;
    };
    for (const Case& c : {Case{"crouched", true, false}, Case{"standing", false, true}}) {
        SCOPED_TRACE(c.name);
        control->playerFrozen = false;
        control->isCrouching = c.crouch;
        placePlayer({-3, 1, 57.5f});
        // Towards the wall from the cistern's south and back, facing the
        // player on the way north.
        patrolBetween({-3, 0, 48}, {-3, 0, 54.2f});
        bool seen = false;
        for (int i = 0; i < static_cast<int>(16 / kFrame) && !seen; ++i) {
            w.step();
            seen = hunter->playerDetected;
        }
        EXPECT_EQ(seen, c.seen);
        if (!c.seen) {
            EXPECT_EQ(count("trace hunters:"), 0);
        }
        hunter->DetenteAgent();
        w.step();
    }
}

TEST_F(SewerHunt, EveryCatchTestHoldingAtOnceCostsOneLife) {
    // The hunter chasing in the tunnel, the player a step in front of it:
    // the state step, the senses step, the chase leg and the late step all hold.
    hunter->agent->warp({0, 0, 20});
    hunter->transform().setRotation(eng::fromEuler({0, 180, 0}));
    placePlayer({0, 1, 19.3f});
    hunter->EmpiezaMoverte();
    hunter->estado = EnemyAI::enPersecucion;
    hunter->playerDetected = true;
    hunter->isAttacking = true;
    hunter->targetPosition = player->transform().position();
    hunter->agent->stoppingDistance = hunter->distanceToAttackFrom;
    ASSERT_TRUE(stepUntil([&] { return hunter->hasFiredOne; }, 2));
    ASSERT_TRUE(stepUntil([&] { return w.logged().contains("trace lives: 2 (23:11)"); }, 6));
    w.stepSeconds(2);
    EXPECT_EQ(count("trace hunters: Hunter kill"), 1);
    EXPECT_EQ(count("Closed"), 1);
    EXPECT_EQ(count("nos capturan en mapa 1"), 1);
    EXPECT_EQ(count("trace lives:"), 1);
}

}  // namespace
}  // namespace corvalt::test
