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
#include "map_play.h"
#include "test_world.h"

namespace corvalt::test {
namespace {

using eng::Vec3;

class SewerHunt : public MapPlay {
protected:
    EnemyAI* hunter = nullptr;
    ControlPlayer* control = nullptr;

    void SetUp() override {
        arrive("2StSewer", 1);
        eng::GameObject* h = w->find("SewerHunter/Hunter");
        ASSERT_NE(h, nullptr);
        hunter = h->getComponent<EnemyAI>();
        control = player->getComponent<ControlPlayer>();
        ASSERT_TRUE(hunter && control);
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
        patrolBetween(*hunter, {-3, 0, 48}, {-3, 0, 54.2f});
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
