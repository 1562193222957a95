// The boss actions and decisions, each against its table of cases on the
// small floor of the boss fixture.

#include <gtest/gtest.h>

#include "boss_fixture.h"
#include "enemies/boss_actions.h"
#include "engine/physics/physics_world.h"
#include "world/moving_leaves.h"

namespace corvalt::test {
namespace {

class BossActions : public BossTest {
  protected:
    // The decision as the sight tests use it. Layers 2 and 20 are in the mask, and 10 is the
    // player's ordinary layer; the table's hidden row puts him on 2 instead.
    LookDecision look() {
        LookDecision d;
        d.myLayerMask.bits = eng::layerBit(2) | eng::layerBit(20);
        d.layerPlayer = 10;
        return d;
    }
};

TEST_F(BossActions, LookDecisionSpotsOnlyWhatItShould) {
    struct Case {
        const char* name;
        eng::Vec3 player;
        float bossYaw;
        int dificil;
        int layer;
        bool dying;
        bool spotted;
    };
    // Rows are best read against the first, which is spotted. At 8 behind he is missed and at 2.5
    // behind he is seen, so nearness replaces the cone. The last row has him 2 in front, closer
    // still, and difficulty 0 alone keeps him unseen.
    const Case cases[] = {
        {"in the cone, in range", {0, 1, 8}, 0, 2, 10, false, true},
        {"behind, far", {0, 1, -8}, 0, 2, 10, false, false},
        {"behind, within 3", {0, 1, -2.5f}, 0, 2, 10, false, true},
        {"beyond the stats' range", {0, 1, 14}, 0, 2, 10, false, false},
        {"more than 3 above", {0, 4.5f, 6}, 0, 2, 10, false, false},
        {"dying", {0, 1, 4}, 0, 2, 10, true, false},
        {"hidden (layer 2)", {0, 1, 4}, 0, 2, 2, false, false},
        {"difficulty 0", {0, 1, 2}, 0, 0, 10, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BossSetup s;
        s.dificil = c.dificil;
        s.playerAt = c.player;
        s.bossYaw = c.bossYaw;
        build(s);
        // The player's object exists once build has run, so his layer and his dying flag are set
        // after it and before the step.
        playerObj->setLayer(c.layer);
        KeliPlayer::Instance->muriendo = c.dying;
        w.step();
        boss->aiActive = false;  // the decision alone
        LookDecision d = look();
        // Decide does more than answer: it also writes the boss's playerDetected and the shared
        // hiding flag, so all three have to agree.
        EXPECT_EQ(d.Decide(*boss), c.spotted);
        EXPECT_EQ(boss->playerDetected, c.spotted);
        EXPECT_EQ(GestorIA::Instance->mePuedoEsconde, !c.spotted) << "a spotted player may not hide";
    }
}

TEST_F(BossActions, LookDecisionIsBlindThroughAWall) {
    // Set before build, which runs it while making the scene. The wall is 2.5 high and centred at
    // 1.25, so it stands on the floor at height 0 with no gap beneath to see through.
    extra = [](eng::World& world) { box(world, "Wall", {0, 1.25f, 4}, {6, 2.5f, 0.3f}); };
    BossSetup s;
    build(s);
    boss->aiActive = false;
    LookDecision d = look();
    EXPECT_FALSE(d.Decide(*boss));
}

TEST_F(BossActions, ChaseEndsOnlyOnTheKillAndThrownLayers) {
    struct Case {
        int layer;
        bool posed;
    };
    // Layers 0 and 12 send the boss to its pose; on 2 and 10 the chase goes on, so hiding does not
    // end it through this action.
    const Case cases[] = {{0, true}, {12, true}, {2, false}, {10, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layer);
        BossSetup s;
        s.playerAt = {0, 1, 6};
        build(s);
        boss->aiActive = false;
        boss->TransitionToState(boss->stChase);
        boss->playerDetected = true;
        playerObj->setLayer(c.layer);
        ChaseAction a;
        a.Act(*boss);
        EXPECT_EQ(boss->currentState == boss->stPose, c.posed);
        ChaseInfAction inf;
        // Back to the chase first, because on layers 0 and 12 the action above has left the boss
        // in its pose.
        boss->TransitionToState(boss->stChase);
        inf.Act(*boss);
        EXPECT_EQ(boss->currentState, boss->stChase) << "the endless chase follows on every layer";
        w.step();
        // The player's origin is at height 1, so a destination on the floor is already 1 away from
        // it. The limit of 1.5 leaves about 1.1 sideways.
        EXPECT_LT(glm::distance(boss->agent->destination(), playerObj->transform().position()), 1.5f);
    }
}

TEST_F(BossActions, ChaseWithinAttackRangeAsksForTheKill) {
    BossSetup s;
    s.playerAt = {0, 1, 1.0f};
    build(s);
    boss->aiActive = false;
    boss->TransitionToState(boss->stChase);
    boss->playerDetected = true;
    ChaseAction a;
    a.Act(*boss);  // a standing boss first asks for a path to the player
    w.step();
    // The second call is the one that attacks. It raises atacando and moves the player to layer 0,
    // one of the two layers that end a chase in the table above.
    a.Act(*boss);
    EXPECT_TRUE(boss->atacando);
    EXPECT_EQ(playerObj->layer(), 0);
    // Act merely asks for the kill; the change of state and the trigger come with this step, so
    // they cannot be checked before it.
    w.step();  // the late step starts the kill
    EXPECT_EQ(boss->currentState, boss->stAttack);
    EXPECT_TRUE(boss->golpeando);
    EXPECT_FALSE(boss->aiActive);
    EXPECT_EQ(boss->animCtrl->lastTrigger(), "atacar");
}

TEST_F(BossActions, WaitDecisionCountsTicks) {
    struct Case {
        float waitTime;
        int evaluations;  // until released
    };
    const Case cases[] = {{0, 1}, {1, 1}, {5, 5}};
    BossSetup s;
    s.withPlayer = false;
    build(s);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.waitTime);
        // A new decision for each case, since it carries its waitOut flag from one call to the
        // next, while the boss is shared by all three.
        WaitDecision d;
        boss->waitInPose = c.waitTime;
        // Starts at 1 to count the call that releases. With a wait of 5, four refusals raise n to
        // 5 and the fifth call lets go; a wait of 0 still takes one call. The cap of 100 turns an
        // endless wait into a failure instead of a hang.
        int n = 1;
        while (!d.Decide(*boss) && n < 100) ++n;
        EXPECT_EQ(n, c.evaluations);
        EXPECT_TRUE(d.waitOut);
    }
}

TEST_F(BossActions, PatrolWalksInOrderAndSurvivesAFailedPath) {
    BossSetup s;
    s.withPlayer = false;
    build(s);
    boss->aiActive = false;
    PatrolAction p;
    ActionPatrolDone done;
    // The action and the decision share this index. Sent to the waypoint it already stands on, the
    // boss has arrived after one step, and the index has moved on to 2.
    boss->nextWayPoint = 1;
    p.Act(*boss);
    w.step();
    EXPECT_TRUE(done.Decide(*boss)) << "the boss starts on waypoint 1";
    EXPECT_EQ(boss->nextWayPoint, 2);
    EXPECT_EQ(done.Decide(*boss), false) << "waypoint 2 is a walk away";

    // A single waypoint and a destination off the mesh: no other point to draw,
    // and the action must not spin looking for one.
    boss->wayPointList.resize(1);
    boss->wayPointList[0]->transform().setPosition({100, 0, 100});
    // The list now holds one waypoint, so the index must go back to 0; the 2 left from the walk
    // above would lie past its end.
    boss->nextWayPoint = 0;
    for (int i = 0; i < 5; ++i) {
        p.Act(*boss);
        w.step();
    }
    EXPECT_EQ(boss->nextWayPoint, 0);
}

TEST_F(BossActions, DoorActionOpensTheDoorAheadOnly) {
    // Both pointers are filled in by the function below, which runs inside build, so they are null
    // until then.
    AbreDoor* door = nullptr;
    eng::GameObject* bare = nullptr;
    extra = [&](eng::World& world) {
        eng::GameObject& leaf = world.createObject("Leaf");
        leaf.setTag("Puerta");
        // Straight ahead of the boss, which is built at the origin: 0.6 away and 0.1 thick, so the
        // near face is at 0.55.
        leaf.transform().setPosition({0, 1.0f, 0.6f});
        leaf.addComponent<eng::BoxCollider>().size = {1.2f, 2, 0.1f};
        door = &leaf.addComponent<AbreDoor>();
        eng::GameObject& other = world.createObject("TaggedPanel");
        other.setTag("Puerta");
        other.transform().setPosition({6, 1.0f, 0.6f});
        other.addComponent<eng::BoxCollider>().size = {1.2f, 2, 0.1f};
        bare = &other;
    };
    BossSetup s;
    s.withPlayer = false;
    s.bossAt = {0, 1, 0};
    s.waypoints = {{0, 0, -6}, {0, 0, 0}};
    build(s);
    boss->aiActive = false;
    DoorAction a;
    a.myLayerMask.bits = eng::layerBit(0);
    // With the flag up Act must leave the door alone, although it stands within reach; the same
    // call opens it once the flag is down.
    boss->isOpening = true;
    a.Act(*boss);
    EXPECT_FALSE(door->abierto) << "nothing while a door is being opened";
    boss->isOpening = false;
    a.Act(*boss);
    w.stepSeconds(1);
    EXPECT_TRUE(door->abierto);

    // A tagged panel without a door component is passed by, not a crash.
    boss->agent->warp({6, 0, 0});
    // The body follows the agent, with its origin 1 above the floor as in the setup. The panel is
    // then 0.6 ahead, just as the door was, and differs from it in having no AbreDoor.
    boss->transform().setPosition({6, 1, 0});
    a.Act(*boss);
    EXPECT_NE(bare, nullptr);
}

TEST_F(BossActions, ScanTurnsAndEndsWithTheSearchTime) {
    BossSetup s;
    s.withPlayer = false;
    build(s);
    boss->aiActive = false;
    boss->TransitionToState(boss->stPose);
    ScanDecision d;
    // A copy taken before the first call, because Decide itself turns the boss.
    const eng::Quat before = boss->transform().rotation();
    EXPECT_FALSE(d.Decide(*boss));
    EXPECT_GT(eng::angleBetween(before, boss->transform().rotation()), 0.0f);
    // No steps are run in between: each call counts as one tick of the search. The cap of 1000
    // keeps a search that does not end from hanging the test.
    int n = 1;
    while (!d.Decide(*boss) && n < 1000) ++n;
    // The call made before the loop is not in n, hence the 1 added. At 60 ticks a second a search
    // of 4 s would take 240 calls, give or take one.
    EXPECT_NEAR(n + 1, boss->enemyStats->searchDuration * 60, 1);
}

}  // namespace
}  // namespace corvalt::test

namespace corvalt::test {
namespace {

// A player hidden in a hiding place is on layer 2, which the sight rays pass
// through: a patrolling boss does not spot him (see the LookDecision table),
// and a chasing boss loses sight of him and, once at the point it last set
// out for, gives up the chase.
TEST_F(BossActions, AChasingBossLosesAHiddenPlayer) {
    BossSetup s;
    s.playerAt = {0, 1, 5};
    build(s);
    boss->aiActive = false;
    LookChase d;
    // The same two layers as in look(), so moving the player to layer 2 is what hides him.
    d.myLayerMask.bits = eng::layerBit(2) | eng::layerBit(20);
    boss->TransitionToState(boss->stChase);
    EXPECT_TRUE(d.Decide(*boss)) << "standing in view he is kept in sight";
    EXPECT_TRUE(d.canSee);
    playerObj->setLayer(2);
    w.step();
    // The answer and canSee part ways here: canSee drops at once, while the decision holds until
    // the boss has reached its destination.
    EXPECT_TRUE(d.Decide(*boss)) << "far from where it is heading, it keeps its last sight";
    EXPECT_FALSE(d.canSee);
    // Puts the boss at the end of its path in one go, so the arrival is tested without walking
    // there.
    boss->agent->warp(boss->agent->destination());
    w.step();
    EXPECT_FALSE(d.Decide(*boss)) << "arrived, with nobody in sight";
}

}  // namespace
}  // namespace corvalt::test
