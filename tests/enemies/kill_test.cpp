// A catch and the kill scene that follows: one kill however many catch
// tests hold, the wall probe, each kind's scene with the camera on the
// mount, and a whole chase ending in the player's capture.

#include "hunter_fixture.h"

#include "engine/services/in_memory.h"
#include "game/ges_switch_lv.h"

using namespace corvalt::test;
using corvalt::EnemyAI;
using corvalt::SimpleCamController;
using eng::Vec3;

namespace {

// Null when there is no rig. The scene test compares the result with the mount to tell when the
// camera rides it.
eng::GameObject* cameraParent() {
    SimpleCamController* rig = SimpleCamController::instance();
    return rig ? rig->gameObject().parent() : nullptr;
}

}  // namespace

TEST_F(HunterTest, TwoCatchTestsInTheSameTickStartOneKill) {
    HunterSetup s;
    s.playerAt = {0, 1, 0.75f};  // within 0.8, in plain sight
    build(s);
    // The hunter is not activated, so no repeating call interferes; these fields put it mid-chase
    // by hand. At 0.75 the player is also inside the stoppingDistance of 1.5 that comes from the
    // fixture's distanceToAttackFrom.
    hunter->estado = EnemyAI::enPersecucion;
    hunter->playerDetected = true;
    hunter->isAttacking = true;
    hunter->targetPosition = playerObj->transform().position();
    hunter->agent->stoppingDistance = hunter->distanceToAttackFrom;

    // The state step, the senses step and the late step of one tick.
    hunter->SegunEstado();
    hunter->FalsoUpdate();
    hunter->lateUpdate();
    hunter->EmpiezaKill();
    EXPECT_EQ(lines("trampeando"), 1);
    EXPECT_EQ(lines("Closed"), 1);
    EXPECT_EQ(w.services().audio.played("golpe"), 2) << "the state step's blow and the kill's own";
    EXPECT_TRUE(hunter->hasFiredOne);
    EXPECT_TRUE(hunter->isCinematica);
    EXPECT_EQ(hunter->estado, EnemyAI::enAtacar);
    EXPECT_FALSE(controlPlayer->crouchEnabled) << "the player took the hit";

    // Longer than the hunter's 3.8 s scene, so the capture has come and a repeated one would show
    // in the count.
    w.stepSeconds(5);
    EXPECT_EQ(lines("nos capturan en mapa"), 1);
    EXPECT_EQ(lines("Closed"), 1);
}

TEST_F(HunterTest, ACatchFacingAWallStepsBackBeforeTheScene) {
    struct Case {
        const char* name;
        bool wallAhead;
        float z;
    };
    for (const Case& c : {Case{"open space", false, 0.0f}, Case{"wall ahead", true, -1.2f}}) {
        SCOPED_TRACE(c.name);
        extra = {};
        // extra has to be set before build, which runs it while the scene loads. The wall's near
        // face is at z 1, one metre ahead of a hunter at the origin looking along +z; the kill
        // then puts it at z -1.2, while in the open it stays at 0.
        if (c.wallAhead) extra = [](eng::World& world) { wall(world, "Wall", -2, 1.0f, 2, 1.4f); };
        HunterSetup s;
        s.playerAt = {4, 1, 0};
        build(s);
        hunter->EmpiezaKill();
        EXPECT_NEAR(hunterPos().z, c.z, 0.05f);
        EXPECT_NEAR(hunterPos().x, 0.0f, 0.05f);
        EXPECT_TRUE(hunter->agent->isStopped);
        EXPECT_FLOAT_EQ(hunter->agent->speed, 0.0f);
    }
}

// Each kind plays its own scene; the player's capture starts at its end.
TEST_F(HunterTest, EachKindsKillSceneEndsInTheCaptureOnTime) {
    struct Case {
        const char* kind;
        bool hunterFlag, peste, tempo;
        double length;
        double mountedFrom, mountedTo;  // when the camera rides the mount
    };
    const Case cases[] = {
        {"hunter", true, false, false, 3.8, 0.1, 3.4},
        {"peste", false, true, false, 4.45, 0.1, 4.05},
        {"smiling boss", false, false, false, 3.8, 0.1, 3.4},
        {"tempo", false, false, true, 9.5, 0.0, 9.1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        HunterSetup s;
        s.playerAt = {3, 1, 3};
        build(s);
        // The fixture builds a soyHunter, so the kind is switched after build and before the kill.
        // The smiling boss is the case with all three flags false.
        hunter->soyHunter = c.hunterFlag;
        hunter->soyPeste = c.peste;
        hunter->soyTempo = c.tempo;
        eng::GameObject* mount = hunter->camaraEnfoca.get();
        const Vec3 mountLocal = mount->transform().localPosition();
        // The log spans the cases, since they share one TestWorld; clearing it keeps the counts
        // below to this case.
        w.logged().clear();

        const double t0 = w->time().time;
        hunter->EmpiezaKill();
        EXPECT_EQ(lines("Closed"), c.tempo ? 0 : 1);
        // -1 means not seen yet, so each moment keeps the first frame in which it holds, and one
        // that never comes fails its check.
        double mountedAt = -1, releasedAt = -1, capturedAt = -1;
        // Eleven seconds outlast the longest scene, tempo's 9.5, with room for a second capture to
        // show up.
        for (int i = 0; i < static_cast<int>(11 / kFrame); ++i) {
            w.step();
            const double t = w->time().time - t0;
            if (mountedAt < 0 && cameraParent() == mount) mountedAt = t;
            // Waits for the mounting first; otherwise the frames before it, when the parent is not
            // the mount either, would count as the release.
            if (mountedAt >= 0 && releasedAt < 0 && cameraParent() != mount) releasedAt = t;
            if (capturedAt < 0 && lines("nos capturan en mapa") > 0) capturedAt = t;
        }
        // The moments are read after a step and so land on whole frames, hence the tolerance of
        // two.
        EXPECT_NEAR(mountedAt, c.mountedFrom, 2 * kFrame);
        EXPECT_NEAR(releasedAt, c.mountedTo, 2 * kFrame);
        EXPECT_NEAR(capturedAt, c.length, 2 * kFrame);
        EXPECT_EQ(lines("nos capturan en mapa"), 1) << "a second end finds the capture under way";
        if (!c.tempo) {
            EXPECT_EQ(mount->transform().localPosition(), mountLocal);
        }
        EXPECT_TRUE(controlPlayer->crouchEnabled) << "crouching comes back when the game goes on";
        EXPECT_TRUE(hunter->hasFiredOne) << "the scene does not restart the hunter";
        EXPECT_EQ(hunter->estado, EnemyAI::enAtacar);
    }
}

TEST_F(HunterTest, ResetAfterAKillLetsTheHunterCatchAgain) {
    HunterSetup s;
    s.playerAt = {3, 1, 3};
    build(s);
    hunter->EmpiezaKill();
    w.stepSeconds(4);
    // The 3.8 s scene is over, yet this second kill is still refused: the end of the scene leaves
    // hasFiredOne set, and ResetPatrol is what clears it.
    hunter->EmpiezaKill();
    EXPECT_EQ(lines("Closed"), 1);
    hunter->ResetPatrol();
    EXPECT_FALSE(hunter->hasFiredOne);
    EXPECT_FALSE(hunter->isCinematica);
    EXPECT_EQ(hunter->estado, EnemyAI::enPatrol);
    hunter->EmpiezaKill();
    EXPECT_EQ(lines("Closed"), 2);
}

TEST_F(HunterTest, APlayerInItsPathIsSeenChasedAndCaught) {
    HunterSetup s;
    s.hunterAt = {0, 1, -6};
    s.waypoints = {{0, 0, 8}, {0, 0, -6}};  // the first walk goes past the player
    s.playerAt = {0, 1, 6};
    s.activate = true;
    build(s);
    ASSERT_TRUE(stepUntil([&] { return hunter->playerDetected; }, 8));
    EXPECT_EQ(hunter->estado, EnemyAI::enPersecucion);
    EXPECT_EQ(w.services().audio.played("teVeo"), 1);
    // Even if the chase had to close the whole starting gap, from 12 m down to 1.6, those 10.4 m
    // would take about 3.3 s at level 2's run speed of 3.2, well inside the 8 s limit.
    ASSERT_TRUE(stepUntil([&] { return hunter->hasFiredOne; }, 8));
    EXPECT_EQ(hunter->estado, EnemyAI::enAtacar);
    EXPECT_LT(eng::horizontalDistance(hunterPos(), playerObj->transform().position()), 1.6f);
    ASSERT_TRUE(stepUntil([&] { return lines("nos capturan en mapa") > 0; }, 5));
}

// How a kill ends depends on the run: in the food mission (map 4) it is the
// mission's defeat, not a capture; a player already dead takes no hit.
TEST_F(HunterTest, KillOutcomeFollowsTheRun) {
    struct Case {
        const char* name;
        bool mission;
        int map;
        bool playerIsDead;
        bool hitTaken, captured, missionLost;
    };
    // A mission defeat needs both doMision and map 4: mission mode on map 3 still ends in a
    // capture.
    const Case cases[] = {
        {"a night", false, 1, false, true, true, false},
        {"the food mission", true, 4, false, true, false, true},
        {"mission mode elsewhere", true, 3, false, true, true, false},
        {"player already dead", false, 1, true, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The switcher outlives the scene: the first one stays for every case.
        extra = [](eng::World& world) { world.createObject("Switcher").addComponent<corvalt::GesSwitchLV>(); };
        HunterSetup s;
        s.playerAt = {3, 1, 3};
        build(s);
        corvalt::GesSwitchLV* sw = corvalt::GesSwitchLV::Instance;
        ASSERT_NE(sw, nullptr);
        // Written in every case, because the surviving switcher still holds the values of the case
        // before.
        sw->doMision = c.mission;
        sw->mapaCarga = c.map;
        hunter->playerIsDead = c.playerIsDead;
        w.logged().clear();
        hunter->EmpiezaKill();
        // The hit and the hidden countdown are checked at once, before time moves; the outcome
        // lines are counted after 4 s, once the 3.8 s scene is over.
        EXPECT_EQ(hunter->hasFiredOne, c.hitTaken);
        EXPECT_EQ(!controlPlayer->crouchEnabled, c.hitTaken);
        EXPECT_EQ(lines("countdown is hidden"), c.missionLost ? 1 : 0);
        w.stepSeconds(4);
        EXPECT_EQ(lines("nos capturan en mapa"), c.captured ? 1 : 0);
        EXPECT_EQ(lines("the food mission is lost"), c.missionLost ? 1 : 0);
    }
}
