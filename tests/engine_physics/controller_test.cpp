// The capsule character controller: walking, sliding, steps, ceilings,
// falling, contact reports, triggers and moving platforms.

#include <gtest/gtest.h>

#include "physics_fixture.h"

using corvalt::test::EventLog;
using corvalt::test::PhysicsScene;
using eng::CharacterController;
using eng::Vec3;

namespace {

// Moves its controller in the physics step the way a first-person player
// does: a horizontal speed, gravity in the air, a push down when grounded.
class Walker : public eng::Component {
public:
    Vec3 speed{0, 0, 0};
    // Kept between steps, because y accumulates the fall speed. x and z are overwritten from speed
    // each time.
    Vec3 moveDir{0, 0, 0};
    // Result of the latest move only, so a test sees the state of the last physics step.
    int flags = 0;
    int stepsWithSides = 0;
    // Tests that call move themselves turn this off, so that frames they run add no movement of
    // their own.
    bool moving = true;
    void physicsStep() override {
        if (!moving) return;
        auto* cc = getComponent<CharacterController>();
        const float dt = world().time().deltaTime;
        moveDir.x = speed.x;
        moveDir.z = speed.z;
        // The steady push of -10 keeps contact with the floor on the next move, which is what
        // makes isGrounded stay true. It also remains in moveDir.y when the ground ends, so a fall
        // from a ledge starts at that speed and not at zero.
        if (cc->isGrounded())
            moveDir.y = -10;
        else
            moveDir.y += -9.81f * dt;
        // The controller takes a displacement, so the speed is multiplied by the step time: -10 at
        // 0.02 s is a 0.2 m push down.
        flags = cc->move(moveDir * dt);
        if (flags & eng::kCollisionSides) ++stepsWithSides;
    }
};

// Pushes loose bodies from the contact callback, as the game's player does.
class Pusher : public eng::Component {
public:
    void onControllerHit(const eng::ControllerHit& h) override {
        // Contacts made while moving down are skipped, since those are with the ground underfoot:
        // a floor contact has moveDirection.y = -1. Bodies without a Rigidbody or with a kinematic
        // one cannot be pushed this way.
        if (h.rigidbody && !h.rigidbody->isKinematic && h.moveDirection.y >= -0.3f)
            h.rigidbody->setVelocity({h.moveDirection.x * 2, 0, h.moveDirection.z * 2});
    }
};

// A floor with a player at the origin, driven by a Walker and observed by an EventLog on the same
// object. The Walker starts with zero speed, so a test can run frames to settle the player before
// it sets one.
struct WalkScene : PhysicsScene {
    WalkScene() {
        floor();
        cc = &controller("Player", {0, 0, 0});
        walker = &cc->gameObject().addComponent<Walker>();
        log = &cc->gameObject().addComponent<EventLog>();
    }
    // The transform sits at the capsule's base, not its middle, so standing on the floor means y =
    // 0.
    Vec3 feet() const { return cc->transform().position(); }
    CharacterController* cc;
    Walker* walker;
    EventLog* log;
};

TEST(Controller, WalksAFloorGrounded) {
    WalkScene s;
    s.walker->speed = {0, 0, 2};
    s.w.stepSeconds(1.0);
    EXPECT_NEAR(s.feet().z, 2.0f, 0.1f);
    EXPECT_NEAR(s.feet().y, 0.0f, 0.05f);
    EXPECT_NEAR(s.feet().x, 0.0f, 1e-3f);
    EXPECT_TRUE(s.cc->isGrounded());
    // Compared for equality and not masked, so a stray side or ceiling contact on flat ground
    // fails the test.
    EXPECT_EQ(s.walker->flags, eng::kCollisionBelow);
    EXPECT_NEAR(s.cc->velocity().z, 2.0f, 0.05f) << "distance moved over the step time";
    EXPECT_EQ(s.cc->ground(), s.world().find("Floor")->getComponent<eng::Collider>());
}

TEST(Controller, SlidesAlongAWall) {
    WalkScene s;
    s.box("Wall", {2, 1, 0}, {1, 4, 40});  // its face at x = 1.5
    s.walker->speed = {2, 0, 2};
    s.w.stepSeconds(1.0);
    // The capsule's radius and skin together keep its centre about 0.5 m from the face at 1.5.
    // Only the x part of the move is lost, and z goes on at nearly full speed.
    EXPECT_NEAR(s.feet().x, 1.0f, 0.05f) << "stopped by the wall, a skin away";
    EXPECT_GT(s.feet().z, 1.7f) << "kept going along it";
    EXPECT_TRUE(s.walker->flags & eng::kCollisionSides);
    EXPECT_TRUE(s.walker->flags & eng::kCollisionBelow);
    EXPECT_GT(s.walker->stepsWithSides, 10);
    // The skin left between capsule and wall is what keeps a parallel walk from counting as a side
    // contact.
    s.walker->speed = {0, 0, 2};
    s.w.stepSeconds(0.2);
    EXPECT_FALSE(s.walker->flags & eng::kCollisionSides) << "walking parallel touches nothing";
}

TEST(Controller, ClimbsStepsUpToItsStepOffset) {
    struct Case {
        float step;
        float offset;
        bool climbs;
    };
    // The third case is just 0.05 above its offset, which pins the limit closely. The last two
    // show that an offset of zero still lets a 0.1 m edge pass but not one of 0.25 m.
    const Case cases[] = {{0.2f, 0.3f, true}, {0.5f, 0.3f, false}, {0.35f, 0.3f, false},
                          {0.45f, 0.5f, true}, {0.1f, 0.0f, true}, {0.25f, 0.0f, false}};
    for (const Case& c : cases) {
        WalkScene s;
        s.cc->stepOffset = c.offset;
        // Centred at half its height, so the box stands on the floor and its top is at c.step. In
        // 1.5 s the walker could cover 3 m, so a blocked one is clearly told apart by staying
        // short of the edge at z = 1.
        s.box("Step", {0, c.step / 2, 5}, {4, c.step, 8});  // its edge at z = 1
        s.walker->speed = {0, 0, 2};
        s.w.stepSeconds(1.5);
        if (c.climbs) {
            EXPECT_NEAR(s.feet().y, c.step, 0.05f) << "step " << c.step << " offset " << c.offset;
            EXPECT_GT(s.feet().z, 2.0f) << "step " << c.step << " offset " << c.offset;
            EXPECT_TRUE(s.cc->isGrounded());
        } else {
            EXPECT_NEAR(s.feet().y, 0.0f, 0.05f) << "step " << c.step << " offset " << c.offset;
            EXPECT_LT(s.feet().z, 1.0f) << "step " << c.step << " offset " << c.offset;
            EXPECT_TRUE(s.walker->flags & eng::kCollisionSides) << "step " << c.step;
        }
    }
}

TEST(Controller, WalksUpGentleSlopesButNotSteepOnes) {
    struct Case {
        float degrees;
        bool climbs;
    };
    for (const Case c : {Case{25, true}, Case{60, false}}) {
        WalkScene s;
        auto& ramp = s.box("Ramp", {0, 0, 6}, {4, 0.5f, 8});
        ramp.transform().setEulerAngles({-c.degrees, 0, 0});  // rises towards +z
        // The box turns about its centre, so the centre is placed half a length, 4 m, along the
        // slope to keep the low end near z = 2. For 25 degrees that is z = 2 + 3.63, raised by
        // 1.69 - 0.25 = 1.44 in the next line. That shift must be in world space, because the
        // ramp's own axes are tilted by now.
        ramp.transform().setPosition({0, 0, 2 + 4 * std::cos(c.degrees * eng::kDeg2Rad)});
        ramp.transform().translate({0, 4 * std::sin(c.degrees * eng::kDeg2Rad) - 0.25f, 0}, eng::Space::World);
        s.walker->speed = {0, 0, 2};
        // Four metres of walking: two on the floor and up to two on the ramp, where 25 degrees
        // gives about 2 * 0.47 = 0.9 m of height, safely over the 0.5 asked for.
        s.w.stepSeconds(2.0);
        if (c.climbs)
            EXPECT_GT(s.feet().y, 0.5f) << c.degrees << " degrees";
        else
            EXPECT_LT(s.feet().y, 0.35f) << c.degrees << " degrees: no higher than a step";
    }
}

TEST(Controller, HitsACeiling) {
    WalkScene s;
    s.box("Ceiling", {0, 3, 0}, {4, 1, 4});  // underside at 2.5
    s.w.step();
    // Moves the controller directly, with no frame run afterwards, so the Walker cannot pull it
    // down again before the checks. Of the 1 m asked for, the 2 m capsule has only 0.5 m below the
    // ceiling.
    const int flags = s.cc->move({0, 1, 0});
    EXPECT_TRUE(flags & eng::kCollisionAbove);
    EXPECT_NEAR(s.feet().y, 0.5f, 0.05f) << "stopped under it";
    EXPECT_NEAR(s.cc->topSphere().y + s.cc->worldRadius(), 2.5f - s.cc->skinWidth, 0.03f);
    // Going down 0.6 m is more than the 0.5 m gap, so it reaches the floor. The ceiling flag must
    // be gone, because the flags describe the latest move alone.
    s.cc->move({0, -0.6f, 0});
    EXPECT_TRUE(s.cc->isGrounded());
    EXPECT_FALSE(s.cc->collisionFlags() & eng::kCollisionAbove);
}

TEST(Controller, FallsWithGravityAndLands) {
    WalkScene s;
    // Done before any frame has run, so the Walker's vertical speed is still zero. After a
    // grounded step it would be -10 and the height expected below would not hold: 5 - 0.5 * 9.81 *
    // 0.25 = 3.77.
    s.cc->teleport({0, 5, 0});
    s.w.stepSeconds(0.5);
    EXPECT_FALSE(s.cc->isGrounded());
    EXPECT_NEAR(s.feet().y, 5.0f - 0.5f * 9.81f * 0.25f, 0.15f);
    EXPECT_LT(s.cc->velocity().y, -4.0f);
    s.w.stepSeconds(1.0);
    EXPECT_TRUE(s.cc->isGrounded());
    EXPECT_NEAR(s.feet().y, 0.0f, 0.05f);
}

TEST(Controller, ReportsEachContactWithItsMoveDirection) {
    WalkScene s;
    s.box("Wall", {2, 1, 0}, {1, 4, 4});
    s.walker->speed = {2, 0, 0};
    s.w.stepSeconds(1.0);
    // The approach is dropped, so the hits looked at come from three frames of pressing steadily
    // against the wall.
    s.log->clear();
    s.w.step(3);
    bool wall = false, floor = false;
    for (const eng::ControllerHit& h : s.log->hits) {
        EXPECT_EQ(h.controller, s.cc);
        if (h.gameObject().name() == "Wall") {
            wall = true;
            // The Walker asks for sideways and downward movement in one call, yet the wall contact
            // carries a purely horizontal direction and the floor contact a purely vertical one.
            // Pusher relies on this split to tell a body in front from the ground below.
            EXPECT_NEAR(h.moveDirection.x, 1.0f, 1e-3f);
            EXPECT_NEAR(h.moveDirection.y, 0.0f, 1e-3f);
            EXPECT_NEAR(h.normal.x, -1.0f, 0.01f);
            EXPECT_NEAR(h.point.x, 1.5f, 0.02f);
        }
        if (h.gameObject().name() == "Floor") {
            floor = true;
            EXPECT_NEAR(h.moveDirection.y, -1.0f, 1e-3f);
            EXPECT_NEAR(h.normal.y, 1.0f, 0.01f);
            EXPECT_EQ(h.rigidbody, nullptr);
        }
    }
    // Without these flags the loop would pass when no contact was reported at all.
    EXPECT_TRUE(wall);
    EXPECT_TRUE(floor) << "the ground is reported every move";
}

TEST(Controller, PushesNothingItselfButItsContactCallbackCan) {
    for (bool withPusher : {false, true}) {
        WalkScene s;
        auto& crate = s.crate("Crate", {0, 0.5f, 2}, {1, 1, 1}, 5);
        if (withPusher) s.cc->gameObject().addComponent<Pusher>();
        // Lets crate and player settle while the speed is zero, so later movement of the crate
        // comes from the walk alone.
        s.w.stepSeconds(0.3);
        s.walker->speed = {0, 0, 2};
        s.w.stepSeconds(1.0);
        bool reported = false;
        // Checked in both runs: the contact is reported whether or not anyone acts on it, and
        // moving the crate is left to the callback.
        for (const auto& h : s.log->hits) reported = reported || h.rigidbody == crate.getComponent<eng::Rigidbody>();
        EXPECT_TRUE(reported) << "the crate's body comes with the contact";
        if (withPusher) {
            EXPECT_GT(crate.transform().position().z, 2.6f) << "pushed along";
            EXPECT_GT(s.feet().z, 0.6f);
        } else {
            EXPECT_NEAR(crate.transform().position().z, 2.0f, 0.05f) << "not pushed";
            EXPECT_LT(s.feet().z, 1.0f) << "blocked by it";
        }
    }
}

TEST(Controller, EntersAndLeavesTriggerVolumes) {
    WalkScene s;
    // The volume spans z 2.5..3.5. At 3 m/s the player is at z = 3, inside it, after the first
    // second, and at z = 6, well past it, after the next.
    auto& v = s.box("Ladder", {0, 1, 3}, {2, 2, 1}, 0, true);
    auto& vlog = v.addComponent<EventLog>();
    s.walker->speed = {0, 0, 3};
    s.w.stepSeconds(1.0);
    EXPECT_EQ(s.log->count("enter Ladder"), 1);
    EXPECT_EQ(vlog.count("enter Player"), 1);
    EXPECT_GT(s.log->count("stay Ladder"), 0);
    s.w.stepSeconds(1.0);
    EXPECT_EQ(s.log->count("exit Ladder"), 1) << "walked through and out";
    EXPECT_EQ(vlog.count("exit Player"), 1);
}

// Moves its kinematic body by movePosition every physics step.
class Lift : public eng::Component {
public:
    Vec3 speed{0, 1, 0};
    void physicsStep() override {
        auto* rb = getComponent<eng::Rigidbody>();
        // The target is worked out from the transform's current position, so the body advances by
        // speed * dt in each step and the speed can be changed at any time.
        rb->movePosition(transform().position() + speed * world().time().deltaTime);
    }
};

TEST(Controller, RidesAMovingKinematicPlatform) {
    // Up, down and sideways are tried separately, since each can fail alone: a platform may sink
    // away from under the feet or slide out beneath them.
    for (Vec3 speed : {Vec3(0, 1, 0), Vec3(0, -0.5f, 0), Vec3(1.5f, 0, 0)}) {
        PhysicsScene s;
        auto& platform = s.crate("Platform", {0, -0.25f, 0}, {4, 0.5f, 4}, 1, true);
        auto& lift = platform.addComponent<Lift>();
        // Held still until the player is grounded, so the ride starts from a settled contact.
        lift.speed = {0, 0, 0};
        auto& cc = s.controller("Player", {0, 0, 0});
        cc.gameObject().addComponent<Walker>();
        s.w.stepSeconds(0.3);
        ASSERT_TRUE(cc.isGrounded());
        lift.speed = speed;
        s.w.stepSeconds(1.0);
        const Vec3 top = platform.transform().position() + Vec3(0, 0.25f, 0);
        EXPECT_NEAR(cc.transform().position().y, top.y, 0.06f) << "speed " << speed.x << "," << speed.y;
        EXPECT_NEAR(cc.transform().position().x, top.x, 0.06f) << "carried sideways too";
        EXPECT_TRUE(cc.isGrounded());
        // Guards against a platform that never moved, for which the checks above would also pass.
        // The slowest one covers 0.5 m in the second.
        EXPECT_GT(std::fabs(top.y) + std::fabs(top.x), 0.4f) << "the platform did move";
    }
}

TEST(Controller, AParentedControllerRidesItsParent) {
    PhysicsScene s;
    auto& car = s.box("Car", {0, -0.25f, 0}, {4, 0.5f, 4});
    auto& cc = s.controller("Player", {0, 0, 0});
    cc.transform().setParent(&car.transform());
    s.w.step();
    car.transform().setPosition({0, 4.75f, 0});  // as a lift moves its car in the frame update
    // No move is called here, so the capsule must follow the parent's transform by itself. The
    // car's top is now at y = 5, and the 2 m capsule is hit at 7.
    s.w.step(2);
    auto hit = s.physics().raycast(eng::Ray{{0, 10, 0}, {0, -1, 0}});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject().name(), "Player") << "the capsule went up with the car";
    EXPECT_NEAR(hit->point.y, 7.0f, 0.02f);
    // The grounded state comes from a move, so a small one downwards is needed before it is
    // checked.
    cc.move({0, -0.1f, 0});
    EXPECT_TRUE(cc.isGrounded());
    EXPECT_NEAR(cc.transform().position().y, 5.0f, 0.05f);
}

TEST(Controller, HeightCentreAndTeleportTakeEffectAtOnce) {
    WalkScene s;
    s.walker->moving = false;
    s.w.step();
    // Measures the capsule in the physics scene and not the fields, dropping a ray through the
    // origin from y = 10. It dereferences the hit, so something must be below.
    auto top = [&] { return s.physics().raycast(eng::Ray{{0, 10, 0}, {0, -1, 0}})->point.y; };
    EXPECT_NEAR(top(), 2.0f, 0.02f);
    s.cc->height = 1.0f;
    // Height and centre change together: half the new height keeps the base at y = 0, so the
    // player crouches without leaving the floor.
    s.cc->center = {0, 0.5f, 0};
    s.cc->move({0, -0.05f, 0});
    EXPECT_NEAR(top(), 1.0f, 0.02f) << "crouched";
    s.cc->teleport({5, 0, 0});
    EXPECT_NEAR(s.feet().x, 5.0f, 1e-5f);
    // No step was run since the teleport, and the ray at the old place already passes through to
    // the floor.
    EXPECT_EQ(s.physics().raycast(eng::Ray{{0, 10, 0}, {0, -1, 0}})->gameObject().name(), "Floor");
    s.cc->setEnabled(false);
    EXPECT_EQ(s.cc->move({1, 0, 0}), eng::kCollisionNone) << "a disabled controller does not move";
    EXPECT_NEAR(s.feet().x, 5.0f, 1e-5f);
}

}  // namespace
