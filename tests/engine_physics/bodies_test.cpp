// Rigid bodies: gravity, forces, kinematic switching, explosions.

#include <gtest/gtest.h>

#include "physics_fixture.h"

using corvalt::test::PhysicsScene;
using eng::ForceMode;
using eng::Rigidbody;
using eng::Vec3;

namespace {

TEST(Bodies, FallUnderGravityUnlessToldNot) {
    PhysicsScene s;
    auto& a = s.crate("A", {0, 10, 0}, {1, 1, 1});
    auto& b = s.crate("B", {5, 10, 0}, {1, 1, 1});
    b.getComponent<Rigidbody>()->useGravity = false;
    // The last two arguments are the mass and the kinematic flag. This body keeps gravity switched
    // on, so it stays up purely because it is kinematic.
    auto& k = s.crate("K", {10, 10, 0}, {1, 1, 1}, 1, true);
    s.w.stepSeconds(1.0);
    // One second of fall is 4.905 m, giving y = 5.095. The tolerance absorbs the error of fixed
    // steps: a single 0.02 s step already changes the speed by about 0.2 m/s.
    EXPECT_NEAR(a.transform().position().y, 10 - 0.5f * 9.81f, 0.3f);
    EXPECT_NEAR(a.getComponent<Rigidbody>()->velocity().y, -9.81f, 0.3f);
    EXPECT_NEAR(b.transform().position().y, 10, 1e-4f);
    EXPECT_NEAR(k.transform().position().y, 10, 1e-4f);
    s.physics().setGravity({0, 0, 0});
    // Taking gravity away must not brake the body. It keeps the speed it has, so the value is
    // recorded here and compared after half a second.
    const float vy = a.getComponent<Rigidbody>()->velocity().y;
    s.w.stepSeconds(0.5);
    EXPECT_NEAR(a.getComponent<Rigidbody>()->velocity().y, vy, 0.05f) << "no more pull";
}

TEST(Bodies, ForceModesChangeVelocityAsDocumented) {
    struct Case {
        ForceMode mode;
        float expectVz;  // mass 2, push 4 along z, one physics step of 0.02 s
    };
    // Force is scaled by time and divided by mass, 4 / 2 * 0.02 = 0.04. Acceleration skips the
    // mass, 0.08. Impulse skips the time, 2. VelocityChange skips both, 4. Mass 2 is what sets the
    // four results apart.
    const Case cases[] = {{ForceMode::Force, 4 / 2.0f * 0.02f},
                          {ForceMode::Acceleration, 4 * 0.02f},
                          {ForceMode::Impulse, 4 / 2.0f},
                          {ForceMode::VelocityChange, 4}};
    for (const Case& c : cases) {
        PhysicsScene s;
        auto& o = s.crate("C", {0, 0, 0}, {1, 1, 1}, 2);
        auto* rb = o.getComponent<Rigidbody>();
        rb->useGravity = false;
        rb->addForce({0, 0, 4}, c.mode);
        // A frame need not contain a physics step, so frames are run until the counter moves. The
        // expected values for Force and Acceleration hold for exactly one step, and a second one
        // would not double them, as the push is given once.
        const auto before = s.physics().stepCount();
        while (s.physics().stepCount() == before) s.w.step();
        EXPECT_NEAR(rb->velocity().z, c.expectVz, 1e-3f) << static_cast<int>(c.mode);
    }
}

TEST(Bodies, KinematicBodiesIgnoreForcesAndFollowTheirObject) {
    PhysicsScene s;
    auto& o = s.crate("C", {0, 5, 0}, {1, 1, 1}, 1, true);
    auto* rb = o.getComponent<Rigidbody>();
    // On a dynamic body of mass 1 this would give 100 m/s, so even a brief effect would show in
    // the height.
    rb->addForce({0, 100, 0}, ForceMode::Impulse);
    s.w.stepSeconds(0.2);
    EXPECT_NEAR(o.transform().position().y, 5, 1e-4f);
    o.transform().setPosition({3, 5, 0});
    s.w.step(2);
    EXPECT_NEAR(rb->position().x, 3, 1e-4f);
    // Thrown: made dynamic and given an impulse in the same frame.
    rb->isKinematic = false;
    // The impulse comes right after the switch with no step between, and must already act on a
    // dynamic body. In 0.5 s it covers 5 * 0.5 = 2.5 m in z, while the fall of about 1.2 m takes y
    // from 5 to 3.8.
    rb->addForce({0, 0, 5}, ForceMode::VelocityChange);
    s.w.stepSeconds(0.5);
    EXPECT_GT(o.transform().position().z, 2.0f);
    EXPECT_LT(o.transform().position().y, 4.0f) << "and it falls";
    rb->setKinematic(true);
    s.w.step(2);
    // Recorded two frames after the switch, so what is tested is that the body stays put from then
    // on and not where exactly it stopped.
    const Vec3 held = o.transform().position();
    s.w.stepSeconds(0.5);
    EXPECT_NEAR(glm::distance(o.transform().position(), held), 0, 1e-4f) << "kinematic again: it stays";
    EXPECT_NEAR(glm::length(rb->velocity()), 0, 1e-4f);
}

TEST(Bodies, AnExplosionPushesAwayAndLessWithDistance) {
    PhysicsScene s;
    s.physics().setGravity({0, 0, 0});
    auto& near = s.crate("Near", {1.5f, 0, 0}, {1, 1, 1});
    auto& far = s.crate("Far", {0, 0, -3.5f}, {1, 1, 1});
    auto& out = s.crate("Out", {-7, 0, 0}, {1, 1, 1});
    // Its nearest face is 1.5 m from the centre, well inside the radius. Only its being kinematic
    // can keep it still, unlike the box at x = -7, which starts 6.5 m out.
    auto& kin = s.crate("Kin", {0, 0, 2}, {1, 1, 1}, 1, true);
    s.w.step();
    s.physics().explode(10, {0, 0, 0}, 5, 0, eng::kAllLayers, ForceMode::Impulse);
    // Read with no step in between: the explosion has to change the velocities directly.
    const Vec3 vn = near.getComponent<Rigidbody>()->velocity();
    const Vec3 vf = far.getComponent<Rigidbody>()->velocity();
    EXPECT_GT(vn.x, 0) << "away from the centre";
    EXPECT_LT(vf.z, 0);
    // Falloff from the nearest point of each box: 1 and 3 metres out of 5.
    EXPECT_NEAR(glm::length(vn), 10 * (1 - 1.0f / 5), 0.05f);
    // The push falls off linearly to zero at the radius: 10 * (1 - 1/5) = 8 for the near box and
    // 10 * (1 - 3/5) = 4 for the far one. Measuring from the box centres would give 7 and 3
    // instead.
    EXPECT_NEAR(glm::length(vf), 10 * (1 - 3.0f / 5), 0.05f);
    EXPECT_NEAR(glm::length(out.getComponent<Rigidbody>()->velocity()), 0, 1e-5f) << "beyond the radius";
    EXPECT_NEAR(glm::length(kin.getComponent<Rigidbody>()->velocity()), 0, 1e-5f) << "kinematic";
    // An upward modifier lowers the apparent centre, so the push lifts.
    near.getComponent<Rigidbody>()->setVelocity({0, 0, 0});
    // The velocity was zeroed first so that only this push counts. Box and centre are at the same
    // height, so without the modifier of 2 there would be no upward part.
    near.getComponent<Rigidbody>()->addExplosionForce(10, {0, 0, 0}, 5, 2, ForceMode::Impulse);
    EXPECT_GT(near.getComponent<Rigidbody>()->velocity().y, 1.0f);
    s.w.stepSeconds(0.5);
    EXPECT_GT(near.transform().position().x, 2.5f);
    EXPECT_LT(far.transform().position().z, -4.0f);
}

TEST(Bodies, HeldAsATriggerThenThrownSolidInOneFrame) {
    // What picking up and throwing does: kinematic with trigger colliders in
    // the hand, then solid and dynamic with an impulse in the same frame.
    PhysicsScene s;
    auto& floor = s.floor();
    auto& hand = s.w.make("Hand");
    hand.transform().setPosition({0, 1.5f, 0});
    auto& can = s.w.make("Can", &hand);
    auto& rb = can.addComponent<Rigidbody>();
    rb.isKinematic = true;
    auto& col = can.addComponent<eng::BoxCollider>();
    col.size = {0.2f, 0.3f, 0.2f};
    col.isTrigger = true;
    auto& log = can.addComponent<corvalt::test::EventLog>();
    s.w.stepSeconds(0.3);
    hand.transform().setPosition({0, 1.5f, 2});
    s.w.step(2);
    EXPECT_NEAR(rb.position().z, 2, 1e-4f) << "held: it follows the hand";
    // The ray runs from the origin at hand height and meets the can at z = 2, which shows that a
    // raycast with default arguments reports triggers too.
    auto hit = s.physics().raycast(eng::Ray{{0, 1.5f, 0}, {0, 0, 1}});
    ASSERT_TRUE(hit);
    EXPECT_TRUE(hit->collider->isTrigger);
    EXPECT_EQ(hit->rigidbody(), &rb);

    // The can has to leave the hand before it is thrown, or it would remain tied to the hand's
    // transform. All four changes happen before the next step, so the physics sees them together.
    can.transform().setParent(nullptr);
    col.isTrigger = false;
    rb.isKinematic = false;
    rb.addForce({0, 0, 2.5f}, ForceMode::Impulse);
    s.w.stepSeconds(1.5);
    EXPECT_GT(can.transform().position().z, 3.0f) << "thrown forwards";
    EXPECT_NEAR(can.transform().position().y, 0.15f, 0.05f) << "landed on the floor";
    // Touching the floor while at rest adds no further events, so the count stays at one for the
    // whole slide and rest.
    EXPECT_EQ(log.count("collision Floor"), 1);
    (void)floor;
}

TEST(Bodies, VelocitySetBeforeJoiningTheWorldIsKept) {
    PhysicsScene s;
    auto& o = s.w.make("Dart");
    // Kept inactive while it is built, so the velocity is set before the body takes part in the
    // simulation. Activation must then carry it over: 3 m/s for one second ends at z = 3.
    o.setActive(false);
    o.addComponent<eng::SphereCollider>().radius = 0.1f;
    auto& rb = o.addComponent<Rigidbody>();
    rb.useGravity = false;
    rb.setVelocity({0, 0, 3});
    o.setActive(true);
    s.w.stepSeconds(1.0);
    EXPECT_NEAR(o.transform().position().z, 3, 0.1f);
}

}  // namespace
