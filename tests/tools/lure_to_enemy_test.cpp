// The director sends the state-machine bosses to a lure: only a boss on the
// lure's floor that is patrolling or standing comes to look.

#include "bosses/boss_fixture.h"

#include "game/game_gestor.h"

using corvalt::test::BossSetup;
using corvalt::test::BossTest;

class LureToEnemyTest : public BossTest {};

TEST_F(LureToEnemyTest, OnlyAPatrollingOrStandingBossOnTheLuresFloorComesToLook) {
    struct Case {
        const char* name;
        float lureDy;  // the lure's height over the boss's origin
        bool chasing;
        bool comes;
    };
    const Case cases[] = {
        {"same floor, on its rounds", -0.45f, false, true},
        {"a floor 2 m above", 2.0f, false, false},
        {"a floor 2 m below", -2.0f, false, false},
        {"same floor, but chasing the player", -0.45f, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameGestor* director = nullptr;
        extra = [&director](eng::World& world) {
            director = &world.createObject("Director").addComponent<GameGestor>();
        };
        BossSetup s;
        s.playerAt = {0, 1, -15};  // far behind it, out of sight
        build(s);
        director->StBoss1 = eng::Ref<eng::GameObject>(&boss->gameObject());
        w.stepSeconds(0.5);
        if (c.chasing) boss->TransitionToState(boss->stChase);
        director->LureToEnemy({4, boss->transform().position().y + c.lureDy, 4});
        EXPECT_EQ(boss->currentState == boss->stInvest, c.comes) << boss->stateName();
        if (c.comes) {
            EXPECT_NEAR(boss->pointInvest.x, 4.0f, 1e-4f);
            EXPECT_NEAR(boss->pointInvest.z, 4.0f, 1e-4f);
        }
    }
}
