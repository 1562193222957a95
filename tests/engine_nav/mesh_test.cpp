// The mesh itself: what is walkable, nearest points, paths, and the level
// file's "navigation" section.

#include <filesystem>
#include <fstream>

#include "engine/level/level_library.h"
#include "engine/physics/collider.h"
#include "nav_fixture.h"

using namespace corvalt::test;
using eng::NavPathStatus;
using eng::Vec3;

// Checks what the navigation mesh covers and how the "navigation" settings reach it. Scenes come
// in two ways: built in code through NavTest, or written as level files into a temporary project
// that a TestWorld validates and loads. The queries nearestPoint and findPath then show where
// there is mesh and which parts of it are connected. A bad setting is handled differently in each
// way: a level file is refused, while a scene built in code logs the fault and uses the default
// for that field.
TEST_F(NavTest, NearestPointWithinADistance) {
    load([&](eng::World& world) {
        navFloor(world, "Floor", {0, 0, 0}, 10, 10);
        // A solid block: its inside must not become a walkable island.
        navBox(world, "Block", {0, 1.5f, 0}, {4, 3, 4});
        // A shelf: blocks, but is never walked on.
        navBox(world, "Shelf", {3.5f, 1.0f, 3.5f}, {1.5f, 0.1f, 1.5f}, false);
    });
    // Distances are measured in three dimensions: the floor is 1 m below the first query and
    // within its 1.5 m, but 3 m below the second.
    struct Case {
        Vec3 query;
        float maxDistance;
        bool found;
        const char* why;
    };
    const Case cases[] = {
        {{-4, 1, -4}, 1.5f, true, "a point above the floor drops onto it"},
        {{-4, 3, -4}, 1.5f, false, "too far above"},
        {{0, 0.1f, 0}, 1.0f, false, "inside the block there is no mesh"},
        {{3.5f, 1.1f, 3.5f}, 0.5f, false, "the shelf top is not walkable"},
        {{30, 0, 0}, 5.0f, false, "outside the level"},
    };
    for (const Case& c : cases) {
        const auto p = nav().nearestPoint(c.query, c.maxDistance);
        EXPECT_EQ(p.has_value(), c.found) << c.why;
        // Tests c.found too, so a point found by mistake is reported once, above, and not again
        // for its position.
        if (p && c.found) {
            EXPECT_LE(glm::length(*p - c.query), c.maxDistance);
            EXPECT_NEAR(p->y, 0.0f, 0.15f) << c.why;
        }
    }
    // From the block's middle the nearest walkable point is out past its side
    // (by the agent radius), or on its top.
    const auto out = nav().nearestPoint({0, 0.1f, 0}, 3.5f);
    ASSERT_TRUE(out.has_value());
    // The block reaches 2 m from its middle and up to y 3. A point beyond 2.3 m has therefore
    // cleared the side with room for the agent, and one above 2.9 is on the top.
    EXPECT_TRUE(std::max(std::abs(out->x), std::abs(out->z)) > 2.3f || out->y > 2.9f) << out->x << " " << out->z;
}

TEST_F(NavTest, FindPathGoesRoundWallsAndUpSteps) {
    load([&](eng::World& world) {
        navFloor(world, "Floor", {0, 0, 0}, 20, 10);
        // The wall starts at the floor's edge, z -5, and ends at z 3, so the one way past is the 2
        // m gap up to z 5.
        navWall(world, "Wall", -0.2f, -5, 0.2f, 3);
        // A step low enough to climb, and a ledge too high.
        navBox(world, "Step", {6, 0.15f, 0}, {2, 0.3f, 2});
        navBox(world, "Ledge", {-6, 0.6f, 0}, {2, 1.2f, 2});
    });
    const eng::NavPath round = nav().findPath({-5, 0, -3}, {5, 0, -3});
    ASSERT_EQ(round.status, NavPathStatus::Complete);
    ASSERT_GE(round.corners.size(), 3u);
    // Round the wall's end at z = 3, kept off it by the agent radius.
    EXPECT_GT(round.length, 16.0f);
    // A route touching the wall's corners at z 3 would measure 2 x 7.68 + 0.4, about 15.8 m. The
    // lower bound of 16 thus proves the clearance, and this upper one rules out a detour.
    EXPECT_LT(round.length, 18.0f);
    // length ignores height and length3d includes it, so the second can't be the shorter.
    EXPECT_GE(round.length3d, round.length);

    const eng::NavPath up = nav().findPath({2, 0, 3.5f}, {6, 0.3f, 0});
    EXPECT_EQ(up.status, NavPathStatus::Complete);
    // The step's top is at 0.3, and the tolerance of 0.15 would reject a path that ends on the
    // floor beside it.
    EXPECT_NEAR(up.corners.back().y, 0.3f, 0.15f);

    const eng::NavPath ledge = nav().findPath({-2, 0, 4}, {-6, 1.2f, 0});
    EXPECT_EQ(ledge.status, NavPathStatus::Partial) << "the ledge top is an island";

    // Invalid is for a goal with no mesh near it, here 40 m off the floor's edge. Partial, as
    // above, is for a goal that has mesh but no connection.
    EXPECT_EQ(nav().findPath({-5, 0, -3}, {50, 0, 0}).status, NavPathStatus::Invalid);
}

TEST_F(NavTest, SceneWithoutGeometryHasNoMeshAndAgentsSaySo) {
    eng::NavAgent* agent = nullptr;
    load([&](eng::World& world) { agent = &navAgent(world, "Lost", {0, 0, 0}); },
         nlohmann::json{{"agentRadius", 0.3}});
    EXPECT_FALSE(nav().hasMesh());
    EXPECT_TRUE(w.logged().contains("Navigation:: scene 'NavScene' has a navigation section but no NavStatic geometry"));
    // Without a mesh the agent's requests are refused by returning false, so callers must look at
    // the result.
    EXPECT_FALSE(agent->setDestination({1, 0, 1}));
    EXPECT_FALSE(agent->warp({1, 0, 1}));
    EXPECT_FALSE(nav().nearestPoint({0, 0, 0}, 10).has_value());
    // Nothing is compared here: the steps have to run through with an agent that has no mesh.
    w.step(3);
}

TEST_F(NavTest, SettingsShapeTheMesh) {
    // A 1 m doorway: open for agents of radius 0.3, shut for radius 0.6.
    auto scene = [](eng::World& world) {
        navFloor(world, "Floor", {0, 0, 0}, 12, 8);
        // The walls leave z -0.5 to 0.5 open. The agent's radius is taken off both sides, so 0.3
        // leaves a strip of 0.4 m, while 0.6 would need 1.2 m and closes the doorway.
        navWall(world, "WallA", -0.2f, -4, 0.2f, -0.5f);
        navWall(world, "WallB", -0.2f, 0.5f, 0.2f, 4);
    };
    load(scene, nlohmann::json{{"agentRadius", 0.3}});
    EXPECT_EQ(nav().settings().agentRadius, 0.3f);
    EXPECT_EQ(nav().findPath({-4, 0, 0}, {4, 0, 0}).status, NavPathStatus::Complete);
    // The same scene is loaded again with just the radius changed, so the different status can
    // come from nothing else.
    load(scene, nlohmann::json{{"agentRadius", 0.6}});
    EXPECT_EQ(nav().findPath({-4, 0, 0}, {4, 0, 0}).status, NavPathStatus::Partial);
}

TEST_F(NavTest, RebuildFromObjectsMadeWithoutASceneLoad) {
    navFloor(w.world(), "Floor", {0, 0, 0}, 10, 10);
    eng::NavAgent& agent = navAgent(w.world(), "Hunter", {-3, 0, 0});
    w.step();
    // Stepping does not build a mesh by itself; objects made outside a scene load need the
    // explicit rebuild.
    EXPECT_FALSE(agent.isOnNavMesh());
    ASSERT_TRUE(nav().rebuild());
    // The rebuild puts agents that already exist on the new mesh at once, without another step.
    EXPECT_TRUE(agent.isOnNavMesh());
    EXPECT_GT(nav().mesh()->tileCount(), 0);
    EXPECT_GT(nav().mesh()->polyCount(), 0);
    ASSERT_TRUE(agent.setDestination({3, 0, 0}));
    ASSERT_TRUE(stepUntil([&] { return !agent.pathPending() && agent.remainingDistance() < 0.05f; }, 5));
}

// ---- the "navigation" section -------------------------------------------------------------

class NavSectionTest : public ::testing::Test {
protected:
    std::filesystem::path root;
    void SetUp() override {
        // The test's name is part of the path, so tests running side by side do not delete each
        // other's files in TearDown.
        root = std::filesystem::temp_directory_path() /
               ("corvalt_nav_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(root / "levels");
    }
    void TearDown() override { std::filesystem::remove_all(root); }
    void write(const std::string& name, const std::string& text) {
        std::ofstream(root / "levels" / (name + ".json")) << text;
    }
};

TEST_F(NavSectionTest, BrokenSectionIsReportedByFileAndField) {
    // Five fields, each wrong in its own way: a wrong type, a whole number out of range, a number
    // out of range, an unknown name and a fraction where a whole number is due. The objects are
    // valid, so they add nothing to the count.
    write("BrokenNav", R"({ "scene": "BrokenNav",
        "navigation": { "agentRadius": "wide", "tileSize": 7, "maxSlope": 95, "walkSpeed": 2, "maxAgents": 1.5 },
        "objects": [ { "name": "Floor", "position": [0, -0.1, 0],
                       "components": { "NavStatic": { "size": [10, 0.2, 10] } } } ] })");
    TestWorld tw(root);
    const eng::Problems problems = tw.levels().validateScene("BrokenNav");
    const std::string text = problems.text();
    for (const char* expected : {"levels/BrokenNav.json: navigation.agentRadius: expected a number, got the string \"wide\"",
                                 "levels/BrokenNav.json: navigation.tileSize: expected a whole number from 16 to 255, got 7",
                                 "levels/BrokenNav.json: navigation.maxSlope: expected a number from 0 to 89, got 95",
                                 "levels/BrokenNav.json: navigation.walkSpeed: unknown field",
                                 "levels/BrokenNav.json: navigation.maxAgents: expected a whole number, got the number 1.5"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\nin:\n" << text;
    // The exact count shows that checking goes on after the first fault and that no field is
    // reported twice.
    EXPECT_EQ(problems.size(), 5u) << text;
    // The game keeps running: the load is refused with the reasons logged.
    EXPECT_FALSE(tw.load("BrokenNav"));
    // Validating and then loading leaves one copy of the line in the log, not two.
    EXPECT_EQ(tw.logged().count(
                  "levels/BrokenNav.json: navigation.agentRadius: expected a number, got the string \"wide\""),
              1u);
}

TEST_F(NavSectionTest, SectionMustBeAnObjectAndKeysMustAgree) {
    write("NotObject", R"({ "scene": "NotObject", "navigation": [1, 2], "objects": [] })");
    // The fault lies in the pair: a climb of 1.2 is more than the agent's height of 1.0, so the
    // two fields have to be compared with each other.
    write("Climb", R"({ "scene": "Climb", "navigation": { "agentHeight": 1.0, "maxClimb": 1.2 }, "objects": [] })");
    write("Good", R"({ "scene": "Good", "navigation": { "agentRadius": 0.35, "cellSize": 0.15, "tileSize": 48 },
        "objects": [ { "name": "Floor", "position": [0, -0.1, 0],
                       "components": { "NavStatic": { "size": [10, 0.2, 10] } } } ] })");
    TestWorld tw(root);
    EXPECT_NE(tw.levels().validateScene("NotObject").text().find("levels/NotObject.json: navigation: expected {"),
              std::string::npos);
    EXPECT_NE(tw.levels().validateScene("Climb").text().find(
                  "levels/Climb.json: navigation.maxClimb: must be lower than agentHeight"),
              std::string::npos);
    EXPECT_TRUE(tw.levels().validateScene("Good").empty()) << tw.levels().validateScene("Good").text();
    ASSERT_TRUE(tw.load("Good"));
    auto* nav = tw->system<eng::Navigation>();
    ASSERT_TRUE(nav->hasMesh());
    // The values from the file must arrive in the running system, not merely pass validation.
    EXPECT_EQ(nav->settings().agentRadius, 0.35f);
    EXPECT_EQ(nav->settings().tileSize, 48);
    EXPECT_TRUE(nav->nearestPoint({0, 0, 0}, 0.2f).has_value());
}

TEST_F(NavTest, BrokenSectionInACodeBuiltSceneIsLoggedAndDefaultsServe) {
    load([&](eng::World& world) { navFloor(world, "Floor", {0, 0, 0}, 10, 10); },
         nlohmann::json{{"cellSize", -1}, {"agentRadius", 0.3}});
    EXPECT_TRUE(w.logged().contains(
        "Navigation:: NavScene: navigation.cellSize: expected a number from 0.01 to 2, got -1"));
    ASSERT_TRUE(nav().hasMesh());
    // The rejected field alone falls back to its default; the valid radius beside it is still
    // applied.
    EXPECT_EQ(nav().settings().cellSize, eng::NavSettings{}.cellSize);
    EXPECT_EQ(nav().settings().agentRadius, 0.3f);
}

TEST_F(NavTest, GeometryFromColliders) {
    load([&](eng::World& world) {
        // A floor that is a plane mesh (a surface, not a solid)...
        eng::GameObject& floor = world.createObject("Floor");
        floor.addComponent<eng::MeshCollider>().mesh = eng::PrimitiveMesh::Plane;  // 10 x 10
        floor.addComponent<eng::NavStatic>().useCollider = true;
        // ...a turned box wall, whose NavStatic box would be far too small...
        eng::GameObject& wall = world.createObject("Wall");
        wall.transform().setPosition({0, 1.25f, 0});
        // Turned by 45 degrees, so the mesh is right only if the collider's rotation is applied to
        // its triangles.
        wall.transform().setEulerAngles({0, 45, 0});
        wall.addComponent<eng::BoxCollider>().size = {0.3f, 2.5f, 6};
        auto& ns = wall.addComponent<eng::NavStatic>();
        ns.useCollider = true;
        // Deliberately tiny: if this box were used instead of the collider, the wall would all but
        // vanish and the check at the origin would find floor.
        ns.size = {0.01f, 0.01f, 0.01f};
        // ...and a trigger, which is not geometry.
        eng::GameObject& zone = world.createObject("Zone");
        zone.transform().setPosition({-3, 1, 3});
        auto& trigger = zone.addComponent<eng::BoxCollider>();
        trigger.size = {2, 2, 2};
        // A trigger is not solid, so this object asks for collider triangles and has none to give.
        trigger.isTrigger = true;
        zone.addComponent<eng::NavStatic>().useCollider = true;
    });
    ASSERT_TRUE(nav().hasMesh());
    EXPECT_TRUE(nav().nearestPoint({4, 0, -4}, 0.2f).has_value());
    EXPECT_FALSE(nav().nearestPoint({0, 0, 0}, 0.3f).has_value()) << "the wall stands there";
    // Along the wall's line the way round is longer than straight through.
    const eng::NavPath p = nav().findPath({-2, 0, 2}, {2, 0, -2});
    ASSERT_EQ(p.status, NavPathStatus::Complete);
    // The straight line from (-2, 2) to (2, -2) is about 5.66 m and runs through the origin, where
    // the wall stands. At least half a metre more shows that the path goes round.
    EXPECT_GT(p.length, 5.7f + 0.5f);
    // The trigger object had no solid collider, so its own box was used.
    EXPECT_TRUE(w.logged().contains(
        "NavStatic:: Zone takes its collider's triangles but has no solid collider; its box is used"));
}
