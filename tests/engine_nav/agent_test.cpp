// Agents walking small scenes: arrival, path status, stopping distance,
// warps, pauses, islands.

#include <cmath>

#include "nav_fixture.h"

using namespace corvalt::test;
using eng::NavAgent;
using eng::NavPathStatus;
using eng::Vec3;

namespace {

// Walks NavAgents over small scenes and checks what game code can read from them on the way. Each
// scene is built inside load, where the test keeps a pointer to its agent; a destination is then
// requested and the world stepped, since a request stays pending until the crowd's step plans it.
// Waits go through stepUntil with a time limit, so an agent that never arrives fails the test
// instead of hanging it. The floor from openFloor spans -10 to 10 in x and z, and the walls and
// goals are placed to fit it.
void openFloor(eng::World& w) { navFloor(w, "Floor", {0, 0, 0}, 20, 20); }

}  // namespace

TEST_F(NavTest, AgentReachesItsDestinationWithTheRightRemainingDistance) {
    NavAgent* agent = nullptr;
    load([&](eng::World& world) {
        openFloor(world);
        // A wall in the way, so the path has corners and its length is
        // longer than the straight line.
        navWall(world, "Wall", -1, -6, 1, 6);
        agent = &navAgent(world, "Hunter", {-6, 0, 0});
    });
    ASSERT_TRUE(nav().hasMesh());
    ASSERT_TRUE(agent->isOnNavMesh());
    const Vec3 goal(6, 0, 0);
    ASSERT_TRUE(agent->setDestination(goal));
    // Read before any step: setDestination has accepted the goal, but nothing is planned yet.
    EXPECT_TRUE(agent->pathPending()) << "the path comes in with the crowd's next step";
    EXPECT_FALSE(agent->hasPath()) << "a first request has no path until it is planned";
    w.step();
    ASSERT_FALSE(agent->pathPending());
    EXPECT_TRUE(agent->hasPath());
    EXPECT_EQ(agent->pathStatus(), NavPathStatus::Complete);

    // Remaining distance follows the path round the wall, horizontally.
    const eng::NavPath planned = nav().findPath(pos(*agent), goal);
    ASSERT_EQ(planned.status, NavPathStatus::Complete);
    // The straight line from x -6 to 6 is 12 m, so a path cut through the wall would fail here.
    EXPECT_GT(planned.length, 12.5f);
    EXPECT_NEAR(agent->remainingDistance(), planned.length, 0.3f);

    // Halfway it faces where it walks and the distance has shrunk.
    w.stepSeconds(1.5);
    const Vec3 v = agent->velocity();
    // Asserted first because normalizing a zero velocity below would give NaN. A dot product above
    // 0.9 then means facing within about 26 degrees of the walking direction.
    ASSERT_GT(glm::length(Vec3(v.x, 0, v.z)), 1.0f);
    const Vec3 fwd = agent->transform().forward();
    EXPECT_GT(glm::dot(glm::normalize(Vec3(v.x, 0, v.z)), glm::normalize(Vec3(fwd.x, 0, fwd.z))), 0.9f);
    const float halfway = agent->remainingDistance();
    EXPECT_LT(halfway, planned.length - 3.0f);
    EXPECT_GT(halfway, 0.5f);

    // Both conditions are needed: speed alone is also zero before the agent sets off, and distance
    // alone can be met while it is still gliding.
    ASSERT_TRUE(stepUntil([&] { return glm::length(agent->velocity()) < 0.01f && agent->remainingDistance() < 0.05f; },
                          10));
    EXPECT_LT(eng::horizontalDistance(pos(*agent), goal), 0.05f);
    EXPECT_NEAR(pos(*agent).y, 0.0f, 0.15f);
    EXPECT_EQ(agent->pathStatus(), NavPathStatus::Complete);
    EXPECT_TRUE(agent->hasPath());
    EXPECT_LT(eng::horizontalDistance(agent->destination(), goal), 0.01f);
}

TEST_F(NavTest, UnreachableIslandGivesAPartialPathEndingAtTheClosestPoint) {
    NavAgent* agent = nullptr;
    load([&](eng::World& world) {
        openFloor(world);
        // A closed room: its floor is walkable but cannot be reached.
        navWall(world, "N", 2, 6, 8, 6.4f);
        // The four walls meet at their corners and close a ring whose outer faces run from x 2 to
        // 8 and z 1.6 to 6.4.
        navWall(world, "S", 2, 1.6f, 8, 2);
        navWall(world, "W", 2, 2, 2.4f, 6);
        navWall(world, "E", 7.6f, 2, 8, 6);
        agent = &navAgent(world, "Hunter", {-6, 0, -6});
    });
    const Vec3 inside(5, 0, 4);
    // Shows that the goal itself lies on the mesh, so the Partial status below comes from the
    // closed walls and not from a goal without floor.
    ASSERT_TRUE(nav().nearestPoint(inside, 0.2f).has_value()) << "the room's floor is an island of the mesh";
    EXPECT_EQ(nav().findPath(pos(*agent), inside).status, NavPathStatus::Partial);

    ASSERT_TRUE(agent->setDestination(inside));
    ASSERT_TRUE(stepUntil([&] { return !agent->pathPending(); }, 1));
    EXPECT_EQ(agent->pathStatus(), NavPathStatus::Partial);
    EXPECT_TRUE(agent->hasPath());
    // For a partial path the remaining distance runs to the path's end, not to the requested
    // point, so it falls to zero while the agent is still metres from the goal.
    ASSERT_TRUE(stepUntil([&] { return glm::length(agent->velocity()) < 0.01f && agent->remainingDistance() < 0.05f; },
                          10));
    // It waits outside the room, as close as the walls let it.
    const Vec3 p = pos(*agent);
    EXPECT_FALSE(p.x > 2 && p.x < 8 && p.z > 1.6f && p.z < 6.4f) << p.x << ", " << p.z;
    // The nearest outer face, at z 1.6, is 2.4 m from the goal at z 4; the rest of the 3.5 m
    // allows for the agent's radius.
    EXPECT_LT(eng::horizontalDistance(p, inside), 3.5f);
    EXPECT_EQ(agent->pathStatus(), NavPathStatus::Partial);
}

// One run of the stopping test. Braking is varied along with the distance because the agent must
// halt in the same band with it on or off.
struct StopCase {
    float stoppingDistance;
    bool autoBraking;
};

class NavStopTest : public NavTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(NavStopTest, HaltsAtItsStoppingDistanceAndStays) {
    const StopCase c = GetParam();
    NavAgent* agent = nullptr;
    load([&](eng::World& world) {
        openFloor(world);
        agent = &navAgent(world, "Hunter", {-7, 0, 0});
        agent->stoppingDistance = c.stoppingDistance;
        agent->autoBraking = c.autoBraking;
    });
    const Vec3 goal(6, 0, 0);
    ASSERT_TRUE(agent->setDestination(goal));
    ASSERT_TRUE(stepUntil(
        [&] { return !agent->pathPending() && glm::length(agent->velocity()) < 0.01f &&
                     agent->remainingDistance() < c.stoppingDistance + 0.2f; },
        10));
    const float rem = agent->remainingDistance();
    // The two bounds make a narrow band: for a stopping distance of 2 the agent must rest with
    // more than 1.8 m and at most 2.01 m to go.
    EXPECT_LE(rem, c.stoppingDistance + 0.01f) << "inside the stopping distance, so the game sees it arrive";
    EXPECT_GT(rem, c.stoppingDistance - 0.2f) << "but not past it";
    // No wall stands in this scene, so the path is straight and its remaining length equals the
    // plain distance to the goal.
    EXPECT_NEAR(eng::horizontalDistance(pos(*agent), goal), rem, 0.05f);
    const Vec3 stopped = pos(*agent);
    // Another second of steps would reveal an agent that creeps on after its velocity has first
    // dropped.
    w.stepSeconds(1);
    EXPECT_LT(eng::horizontalDistance(pos(*agent), stopped), 0.02f);
    EXPECT_TRUE(agent->hasPath()) << "halting keeps the path";
}

INSTANTIATE_TEST_SUITE_P(Cases, NavStopTest,
                         ::testing::Values(StopCase{2.0f, true}, StopCase{2.0f, false}, StopCase{1.0f, true},
                                           StopCase{0.5f, false}));

TEST_F(NavTest, StoppedOrSpeedZeroKeepsThePathButHalts) {
    NavAgent* agent = nullptr;
    load([&](eng::World& world) {
        openFloor(world);
        agent = &navAgent(world, "Hunter", {-7, 0, 0});
    });
    ASSERT_TRUE(agent->setDestination({7, 0, 0}));
    w.stepSeconds(1);
    agent->isStopped = true;
    // Time to slow down from walking; the resting place is recorded after it.
    w.stepSeconds(1.5);
    EXPECT_LT(glm::length(agent->velocity()), 0.01f);
    const Vec3 held = pos(*agent);
    w.stepSeconds(0.5);
    EXPECT_LT(eng::horizontalDistance(pos(*agent), held), 0.01f);
    EXPECT_TRUE(agent->hasPath());
    EXPECT_EQ(agent->speed, 3.5f) << "speed stays the configured value";

    agent->isStopped = false;
    // The speed goes to zero before the next step, so clearing isStopped gives the agent no frame
    // in which to move off the held position.
    agent->speed = 0;
    w.stepSeconds(0.5);
    EXPECT_LT(eng::horizontalDistance(pos(*agent), held), 0.01f);
    agent->speed = 3.5f;
    // No new destination was given, so arriving shows that the path outlived both halts.
    ASSERT_TRUE(stepUntil([&] { return agent->remainingDistance() < 0.05f; }, 10));
}

TEST_F(NavTest, ResetPathAndVelocityZero) {
    NavAgent* agent = nullptr;
    load([&](eng::World& world) {
        openFloor(world);
        agent = &navAgent(world, "Hunter", {-7, 0, 0});
    });
    ASSERT_TRUE(agent->setDestination({7, 0, 0}));
    w.stepSeconds(1);
    ASSERT_GT(glm::length(agent->velocity()), 2.0f);
    // Takes effect at once: the velocity reads zero on the next line without a step.
    agent->setVelocity(Vec3(0));
    EXPECT_EQ(glm::length(agent->velocity()), 0.0f);
    agent->resetPath();
    EXPECT_FALSE(agent->hasPath());
    // Zero distance and Complete are also what an agent reports on arrival. hasPath tells the two
    // apart, being false after a reset and still true after arriving.
    EXPECT_EQ(agent->remainingDistance(), 0.0f);
    EXPECT_EQ(agent->pathStatus(), NavPathStatus::Complete);
    const Vec3 held = pos(*agent);
    w.stepSeconds(1);
    EXPECT_LT(eng::horizontalDistance(pos(*agent), held), 0.05f);
    // With its path reset, the agent gives its own position as its destination.
    EXPECT_LT(eng::horizontalDistance(agent->destination(), pos(*agent)), 0.01f);
}

TEST_F(NavTest, WarpMovesOntoTheMeshAndKeepsTheDestination) {
    NavAgent* agent = nullptr;
    load([&](eng::World& world) {
        openFloor(world);
        agent = &navAgent(world, "Hunter", {-7, 0, 0});
    });
    // Off the mesh: refused, nothing moves.
    EXPECT_FALSE(agent->warp({0, 50, 0}));
    EXPECT_LT(eng::horizontalDistance(pos(*agent), {-7, 0, 0}), 0.01f);

    ASSERT_TRUE(agent->setDestination({7, 0, 0}));
    w.step();
    // The point is 0.3 m above the floor, near enough to be put down on it, while the one 50 m up
    // was refused.
    ASSERT_TRUE(agent->warp({4, 0.3f, 5}));
    EXPECT_LT(eng::horizontalDistance(pos(*agent), {4, 0, 5}), 0.01f);
    EXPECT_NEAR(pos(*agent).y, 0.0f, 0.15f) << "put on the mesh surface";
    EXPECT_LT(eng::horizontalDistance(agent->nextPosition(), {4, 0, 5}), 0.01f);
    // The goal was not set again after the warp, so the agent must get from its new place to the
    // old destination by itself.
    ASSERT_TRUE(stepUntil([&] { return !agent->pathPending() && agent->remainingDistance() < 0.05f; }, 6));
    EXPECT_LT(eng::horizontalDistance(pos(*agent), {7, 0, 0}), 0.1f);
}

TEST_F(NavTest, AgentFollowsItsObjectWhenGameCodeMovesIt) {
    NavAgent* agent = nullptr;
    load([&](eng::World& world) {
        openFloor(world);
        navWall(world, "Wall", -1, -6, 1, 6);
        agent = &navAgent(world, "Hunter", {-7, 0, 0});
    });
    ASSERT_TRUE(agent->setDestination({7, 0, 0}));
    w.step();
    // Placed across the wall by hand, as a scripted scene would.
    agent->transform().setPosition({5, 0, 2});
    // The agent takes over the position written to its transform during this step.
    w.step();
    EXPECT_LT(eng::horizontalDistance(agent->nextPosition(), {5, 0, 2}), 0.2f);
    // The time limit is part of the check. From (5, 2) the goal is about 2.8 m off, but from the
    // old place it is over 14 m, more than 3 s at 3.5 m/s can cover.
    ASSERT_TRUE(stepUntil([&] { return !agent->pathPending() && agent->remainingDistance() < 0.05f; }, 3));
}

TEST_F(NavTest, PausedGameMovesNoAgent) {
    NavAgent* agent = nullptr;
    load([&](eng::World& world) {
        openFloor(world);
        agent = &navAgent(world, "Hunter", {-7, 0, 0});
    });
    ASSERT_TRUE(agent->setDestination({7, 0, 0}));
    w.stepSeconds(0.5);
    w->setTimeScale(0);
    const Vec3 held = pos(*agent);
    w.stepSeconds(1);
    // Compared exactly, without a tolerance: at time scale 0 not even a tiny drift is allowed.
    EXPECT_EQ(pos(*agent), held);
    w->setTimeScale(1);
    w.stepSeconds(0.5);
    EXPECT_GT(eng::horizontalDistance(pos(*agent), held), 0.5f);
}

TEST_F(NavTest, LongStallIsClampedNotSkippedThroughWalls) {
    NavAgent* agent = nullptr;
    load([&](eng::World& world) {
        openFloor(world);
        navWall(world, "Wall", -1, -6, 1, 6);
        agent = &navAgent(world, "Hunter", {-4, 0, 0});
    });
    ASSERT_TRUE(agent->setDestination({4, 0, 0}));
    w.step();
    const Vec3 before = pos(*agent);
    w->step(5.0f);  // a five-second hitch
    const float moved = eng::horizontalDistance(pos(*agent), before);
    // Unclamped, five seconds at 3.5 m/s would carry the agent 17.5 m in one step. The lower bound
    // below makes sure the hitch still moves it.
    EXPECT_LE(moved, 3.5f * eng::Time::kMaximumDeltaTime + 0.05f);
    EXPECT_GT(moved, 0.3f);
    // The wall's footprint grown by 0.3 m, so the agent may be neither inside the wall nor pressed
    // into its face.
    EXPECT_FALSE(pos(*agent).x > -1.3f && pos(*agent).x < 1.3f && std::abs(pos(*agent).z) < 6.3f);
}

TEST_F(NavTest, DisabledAgentLeavesTheCrowdAndComesBackWhereItsObjectIs) {
    NavAgent* agent = nullptr;
    load([&](eng::World& world) {
        openFloor(world);
        agent = &navAgent(world, "Hunter", {-7, 0, 0});
    });
    ASSERT_TRUE(agent->setDestination({7, 0, 0}));
    w.stepSeconds(0.5);
    agent->setEnabled(false);
    // Disabling works at once, with no step between, and from then on a destination is refused
    // with a logged reason.
    EXPECT_FALSE(agent->isOnNavMesh());
    EXPECT_FALSE(agent->setDestination({0, 0, 0}));
    EXPECT_TRUE(w.logged().contains("NavAgent:: Hunter cannot take a destination: it is not on a navigation mesh"));
    agent->transform().setPosition({2, 0, 6});
    const Vec3 held = pos(*agent);
    w.stepSeconds(0.5);
    // While disabled, the agent neither walks on nor pulls the object back to where it left the
    // crowd.
    EXPECT_EQ(pos(*agent), held);
    agent->setEnabled(true);
    EXPECT_TRUE(agent->isOnNavMesh());
    EXPECT_FALSE(agent->hasPath()) << "a re-enabled agent starts without a path";
    // The place comes from the object's transform as the game left it, not from where the agent
    // was when it was disabled.
    EXPECT_LT(eng::horizontalDistance(agent->nextPosition(), {2, 0, 6}), 0.01f);
}

class NavCrowdTest : public NavTest, public ::testing::WithParamInterface<eng::NavAvoidance> {};

TEST_P(NavCrowdTest, CrossingAgentsAllArriveWithoutPilingUp) {
    std::vector<NavAgent*> agents;
    load([&](eng::World& world) {
        openFloor(world);
        for (int i = 0; i < 6; ++i) {
            // Agents start at z -5, -3, -1, 1, 3 and 5 and their goals mirror this, so agent 0
            // heads for z 5 and agent 5 for z -5, and their ways cross in the middle.
            agents.push_back(&navAgent(world, "A" + std::to_string(i), {-7, 0, -5.0f + 2.0f * static_cast<float>(i)}));
            agents.back()->avoidance = GetParam();
        }
    });
    for (std::size_t i = 0; i < agents.size(); ++i)
        ASSERT_TRUE(agents[i]->setDestination({7, 0, 5.0f - 2.0f * static_cast<float>(i)}));
    // Larger than any distance on the 20 x 20 floor, whose diagonal is about 28 m, so the first
    // pair measured replaces it.
    float closest = 100;
    ASSERT_TRUE(stepUntil(
        [&] {
            // Measured inside the condition because stepUntil calls it before every step, which
            // samples the gaps during the crossing and not just at the end.
            for (std::size_t i = 0; i < agents.size(); ++i)
                for (std::size_t j = i + 1; j < agents.size(); ++j)
                    closest = std::min(closest, eng::horizontalDistance(pos(*agents[i]), pos(*agents[j])));
            for (NavAgent* a : agents)
                if (a->pathPending() || a->remainingDistance() > 0.3f) return false;
            return true;
        },
        15));
    // Two radii of 0.4 touch at 0.8 m, so some overlap in the crush is tolerated, but not agents
    // walking through one another.
    EXPECT_GT(closest, 0.5f) << "agents of radius 0.4 were kept apart on the way";
}

// Run without avoidance too, since the minimum gap has to hold there as well.
INSTANTIATE_TEST_SUITE_P(Avoidance, NavCrowdTest,
                         ::testing::Values(eng::NavAvoidance::None, eng::NavAvoidance::Medium));

TEST_F(NavTest, DebugPathsListEachAgentsCorners) {
    NavAgent* agent = nullptr;
    load([&](eng::World& world) {
        openFloor(world);
        navWall(world, "Wall", -1, -6, 1, 6);
        agent = &navAgent(world, "Hunter", {-6, 0, 0});
        navAgent(world, "Idle", {-6, 0, 5});
    });
    ASSERT_TRUE(agent->setDestination({6, 0, 0}));
    w.step();
    const auto paths = nav().agentPaths();
    // The idle agent is listed too, with no corners.
    ASSERT_EQ(paths.size(), 2u);
    // Matched by object, so the test does not depend on the order of the list.
    const auto& p = paths[0].object.get() == &agent->gameObject() ? paths[0] : paths[1];
    const auto& idle = paths[0].object.get() == &agent->gameObject() ? paths[1] : paths[0];
    ASSERT_GE(p.corners.size(), 3u) << "round the wall's end";
    EXPECT_LT(eng::horizontalDistance(p.corners.front(), pos(*agent)), 0.01f);
    EXPECT_LT(eng::horizontalDistance(p.corners.back(), {6, 0, 0}), 0.01f);
    // Corner 0 is the agent itself, so corner 1 is the first turn. The wall's two ends are equally
    // far, hence the absolute value.
    EXPECT_GT(std::abs(p.corners[1].z), 6.0f);
    EXPECT_LT(eng::horizontalDistance(agent->steeringTarget(), p.corners[1]), 0.05f)
        << "it steers for the wall's end";
    EXPECT_TRUE(idle.corners.empty());
    std::vector<Vec3> tris;
    nav().appendMeshTriangles(tris);
    EXPECT_GT(tris.size(), 3u);
    // The list is flat, with three points to a triangle.
    EXPECT_EQ(tris.size() % 3, 0u);
}

TEST_F(NavTest, RotationLeftToTheGameAndBaseOffset) {
    NavAgent* boss = nullptr;
    NavAgent* walker = nullptr;
    load([&](eng::World& world) {
        openFloor(world);
        // Placed at y 1 to match its baseOffset of 1, which puts its foot on the floor.
        boss = &navAgent(world, "Boss", {-7, 1, -3});
        boss->updateRotation = false;
        boss->baseOffset = 1.0f;
        walker = &navAgent(world, "Walker", {-7, 0, 3});
        walker->angularSpeed = 90;
    });
    // Neither object has been turned yet, so this rotation also serves as the walker's starting
    // one.
    const eng::Quat facing = boss->transform().rotation();
    ASSERT_TRUE(boss->setDestination({7, 0, -3}));
    ASSERT_TRUE(walker->setDestination({7, 0, 3}));
    w.stepSeconds(0.5);
    const float turned = eng::angleBetween(walker->transform().rotation(), facing);
    EXPECT_GT(turned, 20.0f);
    // Half a second at 90 degrees a second is 45 degrees, with half a degree of slack.
    EXPECT_LE(turned, 45.5f) << "at most 90 degrees a second";
    w.stepSeconds(1.5);
    EXPECT_GT(pos(*boss).x, -3.0f);
    EXPECT_NEAR(pos(*boss).y, 1.0f, 0.15f) << "its origin rides baseOffset above the mesh";
    EXPECT_NEAR(boss->nextPosition().y, 1.0f, 0.15f);
    EXPECT_LT(eng::angleBetween(boss->transform().rotation(), facing), 0.01f) << "the game turns it";
    // The other has turned from +z to +x.
    EXPECT_GT(walker->transform().forward().x, 0.99f);
}
