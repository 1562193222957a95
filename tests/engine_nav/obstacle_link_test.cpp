// Carving obstacles and off-mesh links: run-time changes to the mesh and
// agents that route round them or across them.

#include <cmath>

#include "nav_fixture.h"

using namespace corvalt::test;
using eng::NavAgent;
using eng::NavObstacle;
using eng::NavPathStatus;
using eng::Vec3;

namespace {

// A hall split by a wall at x = 0 with a south gap (z -3..-1) and a north
// gap (z 4..6, against the hall's edge).
void splitHall(eng::World& w) {
    // The walls cover z -6..-3 and -1..4, so a straight walk along z = -2 goes through the south
    // gap. Once that is closed, the gap at z 4..6 is the only way between the halves. The
    // distances expected in the tests below rest on these numbers.
    navFloor(w, "Floor", {0, 0, 0}, 20, 12);
    navWall(w, "WallS", -0.2f, -6, 0.2f, -3);
    navWall(w, "WallN", -0.2f, -1, 0.2f, 4);
}

// Leaves carving untouched, so a test decides when the hole appears. Size is the full extent, not
// the half: a cylinder of size 1.2 is treated below as having radius 0.6.
NavObstacle& obstacle(eng::World& w, const std::string& name, Vec3 at, Vec3 size,
                      eng::NavObstacleShape shape = eng::NavObstacleShape::Box) {
    eng::GameObject& o = w.createObject(name);
    o.transform().setPosition(at);
    auto& ob = o.addComponent<NavObstacle>();
    ob.size = size;
    ob.shape = shape;
    return ob;
}

// The 0.3 in x reaches a little past the wall's faces at 0.2, so this covers the gap's whole
// depth. Height is ignored.
bool inSouthGap(const Vec3& p) { return std::abs(p.x) < 0.3f && p.z > -3 && p.z < -1; }

}  // namespace

TEST_F(NavTest, AgentReroutesRoundACarvingObstacleThatAppearsInItsWay) {
    NavAgent* agent = nullptr;
    NavObstacle* door = nullptr;
    load([&](eng::World& world) {
        splitHall(world);
        agent = &navAgent(world, "Hunter", {-6, 0, -2});
        // 2.4 m centred on z = -2 covers z -3.2..-0.8, which overlaps the wall ends at -3 and -1
        // by 0.2 m each. A narrower leaf could leave a sliver of floor beside it.
        door = &obstacle(world, "DoorLeaf", {0, 1, -2}, {0.6f, 2, 2.4f});
    });
    const Vec3 goal(6, 0, -2);
    ASSERT_TRUE(agent->setDestination(goal));
    // Carving must start while the agent is already under way on the path through the south gap,
    // yet still well short of the wall. Otherwise the test would only show a first path being
    // planned, not a reroute.
    ASSERT_TRUE(stepUntil([&] { return pos(*agent).x > -4; }, 3));
    door->carving = true;

    bool wentNorth = false;
    bool enteredGap = false;
    // Both flags latch, because the agent is on the north side or in the gap for only part of the
    // walk and the last position tells nothing about the route. A pending path does not count as
    // arrival.
    ASSERT_TRUE(stepUntil(
        [&] {
            wentNorth = wentNorth || pos(*agent).z > 4;
            enteredGap = enteredGap || inSouthGap(pos(*agent));
            return !agent->pathPending() && agent->remainingDistance() < 0.05f;
        },
        20));
    EXPECT_TRUE(wentNorth) << "took the north gap";
    EXPECT_FALSE(enteredGap) << "never walked into the carved gap";
    EXPECT_TRUE(door->isCarved());
    EXPECT_EQ(agent->pathStatus(), NavPathStatus::Complete);
    EXPECT_LT(eng::horizontalDistance(pos(*agent), goal), 0.1f);
}

TEST_F(NavTest, CarvingOnAndOffAppliesWithinAFewFrames) {
    NavObstacle* door = nullptr;
    load([&](eng::World& world) {
        splitHall(world);
        door = &obstacle(world, "DoorLeaf", {0, 1, -2}, {0.6f, 2, 2.4f});
    });
    const Vec3 a(-6, 0, -2), b(6, 0, -2);
    const float open = nav().findPath(a, b).length;
    // The straight line is 12 m, and the 0.5 m on top leaves room for small bends without
    // admitting any other route.
    EXPECT_LT(open, 12.5f);

    door->carving = true;
    w.step(3);
    EXPECT_TRUE(nav().upToDate());
    EXPECT_TRUE(door->isCarved());
    const float shut = nav().findPath(a, b).length;
    // With the 0.4 m agent radius the detour bends near z = 4.4. Each half is then about sqrt(6² +
    // 6.4²) = 8.8 m, some 17.5 m in all against 12 m, which clears the 5 m margin by only about
    // half a metre. Moving the end points or the north gap upsets this bound.
    EXPECT_GT(shut, open + 5.0f) << "round by the north gap";

    door->carving = false;
    w.step(3);
    EXPECT_FALSE(door->isCarved());
    EXPECT_NEAR(nav().findPath(a, b).length, open, 0.05f);

    // Disabling the component lifts the hole too, and enabling brings it back.
    door->carving = true;
    w.step(3);
    // The carving flag stays true throughout, so the hole's return after enabling shows that the
    // component's enabled state alone lifts and restores it.
    door->setEnabled(false);
    w.step(3);
    EXPECT_NEAR(nav().findPath(a, b).length, open, 0.05f);
    door->setEnabled(true);
    w.step(3);
    EXPECT_GT(nav().findPath(a, b).length, open + 5.0f);
}

TEST_F(NavTest, MovedObstacleIsCarvedAgainWhereItComesToRest) {
    NavObstacle* crate = nullptr;
    load([&](eng::World& world) {
        navFloor(world, "Floor", {0, 0, 0}, 16, 16);
        crate = &obstacle(world, "Crate", {-3, 0.5f, 0}, {1.2f, 1, 1.2f}, eng::NavObstacleShape::Cylinder);
        crate->carving = true;
    });
    w.step(3);
    // The hole reaches 1.0 m from the crate's centre, so a search of 0.5 m finds no mesh, while
    // the next one of 1.2 m gets past the rim. The pair shows that the hole is there and that it
    // is no larger than it should be.
    EXPECT_FALSE(nav().nearestPoint({-3, 0, 0}, 0.5f).has_value()) << "a hole of 0.6 + 0.4 around the crate";
    ASSERT_TRUE(nav().nearestPoint({-3, 0, 0}, 1.2f).has_value());

    crate->transform().setPosition({3, 0.5f, 0});
    // The two halves of a move happen at different times: the old hole closes within these frames,
    // but the new one waits until the crate has been still for timeToStationary.
    w.step(3);
    EXPECT_TRUE(nav().nearestPoint({-3, 0, 0}, 0.1f).has_value()) << "the old hole closes";
    EXPECT_TRUE(nav().nearestPoint({3, 0, 0}, 0.1f).has_value()) << "not carved while it may still move";
    // The wait is read from the component, so the test holds for whatever default it has. The
    // extra 0.2 s leaves time for the carve itself.
    w.stepSeconds(crate->timeToStationary + 0.2);
    EXPECT_FALSE(nav().nearestPoint({3, 0, 0}, 0.5f).has_value());

    // Without the stationary rule it is carved at once.
    crate->carveOnlyStationary = false;
    crate->transform().setPosition({0, 0.5f, 5});
    // Three frames suffice here because the resting time no longer applies. The search at x = 3
    // further down checks that the hole left behind has closed as well.
    w.step(3);
    EXPECT_FALSE(nav().nearestPoint({0, 0, 5}, 0.5f).has_value());
    EXPECT_TRUE(nav().nearestPoint({3, 0, 0}, 0.1f).has_value());
}

TEST_F(NavTest, AgentCarvedUnderIsPutBackOnTheNearestPoint) {
    NavAgent* agent = nullptr;
    NavObstacle* pillar = nullptr;
    load([&](eng::World& world) {
        navFloor(world, "Floor", {0, 0, 0}, 16, 16);
        agent = &navAgent(world, "Hunter", {0, 0, 0.2f});
        // Radius 1 plus the agent's 0.4 makes a hole of 1.4 m, and the agent stands 0.2 m from its
        // centre. Turning carving on therefore removes the mesh from under its feet.
        pillar = &obstacle(world, "Pillar", {0, 1, 0}, {2, 2, 2}, eng::NavObstacleShape::Cylinder);
    });
    pillar->carving = true;
    w.step(5);
    EXPECT_TRUE(agent->isOnNavMesh());
    // The lower bound sits just inside the 1.4 m rim to allow for the hole's outline being
    // approximate. The upper bound makes sure the agent went to a nearby point and not to some
    // distant part of the floor.
    EXPECT_GT(eng::horizontalDistance(pos(*agent), {0, 0, 0}), 1.3f);
    EXPECT_LT(eng::horizontalDistance(pos(*agent), {0, 0, 0}), 2.0f);
    // And it can still go places.
    ASSERT_TRUE(agent->setDestination({5, 0, 5}));
    ASSERT_TRUE(stepUntil([&] { return !agent->pathPending() && agent->remainingDistance() < 0.05f; }, 6));
}

// ---- off-mesh links -------------------------------------------------------------------------

namespace {

// Two platforms with a 2 m gap between x = -1 and x = 1, and a link across.
eng::NavLink& gapWithLink(eng::World& w, bool bidirectional) {
    // The boxes span x -10..-1 and 1..10 with their tops at y = 0. Nothing joins them but the
    // link, so a complete path between them proves that the link was used.
    navBox(w, "West", {-5.5f, -0.1f, 0}, {9, 0.2f, 6});
    navBox(w, "East", {5.5f, -0.1f, 0}, {9, 0.2f, 6});
    eng::GameObject& o = w.createObject("Jump");
    o.transform().setPosition({-1.2f, 0, 0});
    auto& link = o.addComponent<eng::NavLink>();
    // The end is an offset from the link's object, so it lies at x = -1.2 + 2.4 = 1.2. Both ends
    // are above the platforms but within 0.4 m of the edge, where the walkable mesh has already
    // stopped. The tests therefore expect the ends at about 1.4 from the middle.
    link.end = {2.4f, 0, 0};
    link.bidirectional = bidirectional;
    return link;
}

}  // namespace

// One way of using the link: which directions it allows, which side the agent starts from, and the
// path status that should follow.
struct LinkCase {
    bool bidirectional;
    bool fromEast;
    NavPathStatus expected;
};

class NavLinkTest : public NavTest, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(NavLinkTest, AgentCrossesALinkTheWaysItAllows) {
    const LinkCase c = GetParam();
    NavAgent* agent = nullptr;
    load([&](eng::World& world) {
        gapWithLink(world, c.bidirectional);
        // Start and goal are off the link's line, at z = 1 and z = -1, so the agent has to walk to
        // the link and away from it again.
        agent = &navAgent(world, "Hunter", {c.fromEast ? 6.0f : -6.0f, 0, 1});
    });
    const Vec3 goal(c.fromEast ? -6.0f : 6.0f, 0, -1);
    ASSERT_TRUE(agent->setDestination(goal));
    // The status is read only once planning is over, since setDestination may leave the path
    // pending.
    ASSERT_TRUE(stepUntil([&] { return !agent->pathPending(); }, 1));
    EXPECT_EQ(agent->pathStatus(), c.expected);
    // With a partial path there is no crossing to watch, so the case that goes against a one-way
    // link ends here.
    if (c.expected != NavPathStatus::Complete) return;

    bool crossed = false;
    eng::NavLinkData seen;
    ASSERT_TRUE(stepUntil(
        [&] {
            if (agent->isOnOffMeshLink()) {
                crossed = true;
                // Copied while the agent is on the link, because the checks on its ends run after
                // the crossing is over.
                seen = agent->currentOffMeshLink();
                EXPECT_TRUE(agent->hasPath());
                EXPECT_FALSE(agent->pathPending());
            }
            return !agent->isOnOffMeshLink() && !agent->pathPending() && agent->remainingDistance() < 0.05f;
        },
        12));
    EXPECT_TRUE(crossed);
    ASSERT_TRUE(seen.valid);
    // Start and end follow the direction of travel, not the way the link was set up: coming from
    // the east the start is +1.4. The 0.15 tolerance is tight enough to reject the raw end at 1.2.
    EXPECT_NEAR(seen.startPos.x, c.fromEast ? 1.4f : -1.4f, 0.15f);
    EXPECT_NEAR(seen.endPos.x, c.fromEast ? -1.4f : 1.4f, 0.15f);
    ASSERT_NE(seen.link.get(), nullptr);
    EXPECT_EQ(seen.link->gameObject().name(), "Jump");
    EXPECT_LT(eng::horizontalDistance(pos(*agent), goal), 0.1f);
    EXPECT_EQ(agent->pathStatus(), NavPathStatus::Complete);
}

// Only the last case is partial: the link runs from west to east, is not bidirectional, and the
// agent starts in the east.
INSTANTIATE_TEST_SUITE_P(Cases, NavLinkTest,
                         ::testing::Values(LinkCase{true, false, NavPathStatus::Complete},
                                           LinkCase{true, true, NavPathStatus::Complete},
                                           LinkCase{false, false, NavPathStatus::Complete},
                                           LinkCase{false, true, NavPathStatus::Partial}));

TEST_F(NavTest, ManualLinkTraversalWaitsForCompletion) {
    NavAgent* agent = nullptr;
    load([&](eng::World& world) {
        eng::NavLink& link = gapWithLink(world, true);
        // The far end is another object this time.
        eng::GameObject& landing = world.createObject("Landing");
        landing.transform().setPosition({1.2f, 0, 1});
        // The target takes over from the end offset that gapWithLink has set. The two differ in z,
        // 1 against 0, so the check on endPos.z below tells which one was used.
        link.target = &landing;
        agent = &navAgent(world, "Hunter", {-6, 0, 0});
        agent->autoTraverseOffMeshLink = false;
    });
    ASSERT_TRUE(agent->setDestination({6, 0, 1}));
    // Being on the link is not enough, since the agent may still be slowing down. Waiting for zero
    // speed makes the position check that follows meaningful.
    ASSERT_TRUE(stepUntil([&] { return agent->isOnOffMeshLink() && glm::length(agent->velocity()) < 1e-4f; }, 6));
    const eng::NavLinkData link = agent->currentOffMeshLink();
    EXPECT_LT(eng::horizontalDistance(pos(*agent), link.startPos), 0.01f) << "waits at the start";
    EXPECT_NEAR(link.endPos.x, 1.4f, 0.15f);
    EXPECT_NEAR(link.endPos.z, 1.0f, 0.15f);

    // The game plays its jump, moving the object itself; the agent waits.
    agent->transform().setPosition({0, 0.8f, 0.5f});
    // The exact comparison after a whole second shows that the agent writes no position at all
    // while it waits, not even a small correction towards the mesh.
    w.stepSeconds(1);
    EXPECT_TRUE(agent->isOnOffMeshLink());
    EXPECT_EQ(pos(*agent), Vec3(0, 0.8f, 0.5f));

    // Completion acts at once: the agent leaves the link and stands on its end point before
    // another frame is run. It then carries on to the goal by itself, without a second
    // setDestination.
    agent->completeOffMeshLink();
    EXPECT_FALSE(agent->isOnOffMeshLink());
    EXPECT_LT(eng::horizontalDistance(pos(*agent), link.endPos), 0.01f);
    ASSERT_TRUE(stepUntil([&] { return !agent->pathPending() && agent->remainingDistance() < 0.05f; }, 6));
    EXPECT_LT(eng::horizontalDistance(pos(*agent), {6, 0, 1}), 0.1f);
}

TEST_F(NavTest, DisablingALinkRemovesItFromTheMesh) {
    eng::NavLink* link = nullptr;
    load([&](eng::World& world) { link = &gapWithLink(world, true); });
    const Vec3 a(-6, 0, 0), b(6, 0, 0);
    EXPECT_EQ(nav().findPath(a, b).status, NavPathStatus::Complete);
    link->setEnabled(false);
    w.step(2);
    EXPECT_TRUE(nav().upToDate());
    // The goal itself is still on the mesh, but no route reaches it, so the result is a partial
    // path instead of a complete one.
    EXPECT_EQ(nav().findPath(a, b).status, NavPathStatus::Partial);
    link->setEnabled(true);
    w.step(2);
    EXPECT_EQ(nav().findPath(a, b).status, NavPathStatus::Complete);
}
