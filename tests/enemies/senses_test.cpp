// What the hunter sees and notices: field of view and line of sight against
// its layer mask, crouching behind a low wall, the height gaps of sight and
// catch, the lowest level that never detects, the detection cry's 15 s and
// the off-screen patrol speed.

#include "hunter_fixture.h"

#include "engine/render/components.h"
#include "engine/services/in_memory.h"
#include "enemies/gestor_ia.h"
#include "game/game_gestor.h"

using namespace corvalt::test;
using corvalt::EnemyAI;
using eng::Vec3;

TEST_F(HunterTest, SightNeedsTheFieldOfViewAndAClearRayToThePlayer) {
    struct Case {
        const char* name;
        Vec3 playerAt;
        bool crouch;
        int playerLayer;
        std::function<void(eng::World&)> scenery;
        bool seen;
    };
    const auto wallBetween = [](eng::World& world) { wall(world, "Wall", -3, 4, 3, 4.4f); };
    // 0.95 high, half a metre before the player: the ray to a standing
    // player's centre passes over it, the ray aimed 0.2 lower does not.
    const auto lowWall = [](eng::World& world) { wall(world, "LowWall", -3, 7.3f, 3, 7.5f, 0.95f); };
    const Case cases[] = {
        {"in front", {0, 1, 8}, false, kPlayerLayer, {}, true},
        {"beside, level with the eyes", {8, 1, 0.2f}, false, kPlayerLayer, {}, true},
        {"behind", {0, 1, -8}, false, kPlayerLayer, {}, false},
        {"behind a wall", {0, 1, 8}, false, kPlayerLayer, wallBetween, false},
        {"beyond the sight distance", {0, 1, 11.5f}, false, kPlayerLayer, {}, false},
        {"hidden (a layer outside the mask)", {0, 1, 8}, false, kHiddenLayer, {}, false},
        {"standing behind a low wall", {0, 1, 8}, false, kPlayerLayer, lowWall, true},
        {"crouched behind a low wall", {0, 1, 8}, true, kPlayerLayer, lowWall, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        extra = c.scenery;
        HunterSetup s;  // Dificil 2: sight 10
        s.playerAt = c.playerAt;
        build(s);
        playerObj->setLayer(c.playerLayer);
        controlPlayer->isCrouching = c.crouch;
        w.step();
        hunter->estado = EnemyAI::enPatrol;
        hunter->NuevaVista();
        EXPECT_EQ(hunter->playerDetected, c.seen);
        EXPECT_EQ(hunter->estado, c.seen ? EnemyAI::enPersecucion : EnemyAI::enPatrol);
    }
}

// The near sense notices a player behind the hunter within its 4 m, and
// not a step beyond them.
TEST_F(HunterTest, TheNearSenseHearsAPlayerBehindWithinItsRadiusOnly) {
    struct Case {
        float behind;
        bool heard;
    };
    for (const Case c : {Case{3.8f, true}, Case{4.2f, false}}) {
        SCOPED_TRACE(c.behind);
        HunterSetup s;
        s.playerAt = {0, 1, -c.behind};
        build(s);
        w.step();
        hunter->estado = EnemyAI::enPatrol;
        hunter->NuevaVista();
        ASSERT_FALSE(hunter->playerDetected) << "behind the eyes";
        hunter->FalsoUpdate();
        EXPECT_EQ(hunter->playerDetected, c.heard);
        EXPECT_EQ(hunter->estado, c.heard ? EnemyAI::enPersecucion : EnemyAI::enPatrol);
    }
}

TEST_F(HunterTest, LosingSightInsideTheRadarDropsTheDetection) {
    HunterSetup s;
    build(s);
    hunter->estado = EnemyAI::enPatrol;
    hunter->NuevaVista();
    ASSERT_TRUE(hunter->playerDetected);
    // The player slips out of sight (into a hiding place's layer).
    playerObj->setLayer(kHiddenLayer);
    hunter->FalsoUpdate();
    EXPECT_FALSE(hunter->playerDetected);
}

// Sight is not tried across a height gap of 6 or more; a catch needs the
// enemy and player less than 2 apart in height.
TEST_F(HunterTest, HeightGapsLimitSightAndCatches) {
    struct SightCase {
        float gap;
        bool seen;
    };
    for (const SightCase& c : {SightCase{5.0f, true}, SightCase{6.5f, false}}) {
        SCOPED_TRACE("sight across a gap of " + std::to_string(c.gap));
        extra = [gap = c.gap](eng::World& world) { box(world, "Ledge", {0, gap * 0.5f, 9}, {2, gap, 2}, false); };
        HunterSetup s;
        s.playerAt = {0, 1 + c.gap, 9};
        build(s);
        hunter->estado = EnemyAI::enPatrol;
        hunter->FalsoUpdate();
        EXPECT_EQ(hunter->playerDetected, c.seen);
    }

    struct CatchCase {
        float gap;
        bool caught;
    };
    for (const CatchCase& c : {CatchCase{0.0f, true}, CatchCase{2.5f, false}}) {
        SCOPED_TRACE("catch across a gap of " + std::to_string(c.gap));
        extra = {};
        if (c.gap > 0)
            extra = [gap = c.gap](eng::World& world) { box(world, "Ledge", {0, gap * 0.5f, 2}, {2, gap, 2}, false); };
        HunterSetup s;
        s.playerAt = {0, 1 + c.gap, 1.4f};  // on the ledge's near edge, in plain sight
        s.activate = true;
        build(s);
        w.stepSeconds(1.2);
        ASSERT_TRUE(hunter->playerDetected || hunter->hasFiredOne);
        w.stepSeconds(4);
        EXPECT_EQ(hunter->hasFiredOne, c.caught);
        EXPECT_EQ(hunter->estado == EnemyAI::enAtacar, c.caught);
    }
}

TEST_F(HunterTest, LowestLevelNeverDetectsButHaltsInFrontOfAPlayerItTouches) {
    HunterSetup s;
    s.dificil = 0;
    s.hunterAt = {0, 1, -6};
    s.waypoints = {{0, 0, -6}, {0, 0, 6}};
    s.playerAt = {0, 1, 2};  // standing on the patrol line
    s.activate = true;
    build(s);
    bool halted = false;
    for (int i = 0; i < static_cast<int>(30 / kFrame); ++i) {
        w.step();
        ASSERT_FALSE(hunter->playerDetected);
        ASSERT_FALSE(hunter->hasFiredOne);
        if (hunter->agent->isStopped && hunter->estado == EnemyAI::enPatrol) halted = true;
    }
    EXPECT_TRUE(halted);
    EXPECT_LT(eng::horizontalDistance(hunterPos(), playerObj->transform().position()), 1.8f)
        << "it stands in front of the player";
    EXPECT_EQ(w.services().audio.played("teVeo"), 0);
}

TEST_F(HunterTest, DetectionCryRepeatsAtMostOnceEveryFifteenSeconds) {
    HunterSetup s;
    build(s);
    auto& audio = w.services().audio;
    // Asked for at every senses step, as a long chase does.
    auto askFor = [&](double seconds) {
        for (int i = 0; i < static_cast<int>(seconds / 0.1 + 0.5); ++i) {
            hunter->startSequence("GritamosAlverte", hunter->GritamosAlverte());
            w.stepSeconds(0.1);
        }
    };
    askFor(14.8);
    EXPECT_EQ(audio.played("teVeo"), 1);
    askFor(0.5);
    EXPECT_EQ(audio.played("teVeo"), 2) << "9 s plus 6 s after the first";
    askFor(14.5);
    EXPECT_EQ(audio.played("teVeo"), 2);
}

// Out of every camera's view and more than 6 from a player it has not
// noticed, the hunter patrols at 4.2; seen again, at its own pace.
TEST_F(HunterTest, OffScreenAndFarTheHunterPatrolsFaster) {
    struct Case {
        const char* name;
        Vec3 playerAt;
        bool detected;
        float unseenSpeed;
    };
    const Case cases[] = {
        {"far, unnoticed", {0, 1, 12}, false, 4.2f},
        {"within 6", {0, 1, 5}, false, 2.5f},
        {"far but hunted", {0, 1, 12}, true, 2.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng::GameObject* cam = nullptr;
        extra = [&cam](eng::World& world) {
            cam = &world.createObject("Watcher");
            cam->addComponent<eng::Camera>();
        };
        HunterSetup s;
        s.withCameraRig = false;
        s.withBody = true;
        s.playerAt = c.playerAt;
        build(s);
        ASSERT_NE(cam, nullptr);
        hunter->playerDetected = c.detected;
        // The camera at (0, 1, -10) looking along +z sees the hunter.
        cam->transform().setPosition({0, 1, -10});
        w.step(2);
        EXPECT_FLOAT_EQ(hunter->walkSpeed, 2.5f);
        cam->transform().setRotation(eng::fromEuler({0, 180, 0}));
        w.step(2);
        EXPECT_FLOAT_EQ(hunter->walkSpeed, c.unseenSpeed);
        cam->transform().setRotation(eng::identityQuat());
        w.step(2);
        EXPECT_FLOAT_EQ(hunter->walkSpeed, 2.5f);
    }
}

// While the hunter runs after a player at least `retreatDistance` away the
// director's hiding flag is clear; the end of the chase sets it again. The
// AI manager's flag, the one the docks ask, is the state-machine bosses'.
TEST_F(HunterTest, RunningAfterThePlayerRefusesHidingUntilTheChaseEnds) {
    GestorIA* ia = nullptr;
    GameGestor* director = nullptr;
    extra = [&ia, &director](eng::World& world) {
        ia = &world.createObject("GestorIA").addComponent<GestorIA>();
        director = &world.createObject("Director").addComponent<GameGestor>();
    };
    HunterSetup s;
    s.playerAt = {0, 1, 8};  // seen, and farther than 5
    s.waypoints = {{0, 0, 12}, {4, 0, 12}};  // the patrol looks his way
    s.activate = true;
    build(s);
    ASSERT_NE(ia, nullptr);
    ASSERT_NE(director, nullptr);
    ASSERT_TRUE(director->mePuedoEsconde);
    ASSERT_TRUE(stepUntil([&] { return hunter->playerDetected && !director->mePuedoEsconde; }, 2));
    EXPECT_EQ(hunter->estado, EnemyAI::enPersecucion);
    EXPECT_TRUE(ia->mePuedoEsconde) << "a hunter does not close the docks";
    hunter->ResetPatrol();
    EXPECT_TRUE(director->mePuedoEsconde);
}
