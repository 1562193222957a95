// Rays, sweeps and overlaps against small scenes built in code.

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "physics_fixture.h"

using corvalt::test::PhysicsScene;
using eng::QueryTriggers;
using eng::Ray;
using eng::Vec3;

namespace {

// Unit length along +Z. For a ray from z = 0 the distance is therefore the z of the surface: a box
// at z = 5 that is 1 deep is met at 4.5.
const Vec3 kForward{0, 0, 1};

// Three boxes stand in one line, the nearest on the layer that the default mask leaves out. Which
// one is reported then depends on the mask alone.
TEST(Raycast, MaskSelectsLayersAndDefaultSkipsIgnoreRaycast) {
    PhysicsScene s;
    s.box("Near8", {0, 0, 5}, {4, 4, 1}, 8);
    s.box("Far9", {0, 0, 10}, {4, 4, 1}, 9);
    s.box("Hidden2", {0, 0, 2}, {4, 4, 1}, 2);
    struct Case {
        eng::LayerMask mask;
        const char* expect;  // nullptr: no hit
        float distance;
    };
    // A collider off the mask does not block the ray either: with only layer 9 the ray passes
    // through both nearer boxes and meets Far9 at 10 - 0.5 = 9.5. A mask of 0, or of a layer
    // nobody is on, finds nothing.
    const Case cases[] = {
        {eng::layerBit(9), "Far9", 9.5f},
        {eng::layerBit(8), "Near8", 4.5f},
        {eng::layerBit(8) | eng::layerBit(9), "Near8", 4.5f},
        {eng::layerBit(2), "Hidden2", 1.5f},
        {eng::kDefaultRaycastLayers, "Near8", 4.5f},
        {eng::layerBit(3), nullptr, 0},
        {0, nullptr, 0},
    };
    for (const Case& c : cases) {
        auto hit = s.physics().raycast(Ray{{0, 0, 0}, kForward}, eng::kInfinity, c.mask);
        if (!c.expect) {
            EXPECT_FALSE(hit) << "mask " << c.mask;
            continue;
        }
        ASSERT_TRUE(hit) << "mask " << c.mask;
        EXPECT_EQ(hit->gameObject().name(), c.expect) << "mask " << c.mask;
        EXPECT_NEAR(hit->distance, c.distance, 1e-3f) << "mask " << c.mask;
        EXPECT_NEAR(hit->point.z, c.distance, 1e-3f);
        EXPECT_NEAR(hit->normal.z, -1.0f, 1e-3f) << "the normal faces the ray";
    }
}

// The trigger stands in front of the wall, so the name of the hit tells whether triggers were
// counted. The four casts cover the default, the world's setting, and an argument that overrides
// the setting in either direction.
TEST(Raycast, FindsTriggersUnlessToldNot) {
    PhysicsScene s;
    s.box("PutBack", {0, 0, 3}, {1, 1, 1}, 0, true);
    s.box("Wall", {0, 0, 6}, {4, 4, 1});
    auto& p = s.physics();
    const Ray ray{{0, 0, 0}, kForward};
    auto hit = p.raycast(ray);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject().name(), "PutBack") << "rays hit trigger volumes by default";
    hit = p.raycast(ray, eng::kInfinity, eng::kAllLayers, QueryTriggers::Ignore);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject().name(), "Wall");
    // This changes only what a query does when it is not told. The last cast asks for triggers
    // explicitly and gets them although the setting is off.
    p.setQueriesHitTriggers(false);
    hit = p.raycast(ray);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject().name(), "Wall") << "the world's setting decides the default";
    hit = p.raycast(ray, eng::kInfinity, eng::kAllLayers, QueryTriggers::Collide);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject().name(), "PutBack");
}

// The shapes stand in a row along z, so a ray that starts inside one must report the next in line.
// Were the start shape reported, a player's own controller would block the rays cast from its
// eyes.
TEST(Raycast, AStartInsideAColliderDoesNotReportIt) {
    PhysicsScene s;
    s.box("Wall", {0, 1, 5}, {4, 4, 1});
    {
        auto& o = s.w.make("Capsule");
        o.transform().setPosition({0, 1, 0});
        o.addComponent<eng::CapsuleCollider>();  // radius 0.5, height 2
    }
    s.box("Box", {0, 1, -3}, {1, 1, 1});
    s.sphere("Ball", {0, 1, -6}, 0.5f);
    auto& cc = s.controller("Player", {3, 0, 0});
    struct Case {
        const char* what;
        Vec3 origin;
        Vec3 dir;
        const char* expect;
    };
    // From inside the box at z = -3 the next shape is the capsule at z = 0; from inside the ball
    // at z = -6 it is the box. The last case turns to the controller from outside, to show that it
    // is an ordinary target for rays that do not start in it.
    const Case cases[] = {
        {"from inside the capsule", {0, 1.5f, 0}, kForward, "Wall"},
        {"from outside the capsule", {0, 1, -2}, kForward, "Capsule"},
        {"from inside the box", {0, 1, -3}, kForward, "Capsule"},
        {"from inside the sphere", {0, 1, -6}, kForward, "Box"},
        {"from the eyes inside the controller", {3, 1.65f, 0}, {-1, 0, 0}, "Capsule"},
        {"towards the controller from outside", {6, 1, 0}, {-1, 0, 0}, "Player"},
    };
    for (const Case& c : cases) {
        auto hit = s.physics().raycast(Ray{c.origin, c.dir});
        ASSERT_TRUE(hit) << c.what;
        EXPECT_EQ(hit->gameObject().name(), c.expect) << c.what;
    }
    // Makes sure that the eye point used above really lies inside the controller; otherwise that
    // case would pass without testing anything.
    EXPECT_TRUE(cc.containsPoint({3, 1.65f, 0}));
}

// The far box is 40 up, out of line with the wall, so each ray can meet only one of them.
TEST(Raycast, DistanceLimitsAndUnlimitedRays) {
    PhysicsScene s;
    s.box("Wall", {0, 0, 5}, {4, 4, 1});
    s.box("Far", {0, 40, 500}, {4, 4, 1});
    auto& p = s.physics();
    // The wall's face is at 4.5, so the limits of 4.4 and 4.6 lie just short of it and just past
    // it.
    EXPECT_FALSE(p.raycast(Ray{{0, 0, 0}, kForward}, 4.4f));
    EXPECT_TRUE(p.raycast(Ray{{0, 0, 0}, kForward}, 4.6f));
    // Distances are in world units whatever the length of the direction: the answer is 499.5, not
    // the 71.4 that counting in lengths of 7 would give.
    auto far = p.raycast(Ray{{0, 40, 0}, {0, 0, 7}});  // the direction need not be unit length
    ASSERT_TRUE(far);
    EXPECT_EQ(far->gameObject().name(), "Far");
    EXPECT_NEAR(far->distance, 499.5f, 0.01f);
    EXPECT_FALSE(p.raycast(Ray{{0, 0, 0}, {0, 0, -1}})) << "nothing behind";
    EXPECT_FALSE(p.raycast(Ray{{0, 0, 0}, {0, 0, 0}})) << "no direction, no ray";
}

// The boxes are made in the order C, A, B, so a list that merely kept the order of creation would
// fail.
TEST(Raycast, AllHitsNearestFirstEachColliderOnce) {
    PhysicsScene s;
    s.box("C", {0, 0, 9}, {1, 1, 1});
    s.box("A", {0, 0, 3}, {1, 1, 1}, 0, true);
    s.box("B", {0, 0, 6}, {1, 1, 1});
    auto hits = s.physics().raycastAll(Ray{{0, 0, 0}, kForward});
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].gameObject().name(), "A");
    EXPECT_EQ(hits[1].gameObject().name(), "B");
    EXPECT_EQ(hits[2].gameObject().name(), "C");
    EXPECT_NEAR(hits[1].distance, 5.5f, 1e-3f);
    // Limit and trigger rule work together here: C at 8.5 is beyond 7 and A is a trigger, which
    // leaves B.
    hits = s.physics().raycastAll(Ray{{0, 0, 0}, kForward}, 7, eng::kAllLayers, QueryTriggers::Ignore);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].gameObject().name(), "B");
}

TEST(Raycast, TheNearestHitIsWhereTheListOfAllHitsBegins) {
    // A clutter of turned boxes, spheres, capsules and bodies, and rays
    // every way through it: the one hit a ray reports is, to the bit, the
    // nearest of all the hits the same ray has.
    PhysicsScene s;
    // A small generator of its own with a fixed seed gives the same clutter and the same rays in
    // each run of a build, so a failing ray can be found again by its number. The unsigned
    // multiplication wraps by definition.
    std::uint32_t seed = 2024;
    auto next = [&seed](float a, float b) {
        seed = seed * 1664525u + 1013904223u;
        // Dropping the low 8 bits leaves 24, which a float holds exactly, so the fraction runs
        // from 0 to just under 1.
        return a + (b - a) * static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    auto spot = [&] { return Vec3(next(-8, 8), next(-8, 8), next(-8, 8)); };
    for (int i = 0; i < 120; ++i) {
        auto& b = s.box("Box" + std::to_string(i), spot(), {next(0.2f, 4), next(0.2f, 4), next(0.2f, 4)});
        b.transform().setEulerAngles({next(0, 360), next(0, 360), next(0, 360)});
    }
    for (int i = 0; i < 20; ++i) s.sphere("Ball" + std::to_string(i), spot(), next(0.2f, 1.5f));
    for (int i = 0; i < 10; ++i) {
        auto& o = s.w.make("Pill" + std::to_string(i));
        o.transform().setPosition(spot());
        o.transform().setEulerAngles({next(0, 360), 0, next(0, 360)});
        auto& c = o.addComponent<eng::CapsuleCollider>();
        c.radius = next(0.2f, 0.8f);
        c.height = next(1, 3);
    }
    // Bodies with a second collider on a child object, so that rays also have to tell apart the
    // parts of one body. They are kinematic and do not fall while the world is stepped.
    for (int i = 0; i < 4; ++i) {
        auto& body = s.crate("Crate" + std::to_string(i), spot(), {1, 1, 1}, 1, true);
        auto& arm = s.w.make("Arm" + std::to_string(i), &body);
        arm.transform().setLocalPosition({1.5f, 0, 0});
        arm.addComponent<eng::SphereCollider>().radius = 0.6f;
    }
    // The boxes were turned and the children moved after they were made; stepping carries this
    // into the physics before the rays are cast.
    s.w.step(3);
    auto& p = s.physics();
    int hits = 0, behind = 0;
    // The rays start within the same space as the clutter, so some may begin inside a shape, and
    // their directions are not of unit length.
    for (int i = 0; i < 600; ++i) {
        const Ray ray{spot(), {next(-1, 1), next(-1, 1), next(-1, 1)}};
        const auto one = p.raycast(ray);
        const auto all = p.raycastAll(ray);
        SCOPED_TRACE("ray " + std::to_string(i));
        // Both queries must agree on whether there is a hit at all before the hits are compared.
        ASSERT_EQ(one.has_value(), !all.empty());
        if (!one) continue;
        ++hits;
        behind += all.size() > 1 ? 1 : 0;
        // Exact equality on purpose: a tolerance would hide two queries that work out the same hit
        // differently.
        EXPECT_EQ(one->distance, all.front().distance);
        EXPECT_EQ(one->normal, all.front().normal);
        // Two colliders can be met at exactly the same distance, and then either may come first.
        // The collider is compared only when the nearest hit stands alone; the size is tested
        // first so that all[1] exists.
        if (all.size() < 2 || all[1].distance != all[0].distance) {
            EXPECT_EQ(one->collider, all.front().collider);
        }
    }
    // Without these lower bounds the loop could pass on rays that mostly meet nothing, or never
    // have a second hit to confuse with the first.
    EXPECT_GT(hits, 300) << "the clutter is dense enough to test anything";
    EXPECT_GT(behind, 150) << "and most hits have more behind them";
}

// A mesh triangle is met only from the side it faces. That makes a plane solid from above and open
// from below, and a closed mesh invisible from within.
TEST(Raycast, MeshesAreHitFromTheFrontOnly) {
    PhysicsScene s;
    auto& o = s.w.make("Ground");
    o.addComponent<eng::MeshCollider>().mesh = eng::PrimitiveMesh::Plane;
    auto down = s.physics().raycast(Ray{{1, 2, 1}, {0, -1, 0}});
    ASSERT_TRUE(down);
    EXPECT_NEAR(down->distance, 2.0f, 1e-3f);
    EXPECT_NEAR(down->normal.y, 1.0f, 1e-3f);
    EXPECT_FALSE(s.physics().raycast(Ray{{1, -2, 1}, {0, 1, 0}})) << "the back of a plane lets rays through";
    // A closed mesh hit from inside reports nothing of it.
    auto& room = s.w.make("Room");
    room.transform().setPosition({0, 10, 0});
    // The mesh box becomes 4 wide, so its near side is at z = -2 and a ray from z = -5 travels 3.
    // At y = 10 it is well clear of the plane.
    room.transform().setLocalScale({4, 4, 4});
    room.addComponent<eng::MeshCollider>().mesh = eng::PrimitiveMesh::Box;
    EXPECT_FALSE(s.physics().raycast(Ray{{0, 10, 0}, {0, 0, 1}}));
    auto outside = s.physics().raycast(Ray{{0, 10, -5}, {0, 0, 1}});
    ASSERT_TRUE(outside);
    EXPECT_EQ(outside->gameObject().name(), "Room");
    EXPECT_NEAR(outside->distance, 3.0f, 1e-3f) << "scaled by the object";
}

// Goes through the ways a collider can change after it was made, and how soon a ray sees each one:
// moves after a step or a sync, the layer and the on and off switches at once.
TEST(Raycast, FollowsMovesLayersAndScale) {
    PhysicsScene s;
    auto& wall = s.box("Wall", {0, 0, 5}, {4, 4, 1}, 8);
    auto& p = s.physics();
    const Ray ray{{0, 0, 0}, kForward};
    ASSERT_NEAR(p.raycast(ray)->distance, 4.5f, 1e-3f);
    wall.transform().setPosition({0, 0, 8});
    s.w.step();
    EXPECT_NEAR(p.raycast(ray)->distance, 7.5f, 1e-3f) << "a plain collider follows its object";
    wall.transform().setLocalScale({1, 1, 3});
    // A sync without a step is enough to bring the new scale into the queries. The box is now 3
    // deep around z = 8, so its face is at 6.5.
    p.syncTransforms();
    EXPECT_NEAR(p.raycast(ray)->distance, 6.5f, 1e-3f) << "its size follows the scale";
    wall.setLayer(9);
    EXPECT_FALSE(p.raycast(ray, eng::kInfinity, eng::layerBit(8))) << "the mask reads the layer it has now";
    EXPECT_TRUE(p.raycast(ray, eng::kInfinity, eng::layerBit(9)));
    // No step or sync follows the switches below: disabling the collider or deactivating its
    // object has to take it out of the very next query.
    wall.getComponent<eng::BoxCollider>()->setEnabled(false);
    EXPECT_FALSE(p.raycast(ray));
    wall.getComponent<eng::BoxCollider>()->setEnabled(true);
    EXPECT_TRUE(p.raycast(ray));
    wall.setActive(false);
    EXPECT_FALSE(p.raycast(ray));
}

TEST(Raycast, BoxesAndSpheresAreMetExactlyWhereverTheyTurn) {
    // Rays meet boxes and spheres where the surface is, to the float, with
    // the face's normal; a ray that passes a millimetre beside an edge misses.
    PhysicsScene s;
    auto& turned = s.box("Turned", {0, 0, 10}, {2, 2, 2});
    // Half the diagonal of a side of 2 is √2, so the edge comes forward to z = 10 - √2, about
    // 8.586, where the unturned face would be at 9.
    turned.transform().setEulerAngles({0, 45, 0});  // an edge towards the ray
    s.sphere("Ball", {10, 0, 10}, 1.5f);
    s.w.step();
    auto& p = s.physics();
    const float edge = 10 - std::sqrt(2.0f);
    struct Case {
        const char* what;
        Ray ray;
        bool hit;
        float distance;
        Vec3 normal;
    };
    // The x and z parts of a unit normal turned 45 degrees, about 0.707.
    const float r2 = std::sqrt(0.5f);
    // The slanting face is met at z = 9.5, half a unit from the centre line. There the box reaches
    // √2 - 0.5 = 0.914 to the side, so a ray from x = -3 travels 2.086. The two misses pass 0.001
    // outside the top at y = 1 and outside the ball's side at x = 11.5.
    for (const Case& c : {
             Case{"the edge", {{0, 0, 0}, kForward}, true, edge, {0, 0, -1}},
             Case{"a face, slantwise", {{-3, 0.5f, 9.5f}, {1, 0, 0}}, true, 3 - (std::sqrt(2.0f) - 0.5f), {-r2, 0, -r2}},
             Case{"past the top by a millimetre", {{0, 1.001f, 0}, kForward}, false, 0, {}},
             Case{"the ball", {{10, 0, 0}, kForward}, true, 8.5f, {0, 0, -1}},
             Case{"beside the ball by a millimetre", {{11.501f, 0, 0}, kForward}, false, 0, {}},
         }) {
        SCOPED_TRACE(c.what);
        const auto hit = p.raycast(c.ray);
        ASSERT_EQ(hit.has_value(), c.hit);
        if (!c.hit) continue;
        EXPECT_NEAR(hit->distance, c.distance, 1e-4f);
        if (std::string(c.what) != "the edge") {  // at the edge either face's normal is right
            EXPECT_NEAR(hit->normal.x, c.normal.x, 1e-4f);
            EXPECT_NEAR(hit->normal.z, c.normal.z, 1e-4f);
        }
        // The single hit and the list must give the same distance to the bit, here on shapes whose
        // right answer is known.
        const auto all = p.raycastAll(c.ray);
        ASSERT_FALSE(all.empty());
        EXPECT_EQ(all.front().distance, hit->distance) << "the list of all hits agrees";
    }
}

// A collider that has not moved for some steps is skipped by the sync. Each part first lets the
// wall fall still again and then changes one thing, so the change itself has to bring it back.
TEST(Raycast, AStillColliderWakesForMovesLayersAndEditedSizes) {
    PhysicsScene s;
    auto& room = s.w.make("Room");
    auto& wall = s.box("Wall", {0, 0, 5}, {4, 4, 1}, 8);
    wall.setParent(&room);
    auto& p = s.physics();
    const Ray ray{{0, 0, 0}, kForward};
    s.w.step(10);  // long enough to be left out of the sync
    ASSERT_NEAR(p.raycast(ray)->distance, 4.5f, 1e-3f);
    // The wall's own local position is untouched; only its parent moves. The wall goes from z = 5
    // to z = 7 and its face to 6.5.
    room.transform().setPosition({0, 0, 2});
    s.w.step();
    EXPECT_NEAR(p.raycast(ray)->distance, 6.5f, 1e-3f) << "a parent's move reaches a still collider";
    s.w.step(10);
    wall.setLayer(9);
    s.w.step();
    EXPECT_FALSE(p.raycast(ray, eng::kInfinity, eng::layerBit(8))) << "so does a new layer";
    EXPECT_TRUE(p.raycast(ray, eng::kInfinity, eng::layerBit(9)));
    s.w.step(10);
    // The size is assigned straight to the field, with no call that could announce it. That is why
    // this part allows 20 steps where the others allow one. At z = 7 and 3 deep, the face is at
    // 5.5.
    wall.getComponent<eng::BoxCollider>()->size = {4, 4, 3};
    s.w.step(20);
    EXPECT_NEAR(p.raycast(ray)->distance, 5.5f, 1e-3f) << "a size edited in place is seen within a few steps";
}

// One body carries a box on its own object and a sphere on a child. A hit must name the object
// whose collider was met, while rigidbody() gives the body they share.
TEST(Raycast, FindsTheRightColliderOfABody) {
    PhysicsScene s;
    auto& body = s.w.make("Body");
    body.transform().setPosition({0, 0, 5});
    auto& rb = body.addComponent<eng::Rigidbody>();
    rb.isKinematic = true;
    body.addComponent<eng::BoxCollider>().size = {1, 1, 1};
    auto& arm = s.w.make("Arm", &body);
    arm.transform().setLocalPosition({3, 0, 0});
    arm.addComponent<eng::SphereCollider>().radius = 0.5f;
    auto hit = s.physics().raycast(Ray{{3, 0, 0}, kForward});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject().name(), "Arm");
    EXPECT_EQ(hit->rigidbody(), &rb);
    EXPECT_NEAR(hit->distance, 4.5f, 1e-3f);
    hit = s.physics().raycast(Ray{{0, 0, 0}, kForward});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject().name(), "Body");
    // Without the body its colliders stand on their own where they are.
    rb.setEnabled(false);
    // Cast without a step in between: turning the body off must leave its colliders in place and
    // hits on them without a body, not remove them.
    hit = s.physics().raycast(Ray{{3, 0, 0}, kForward});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject().name(), "Arm");
    EXPECT_EQ(hit->rigidbody(), nullptr);
    // Turning the body on again has to take the child back as its part, so the hit after the move
    // names this body once more.
    rb.setEnabled(true);
    arm.transform().setLocalPosition({-3, 0, 0});
    s.w.step(2);
    hit = s.physics().raycast(Ray{{-3, 0, 0}, kForward});
    ASSERT_TRUE(hit) << "a child collider moved within the body";
    EXPECT_EQ(hit->gameObject().name(), "Arm");
    EXPECT_EQ(hit->rigidbody(), &rb);
}

TEST(Raycast, AStillBodyFollowsEveryEditOfItsParts) {
    // A body standing still is not worked out again each step: each edit of
    // what places its colliders must still reach the next step.
    PhysicsScene s;
    auto& body = s.w.make("Body");
    body.transform().setPosition({0, 0, 5});
    body.addComponent<eng::Rigidbody>().isKinematic = true;
    auto& arm = s.w.make("Arm", &body);
    arm.transform().setLocalPosition({3, 0, 0});
    auto& box = arm.addComponent<eng::BoxCollider>();
    const Ray ray{{3, 0, 0}, kForward};
    // What is changed, the change itself, and the distance expected after it. The functions hold
    // references to the objects above and run while those are alive.
    struct Edit {
        const char* what;
        std::function<void()> edit;
        float distance;
    };
    // The edits add up. The box at z = 5 is met at 4.5; its centre moved by -1 gives 3.5. A scale
    // of 3 also stretches that offset, so the centre is at 2 with a half depth of 1.5, which gives
    // 0.5. Moving the part by 1 and the body by 3 gives 1.5 and 4.5. The doubled size makes the
    // half depth 3 around z = 6, hence 3.
    const std::vector<Edit> edits = {
        {"nothing", [] {}, 4.5f},
        {"the collider's centre", [&] { box.center = {0, 0, -1}; }, 3.5f},
        {"the part's scale", [&] { arm.transform().setLocalScale({1, 1, 3}); }, 0.5f},
        {"the part's place in the body", [&] { arm.transform().setLocalPosition({3, 0, 1}); }, 1.5f},
        {"the body's place", [&] { body.transform().setPosition({0, 0, 8}); }, 4.5f},
        {"the collider's size", [&] { box.size = {1, 1, 2}; }, 3.0f},
    };
    for (const Edit& e : edits) {
        SCOPED_TRACE(e.what);
        // Ten steps let the body fall still before the edit, and only one is allowed after it. An
        // edit that failed to wake the body would leave the previous distance.
        s.w.step(10);
        e.edit();
        s.w.step();
        const auto hit = s.physics().raycast(ray);
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->gameObject().name(), "Arm");
        EXPECT_NEAR(hit->distance, e.distance, 1e-3f);
    }
}

// A viewport point runs from 0 to 1 with (0.5, 0.5) in the middle. The cases turn the camera with
// the point in the middle, or move the point with the camera straight.
TEST(Raycast, ThroughAViewportPoint) {
    const Vec3 cam{1, 2, 3};
    struct Case {
        Vec3 euler;
        eng::Vec2 point;
        Vec3 expect;
    };
    // The field of view of 60 degrees is vertical, so half of it gives the slope at the top edge,
    // about 0.577. The right edge is steeper by the aspect: 2 * 0.577.
    const float t = std::tan(30.0f * eng::kDeg2Rad);
    const Case cases[] = {
        {{0, 0, 0}, {0.5f, 0.5f}, {0, 0, 1}},
        {{0, 90, 0}, {0.5f, 0.5f}, {1, 0, 0}},
        {{0, 0, 0}, {1.0f, 0.5f}, glm::normalize(Vec3(t * 2, 0, 1))},  // aspect 2: right edge
        {{0, 0, 0}, {0.5f, 1.0f}, glm::normalize(Vec3(0, t, 1))},      // top edge
        {{90, 0, 0}, {0.5f, 0.5f}, {0, -1, 0}},                         // pitched down
    };
    for (const Case& c : cases) {
        const Ray r = eng::PhysicsWorld::viewportPointToRay(cam, eng::fromEuler(c.euler), 60, 2, c.point);
        EXPECT_NEAR(glm::distance(r.direction, c.expect), 0, 1e-4f) << c.euler.x << "," << c.euler.y;
        EXPECT_NEAR(glm::distance(r.origin, cam), 0, 1e-5f);
    }
    // With a near distance the origin moves along the view direction from the camera, here from z
    // = 3 to 3.3; the rays above were given none and start at the camera itself.
    const Ray n = eng::PhysicsWorld::viewportPointToRay(cam, eng::identityQuat(), 60, 1, {0.5f, 0.5f}, 0.3f);
    EXPECT_NEAR(n.origin.z, 3.3f, 1e-5f) << "starts at the near plane";
}

TEST(Sweeps, SphereAndCapsuleMeetTheFirstCollider) {
    PhysicsScene s;
    s.box("Wall", {0, 0, 5}, {4, 4, 1});
    s.box("Post", {1.2f, 0, 2}, {0.2f, 4, 0.2f});
    s.box("Start", {0, 0, 0}, {0.4f, 0.4f, 0.4f});  // overlapped at the start
    auto& p = s.physics();
    // The distance is how far the centre travels, not where the surfaces touch: the wall's face is
    // at 4.5 and the radius is 0.5, so the centre stops at 4 and the contact point is at 4.5.
    auto hit = p.sphereCast({0, 0, 0}, 0.5f, kForward);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject().name(), "Wall") << "the post is 1.1 to the side, the start box overlapped";
    EXPECT_NEAR(hit->distance, 4.0f, 0.02f);
    EXPECT_NEAR(hit->normal.z, -1.0f, 1e-2f);
    EXPECT_NEAR(hit->point.z, 4.5f, 0.02f);
    // A radius of 1.2 reaches the post, whose near side is 1.1 from the path. The sphere does not
    // touch it at the start, so it counts as a hit.
    auto wide = p.sphereCast({0, 0, 0}, 1.2f, kForward);
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->gameObject().name(), "Post");
    // The centre would have to travel 4, so a limit of 3.9 ends the sweep just before the wall.
    EXPECT_FALSE(p.sphereCast({0, 0, 0}, 0.5f, kForward, 3.9f));
    // The two points are the centres of the capsule's ends. From z = -1 it starts clear of the
    // start box, which is therefore reported this time: its face is at -0.2, and 0.8 less the
    // radius of 0.3 leaves 0.5.
    auto cap = p.capsuleCast({0, -0.5f, -1}, {0, 0.5f, -1}, 0.3f, kForward);
    ASSERT_TRUE(cap);
    EXPECT_EQ(cap->gameObject().name(), "Start");
    EXPECT_NEAR(cap->distance, 0.5f, 0.02f);
}

TEST(Overlaps, ReportTouchingCollidersOnTheMask) {
    PhysicsScene s;
    s.box("A", {0, 0, 0}, {1, 1, 1});
    s.box("B", {2, 0, 0}, {1, 1, 1}, 5);
    s.sphere("T", {0, 0, 2}, 0.5f, 0, true);
    s.box("Far", {10, 0, 0}, {1, 1, 1});
    auto& p = s.physics();
    // Joins the names in the order given, so the comparisons below check the order of the list as
    // well as its contents.
    auto names = [](const std::vector<eng::Collider*>& cs) {
        std::string out;
        for (auto* c : cs) out += c->gameObject().name();
        return out;
    };
    // The sphere's centre is 0.71 from the nearest edges of A and B and 1.41 - 0.5 = 0.91 from the
    // surface of T, all within 1.2.
    EXPECT_EQ(names(p.overlapSphere({1, 0, 1}, 1.2f)), "ABT");
    EXPECT_EQ(names(p.overlapSphere({1, 0, 1}, 1.2f, eng::kAllLayers, QueryTriggers::Ignore)), "AB");
    EXPECT_EQ(names(p.overlapSphere({1, 0, 1}, 1.2f, eng::layerBit(5))), "B");
    // This box sits in the gap between B, which ends at x = 2.5, and Far, which begins at 9.5.
    EXPECT_EQ(names(p.overlapBox({5, 0, 0}, {0.5f, 0.5f, 0.5f}, eng::identityQuat())), "");
    EXPECT_EQ(names(p.overlapCapsule({0, 0, 0}, {2, 0, 0}, 0.1f)), "AB");
    // The face of the far box is at z = 0.5. A centre at 0.9 is 0.4 away and touches with a radius
    // of 0.5; one at 1.6 is 1.1 away and does not.
    EXPECT_TRUE(p.checkSphere({10, 0, 0.9f}, 0.5f));
    EXPECT_FALSE(p.checkSphere({10, 0, 1.6f}, 0.5f));
}

// Triangles are appended in world space, after whatever the lists already hold, and wound so that
// they face away from the shape. A caller can therefore gather many colliders into one pair of
// lists.
TEST(Colliders, AppendWorldTrianglesFacingOut) {
    PhysicsScene s;
    auto& box = s.box("Box", {1, 2, 3}, {2, 4, 6});
    // Doubles the width to 4, so in world space the box runs from x = -1 to 3, y = 0 to 4 and z =
    // 0 to 6.
    box.transform().setLocalScale({2, 1, 1});
    std::vector<Vec3> v{{0, 0, 0}};  // something already there
    std::vector<int> idx;
    box.getComponent<eng::BoxCollider>()->appendTriangles(v, idx);
    // One vertex that was there plus eight corners, and twelve triangles of three indices.
    ASSERT_EQ(v.size(), 9u);
    ASSERT_EQ(idx.size(), 36u);
    // Starts from the first appended corner, because v[0] belongs to the earlier content and not
    // to the box.
    eng::Bounds b{v[1], v[1]};
    for (std::size_t i = 1; i < v.size(); ++i) {
        b.min = glm::min(b.min, v[i]);
        b.max = glm::max(b.max, v[i]);
    }
    EXPECT_NEAR(glm::distance(b.min, Vec3(-1, 0, 0)), 0, 1e-5f);
    EXPECT_NEAR(glm::distance(b.max, Vec3(3, 4, 6)), 0, 1e-5f);
    for (std::size_t i = 0; i < idx.size(); i += 3) {
        ASSERT_GE(idx[i], 1) << "indices count from where the list was";
        const Vec3 a = v[static_cast<std::size_t>(idx[i])], bb = v[static_cast<std::size_t>(idx[i + 1])],
                   c = v[static_cast<std::size_t>(idx[i + 2])];
        // The cross product points to the side the triangle faces. Its dot product with the way
        // from the box's centre to the middle of the triangle is positive when that side is the
        // outside, which holds for convex shapes like these.
        const Vec3 n = glm::cross(bb - a, c - a);
        EXPECT_GT(glm::dot(n, (a + bb + c) / 3.0f - Vec3(1, 2, 3)), 0) << "triangle " << i / 3 << " faces in";
    }
    // The other shapes: closed, facing out, about the right size.
    auto& ball = s.sphere("Ball", {0, 10, 0}, 1);
    auto& cap = s.w.make("Cap");
    cap.transform().setPosition({0, 20, 0});
    auto& cc = cap.addComponent<eng::CapsuleCollider>();
    cc.direction = eng::CapsuleDirection::X;
    auto& mesh = s.w.make("Cyl");
    mesh.transform().setPosition({0, 30, 0});
    mesh.addComponent<eng::MeshCollider>().mesh = eng::PrimitiveMesh::Cylinder;
    // Going through the base class lets the same checks run on a sphere, a capsule lying along x
    // and a mesh.
    for (eng::Collider* c : std::vector<eng::Collider*>{ball.getComponent<eng::Collider>(), &cc,
                                                        mesh.getComponent<eng::Collider>()}) {
        std::vector<Vec3> vs;
        std::vector<int> is;
        c->appendTriangles(vs, is);
        ASSERT_GE(is.size(), 36u);
        const Vec3 centre = c->worldCenter();
        for (std::size_t i = 0; i < is.size(); i += 3) {
            const Vec3 a = vs[static_cast<std::size_t>(is[i])], bb = vs[static_cast<std::size_t>(is[i + 1])],
                       cc2 = vs[static_cast<std::size_t>(is[i + 2])];
            EXPECT_GT(glm::dot(glm::cross(bb - a, cc2 - a), (a + bb + cc2) / 3.0f - centre), 0)
                << c->gameObject().name() << " triangle " << i / 3;
        }
        // A millimetre of slack, so that rounding in a vertex on the boundary does not count as
        // reaching out.
        eng::Bounds b2 = c->bounds();
        b2.min -= Vec3(1e-3f);
        b2.max += Vec3(1e-3f);
        for (const Vec3& p : vs) EXPECT_TRUE(b2.contains(p)) << c->gameObject().name() << " reaches beyond its bounds";
        // Only a lower bound on the diagonal: it catches a shape that has collapsed, which the
        // test for staying inside the bounds would let pass.
        EXPECT_GT(glm::length(b2.size()), 1.9f) << c->gameObject().name();
    }
    // A plane faces up, as a floor must for the navigation mesh.
    std::vector<Vec3> pv;
    std::vector<int> pi;
    auto& plane = s.w.make("Plane");
    plane.addComponent<eng::MeshCollider>().mesh = eng::PrimitiveMesh::Plane;
    plane.getComponent<eng::Collider>()->appendTriangles(pv, pi);
    ASSERT_EQ(pi.size(), 6u);
    // The test against the centre cannot be used on a flat mesh, since the way from its centre to
    // a triangle lies in the plane and the product would be 0. The y of the normal is checked
    // instead.
    for (std::size_t i = 0; i < pi.size(); i += 3)
        EXPECT_GT(glm::cross(pv[static_cast<std::size_t>(pi[i + 1])] - pv[static_cast<std::size_t>(pi[i])],
                             pv[static_cast<std::size_t>(pi[i + 2])] - pv[static_cast<std::size_t>(pi[i])])
                      .y,
                  0);
}

}  // namespace

namespace {

// Bad numbers go in by each door in turn: rays, sweeps and overlaps, then a controller's move,
// then an object's position. Each must be turned away without harming what comes after.
TEST(BadNumbers, QueriesAndMovesWithNonNumbersDoNothingAndTheWorldGoesOn) {
    corvalt::test::PhysicsScene s;
    s.floor();
    auto& wall = s.box("Wall", {0, 1, 5}, {4, 4, 1});
    auto& cc = s.controller("Player", {0, 0, 0});
    // NaN compares false with everything, itself included, so an ordinary range check can let it
    // through unnoticed.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    auto& p = s.physics();
    EXPECT_FALSE(p.raycast(eng::Ray{{nan, 0, 0}, {0, 0, 1}}));
    EXPECT_FALSE(p.raycast(eng::Ray{{0, 1, 0}, {0, nan, 1}}));
    EXPECT_FALSE(p.raycast(eng::Ray{{0, 1, 0}, {0, 0, 1}}, nan));
    // Infinity is welcome as a distance limit but not in a direction: scaling such a vector to
    // unit length divides infinity by infinity and gives NaN.
    EXPECT_TRUE(p.raycastAll(eng::Ray{{0, 1, 0}, {eng::kInfinity, 0, 1}}).empty());
    EXPECT_FALSE(p.sphereCast({0, 1, 0}, 0.5f, {nan, 0, 1}));
    EXPECT_TRUE(p.overlapSphere({nan, 0, 0}, 1).empty());
    // A valid move first settles the controller, so the position kept for comparison is one that
    // an ignored move has to leave exactly as it is.
    cc.move({0, -0.1f, 0});
    const Vec3 before = cc.transform().position();
    cc.move({nan, 0, 0});
    // The second bad move is there for the log: with only one, a message for each call would look
    // the same as a message given once.
    cc.move({nan, 0, 0});
    EXPECT_EQ(cc.transform().position(), before);
    int lines = 0;
    for (const auto& l : s.w.logged().lines()) lines += l.text.find("non-number") != std::string::npos;
    EXPECT_EQ(lines, 1) << "one line, not one per frame";
    // The object now has a position that is not a number, and the steps give the sync a chance to
    // pass it on to the collider.
    wall.transform().setPosition({nan, 0, 0});
    s.w.step(3);
    // The ray starts inside the player's controller, which is not reported, and meets the wall
    // where it last stood properly, with its face at 5 - 0.5 = 4.5.
    auto hit = p.raycast(eng::Ray{{0, 1, 0}, {0, 0, 1}});
    ASSERT_TRUE(hit) << "a collider whose object went bad stays where it was";
    EXPECT_NEAR(hit->distance, 4.5f, 1e-3f);
}

}  // namespace
