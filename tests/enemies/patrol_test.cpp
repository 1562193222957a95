// The hunter's difficulty table, its activation and repeating calls, the
// patrol cycle with its random waits, and waypoint lists too short to draw.

#include "hunter_fixture.h"

#include "engine/core/random.h"
#include "engine/physics/physics_world.h"
#include "engine/services/in_memory.h"

using namespace corvalt::test;
using corvalt::EnemyAI;
using eng::Vec3;

TEST_F(HunterTest, DifficultyTableFollowsTheSavedLevel) {
    struct Row {
        int level;
        float walk, run, wait;
        int ko;
        float sight, radar;
    };
    // Level 7, outside 0 to 4, falls back to a set of its own rather than to the nearest level:
    // its run speed is 3.4, where levels 3 and 4 have 3.5 and 3.8.
    const Row rows[] = {{0, 2.4f, 3.0f, 4, 31, 0, 6},  {1, 2.4f, 3.0f, 3, 23, 8, 12}, {2, 2.5f, 3.2f, 3, 13, 10, 14},
                        {3, 2.7f, 3.5f, 2, 11, 12, 16}, {4, 2.8f, 3.8f, 1, 7, 14, 16}, {7, 2.4f, 3.4f, 4, 19, 10, 8}};
    HunterSetup s;
    build(s);
    for (const Row& r : rows) {
        SCOPED_TRACE("Dificil " + std::to_string(r.level));
        // Not attached to any object, so AjustesNivel has to work from dificultad alone; a new one
        // per row keeps values from carrying over.
        EnemyAI fresh;
        fresh.dificultad = r.level;
        fresh.AjustesNivel();
        EXPECT_FLOAT_EQ(fresh.walkSpeed, r.walk);
        EXPECT_FLOAT_EQ(fresh.runSpeed, r.run);
        EXPECT_FLOAT_EQ(fresh.maxPatrolWaitTime, r.wait);
        EXPECT_EQ(fresh.tiempoKO, r.ko);
        EXPECT_FLOAT_EQ(fresh.sightDistance, r.sight);
        EXPECT_FLOAT_EQ(fresh.switchOffRadarDistance, r.radar);
        EXPECT_FLOAT_EQ(fresh.currentSpeed, r.walk);
    }
    // The scene's hunter read the saved level at creation.
    EXPECT_EQ(hunter->dificultad, 2);
    EXPECT_FLOAT_EQ(hunter->walkSpeed, 2.5f);
}

TEST_F(HunterTest, StartsInertAndActivationRunsTheFourRepeatingCalls) {
    HunterSetup s;
    build(s);
    EXPECT_EQ(hunter->estado, EnemyAI::enReset);
    EXPECT_TRUE(hunter->agent->isStopped);
    EXPECT_EQ(lines("Empezando"), 1);
    w.stepSeconds(3);
    EXPECT_EQ(hunter->estado, EnemyAI::enReset) << "nothing runs before the scene activates the hunter";
    EXPECT_FALSE(hunter->isInvoking());

    hunter->EmpiezaMoverte();
    EXPECT_TRUE(hunter->isInvoking(&EnemyAI::SegunEstado));
    EXPECT_TRUE(hunter->isInvoking(&EnemyAI::CheckPuerta));
    EXPECT_TRUE(hunter->isInvoking(&EnemyAI::FalsoUpdate));
    EXPECT_TRUE(hunter->isInvoking(&EnemyAI::SacaSonidoRandom));
    EXPECT_FALSE(hunter->agent->isStopped);

    // The ambient cry: first after 12 s, then every 25 s; a second activation
    // does not double it.
    w.stepSeconds(5);
    // The second activation restarts the cry's 12 s: were the first timer still running, it would
    // sound 7 s into the next wait, yet nothing is heard for 11.9 s.
    hunter->EmpiezaMoverte();
    auto& audio = w.services().audio;
    w.stepSeconds(11.9);
    EXPECT_EQ(audio.played("grito"), 0);
    w.stepSeconds(0.2);
    EXPECT_EQ(audio.played("grito"), 1);
    // Now 37.1 s after the second activation, just past 12 + 25; a doubled timer would have pushed
    // the count above 2.
    w.stepSeconds(25);
    EXPECT_EQ(audio.played("grito"), 2);

    hunter->DetenteAgent();
    EXPECT_FALSE(hunter->isInvoking());
    EXPECT_EQ(hunter->estado, EnemyAI::enReset);
    EXPECT_TRUE(hunter->isCinematica);
}

// The wait at a waypoint is drawn from [max - 3, max]; a draw of zero or
// less waits exactly one second.
TEST_F(HunterTest, WaitAtAWaypointLastsTheDrawOrOneSecondWhenNotPositive) {
    HunterSetup s;
    s.dificil = 4;  // maxPatrolWaitTime 1: draws from [-2, 1]
    build(s);
    ASSERT_FLOAT_EQ(hunter->maxPatrolWaitTime, 1.0f);

    // Seeds whose first draw is positive and not.
    std::uint64_t positiveSeed = 0, negativeSeed = 0;
    float positiveDraw = 0;
    // Seeds start at 1 because 0 stands for not found. r makes the same draw that Esperando will
    // make: with a maximum of 1, the range is -2 to 1.
    for (std::uint64_t seed = 1; seed < 200 && (!positiveSeed || !negativeSeed); ++seed) {
        eng::Random r(seed);
        const float t = r.range(-2.0f, 1.0f);
        // Kept away from 0 and 1, so the wait can be told from no wait and from the fixed one
        // second.
        if (t > 0.2f && t < 0.9f && !positiveSeed) {
            positiveSeed = seed;
            positiveDraw = t;
        }
        if (t <= 0.0f && !negativeSeed) negativeSeed = seed;
    }
    ASSERT_TRUE(positiveSeed && negativeSeed);

    struct Case {
        std::uint64_t seed;
        double expected;
    };
    for (const Case& c : {Case{negativeSeed, 1.0}, Case{positiveSeed, positiveDraw}}) {
        SCOPED_TRACE("expected wait " + std::to_string(c.expected));
        // The first case ends in enPatrol, so the standing state is set again for the second.
        hunter->estado = EnemyAI::enPose;
        hunter->esperando = false;
        // Seeded right before the start, so that the wait is the generator's first draw and equals
        // the one computed from r.
        w->random().seed(c.seed);
        const double t0 = w->time().time;
        hunter->startSequence("Esperando", hunter->Esperando());
        EXPECT_TRUE(hunter->esperando);
        EXPECT_EQ(hunter->estado, EnemyAI::enPose);
        ASSERT_TRUE(stepUntil([&] { return hunter->estado == EnemyAI::enPatrol; }, 3));
        EXPECT_NEAR(w->time().time - t0, c.expected, 1.5 * kFrame);
        EXPECT_FALSE(hunter->esperando);
        EXPECT_FLOAT_EQ(hunter->agent->stoppingDistance, 1.0f);
        EXPECT_FLOAT_EQ(hunter->agent->speed, hunter->walkSpeed);
    }
}

// Arriving at a waypoint the hunter stands and waits before it walks on:
// the late step must not send it straight to the next point.
TEST_F(HunterTest, PatrolWaitsAtEveryWaypointItReaches) {
    HunterSetup s;
    s.dificil = 3;  // waits drawn from [-1, 2]
    s.hunterAt = {0, 1, -6};
    s.waypoints = {{0, 0, -6}, {6, 0, -6}, {6, 0, 2}};
    s.withPlayer = false;
    s.activate = true;
    build(s);

    int arrivals = 0;
    int waitedArrivals = 0;
    bool wasWalking = false;
    // The longest leg, from (0, -6) to (6, 2), is 10 m, about 3.7 s at level 3's walk speed of
    // 2.7; with up to 2 s of waiting after it, 40 s hold well over three arrivals.
    for (int frame = 0; frame < static_cast<int>(40 / kFrame); ++frame) {
        w.step();
        const bool walking = hunter->estado == EnemyAI::enPatrol;
        // An arrival is the frame in which enPatrol ends. Pose, waiting flag and distance are read
        // in that same frame, while targetPosition is still the point just reached; 1.1 is the
        // patrol's stoppingDistance of 1 plus a small margin.
        if (wasWalking && !walking) {
            ++arrivals;
            // Within 1.1 of the waypoint it walked to, and waiting there.
            if (hunter->estado == EnemyAI::enPose && hunter->esperando &&
                eng::horizontalDistance(hunterPos(), hunter->targetPosition) < 1.1f)
                ++waitedArrivals;
        }
        wasWalking = walking;
    }
    // Without this minimum the equality below would also hold at 0 arrivals.
    EXPECT_GE(arrivals, 3);
    EXPECT_EQ(waitedArrivals, arrivals);
    EXPECT_EQ(lines("Salta corutina"), 0);
}

TEST_F(HunterTest, FewerThanTwoWaypointsNeverHangTheNextPointDraw) {
    struct Case {
        const char* name;
        std::vector<Vec3> points;
    };
    for (const Case& c : {Case{"none", {}}, Case{"one", {{3, 0, 0}}}}) {
        SCOPED_TRACE(c.name);
        HunterSetup s;
        s.waypoints = c.points;
        s.withPlayer = false;
        s.activate = true;
        build(s);
        // A draw that insists on a point other than the current one could never end with fewer
        // than two, so 0 comes back for both lists, even the empty one, where 0 is not a valid
        // index.
        EXPECT_EQ(hunter->GetRandomPos(), 0);
        hunter->ResetPatrol();
        w.stepSeconds(12);
        EXPECT_EQ(hunter->destPoint, 0);
        if (!c.points.empty()) {
            EXPECT_LT(eng::horizontalDistance(hunterPos(), c.points[0]), 1.2f) << "it walks to its only point";
            EXPECT_EQ(lines("sitioPatrol has 1 waypoints"), 1) << "said once";
        } else {
            EXPECT_LT(eng::horizontalDistance(hunterPos(), s.hunterAt), 0.1f) << "nowhere to go";
        }
        w.logged().clear();
    }
}

TEST_F(HunterTest, FootstepsSoundByTheGroundUnderTheHunter) {
    struct Case {
        const char* tag;
        const char* cue;  // null: silence
    };
    const Case cases[] = {{"Agua", "pAgua"},   {"Piedra", "pPiedra"}, {"Madera", "pMadera"},
                          {"Grava", "pGrava"}, {"Cesped", "pCesped"}, {"Untagged", nullptr}};
    HunterSetup s;
    s.withPlayer = false;
    build(s);
    hunter->pagua = "pAgua";
    hunter->ppiedra = "pPiedra";
    hunter->pmadera = "pMadera";
    hunter->pgrava = "pGrava";
    hunter->pcesped = "pCesped";
    // A little lower than its agent keeps it, so the 1 m ray surely reaches the floor.
    hunter->transform().setPosition({0, 0.9f, 0});
    // Physics has to learn of the move before the ray is cast. A step is no substitute, as the
    // agent would lift the hunter back to its 1 m offset.
    w->system<eng::PhysicsWorld>()->syncTransforms();
    auto& audio = w.services().audio;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        // One scene serves all rows: Pasos goes by the tag the floor has at the moment of the
        // call, so retagging it is enough.
        w->find("Floor")->setTag(c.tag);
        audio.clear();
        hunter->Pasos();
        if (!c.cue) {
            EXPECT_TRUE(audio.events().empty());
            continue;
        }
        // An ASSERT, because events()[0] is read next and must exist.
        ASSERT_EQ(audio.events().size(), 1u);
        const eng::AudioEvent& e = audio.events()[0];
        EXPECT_EQ(e.kind, eng::AudioEvent::Kind::PlayAt);
        EXPECT_EQ(e.name, c.cue);
        EXPECT_FLOAT_EQ(e.volume, 0.2f);
    }
}
