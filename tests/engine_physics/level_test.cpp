// Colliders, bodies, controllers and the "physics" section read from
// level files, and the problems a broken file reports.

#include <gtest/gtest.h>

#include <filesystem>

#include "physics_fixture.h"

using corvalt::test::TestWorld;
using eng::Vec3;

namespace {

// The source root, not __FILE__: a compiler cache may rewrite that to a relative path.
std::filesystem::path fixtureRoot() { return std::filesystem::path(CORVALT_SOURCE_ROOT) / "tests/engine_physics/root"; }

// Loads one level and checks it three ways: the settings read from its section, then rays at the
// placed colliders, then motion. The rays come before any step, so they measure where the file put
// things and not where gravity has taken them since.
TEST(PhysicsLevel, LoadsCollidersBodiesAndTheSection) {
    TestWorld w(fixtureRoot());
    ASSERT_TRUE(w.load("PhysicsRoom")) << w.logged().lines().size();
    auto& p = *w->system<eng::PhysicsWorld>();
    // -5 is not the default of -9.81, so a section that was skipped fails here.
    EXPECT_NEAR(p.gravity().y, -5.0f, 1e-6f);
    EXPECT_TRUE(p.getIgnoreLayerCollision(10, 12)) << "by name";
    EXPECT_TRUE(p.getIgnoreLayerCollision(0, 19)) << "by number";
    // Layer 10 is in an ignored pair and so is layer 0, but not with each other: ignoring goes by
    // pair and does not switch off a whole layer.
    EXPECT_FALSE(p.getIgnoreLayerCollision(10, 0));
    EXPECT_EQ(p.colliderCount(), 9u);
    EXPECT_EQ(p.bodyCount(), 2u);

    // A ray, the name of the object it must meet first, and how far away the surface is.
    struct Probe {
        Vec3 origin, dir;
        const char* expect;
        float distance;
    };
    const Probe probes[] = {
        {{0, 1, 0.1f}, {0, 0, 1}, "Volume", 2.9f},       // a trigger, found by default
        {{-3, 3, 0}, {0, -1, 0}, "Ball", 2.0f},
        {{0, 1, -1}, {0, 0, -1}, "Pillar", 2.7f},
        {{0, 5, 9}, {0, -1, 0}, "Ramp", 4.5f},           // half way up the slope
        {{-6, 5, 6}, {0, -1, 0}, "Rock", 3.0f},          // radius 0.5 scaled by 2
        {{6, 5, 6}, {0, -1, 0}, "Boss", 3.0f},
        {{0, 5, 0}, {0, -1, 0}, "Player", 3.2f},
    };
    // A distance pins size and place together. The ray at Rock starts at y = 5 and travels 3, so
    // the sphere's top is at y = 2, which with a radius of 1 puts its centre at y = 1; an unscaled
    // radius would give 3.5.
    for (const Probe& pr : probes) {
        auto hit = p.raycast(eng::Ray{pr.origin, pr.dir});
        ASSERT_TRUE(hit) << pr.expect;
        EXPECT_EQ(hit->gameObject().name(), pr.expect);
        EXPECT_NEAR(hit->distance, pr.distance, 0.03f) << pr.expect;
    }

    // The crate falls under the level's gravity and lands.
    eng::GameObject* crate = w->find("Crate");
    // From y = 3 the crate drops 0.5 * 5 * 0.4² = 0.4 and should be near 2.6. Under the default
    // gravity it would be near 2.2, well outside the tolerance, which only has to absorb the
    // difference between stepping and the formula.
    w.stepSeconds(0.4);
    EXPECT_NEAR(crate->transform().position().y, 3 - 0.5f * 5 * 0.16f, 0.1f);
    // The whole fall of 2.5 takes about one second at this gravity, so 2.4 seconds in all leave
    // time to come to rest.
    w.stepSeconds(2.0);
    EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.03f);

    // The player's layer ignores the props': it walks through the crate.
    auto* cc = w->find("Player")->getComponent<eng::CharacterController>();
    // A first small move down puts the controller on the ground, so the walk starts from a known
    // state.
    cc->move({0, -0.1f, 0});
    ASSERT_TRUE(cc->isGrounded());
    // Fifty moves of 0.1 add up to x = 5 only if nothing stops the player on the way. The small
    // downward part keeps it pressed to the floor as it goes.
    for (int i = 0; i < 50; ++i) cc->move({0.1f, -0.05f, 0});
    EXPECT_NEAR(cc->transform().position().x, 5.0f, 0.01f);
}

// Each text holds one mistake and names the message it must cause. The text is handed over
// directly, so no broken file is needed on disk for these cases.
TEST(PhysicsLevel, ABrokenSectionOrColliderIsReportedByFileAndField) {
    TestWorld w(fixtureRoot());
    struct Case {
        const char* text;
        const char* expect;
    };
    // The expected text leads from the file to the object, if there is one, and then to the field.
    // Indices count from zero: ignore[0][1] is the second layer of the first pair, and indices[2]
    // is the third index, the 5 that points past a list of one vertex.
    const Case cases[] = {
        {R"({"physics": 5, "objects": []})", "levels/Broken.json: physics: expected {\"gravity\""},
        {R"({"physics": {"gravity": "down"}, "objects": []})", "levels/Broken.json: physics.gravity: expected"},
        {R"({"physics": {"ignore": [[1]]}, "objects": []})", "levels/Broken.json: physics.ignore[0]: expected a pair"},
        {R"({"physics": {"ignore": 3}, "objects": []})", "levels/Broken.json: physics.ignore: expected a list"},
        {R"({"physics": {"ignore": [[1, 40]]}, "objects": []})",
         "levels/Broken.json: physics.ignore[0][1]: layer 40 is outside 0..31"},
        {R"({"layers": {"10": "Player"}, "physics": {"ignore": [["Player", "Nobody"]]}, "objects": []})",
         "levels/Broken.json: physics.ignore[0][1]: no layer is named \"Nobody\""},
        {R"({"physics": {"ignore": [[true, 2]]}, "objects": []})",
         "levels/Broken.json: physics.ignore[0][0]: expected a layer number or name"},
        {R"({"physics": {"frction": 1}, "objects": []})", "levels/Broken.json: physics.frction: unknown key"},
        {R"({"physics": {"layers": {"10": "Player"}}, "objects": []})", "physics.layers: layer names go in"},
        {R"({"physics": {"queriesHitTriggers": "yes"}, "objects": []})",
         "levels/Broken.json: physics.queriesHitTriggers: expected true or false"},
        {R"({"objects": [{"name": "Crate", "components": {"BoxCollider": {"size": "big"}}}]})",
         "levels/Broken.json: Crate: BoxCollider.size"},
        {R"({"objects": [{"name": "Rock", "components": {"MeshCollider": {"mesh": "Cube"}}}]})",
         "levels/Broken.json: Rock: MeshCollider.mesh: 'Cube' is not one of"},
        {R"({"objects": [{"name": "Rock", "components": {"MeshCollider": {"triangles": {"vertices": [[0, 0, 0]], "indices": [0, 0, 5]}}}}]})",
         "levels/Broken.json: Rock: MeshCollider.triangles.indices[2]: vertex 5 does not exist"},
        {R"({"objects": [{"name": "Rock", "components": {"MeshCollider": {"triangles": {"vertices": [], "indices": [0, 1]}}}}]})",
         "MeshCollider.triangles.indices: holds 2 indices, not three per triangle"},
        {R"({"objects": [{"name": "Pill", "components": {"CapsuleCollider": {"direction": "W"}}}]})",
         "levels/Broken.json: Pill: CapsuleCollider.direction: 'W' is not one of X, Y, Z"},
        {R"({"objects": [{"name": "Body", "components": {"Rigidbody": {"kinematic": 1}}}]})",
         "levels/Broken.json: Body: Rigidbody.kinematic: expected true or false"},
    };
    for (const Case& c : cases) {
        // The path is what the messages begin with. The search accepts the expected text anywhere
        // in the report, so a case may give just the part that matters, and other problems beside
        // it do not fail the test.
        const eng::Problems problems = w.levels().validateSceneText(c.text, "levels/Broken.json");
        EXPECT_NE(problems.text().find(c.expect), std::string::npos) << c.text << "\n got: " << problems.text();
    }
    // The counterpart to the list above: a correct section must give no problem at all, otherwise
    // a check that rejects everything would pass. Layers given by number need no table of names.
    EXPECT_TRUE(w.levels()
                    .validateSceneText(R"({"physics": {"gravity": [0, -9.81, 0], "ignore": [[2, 19]]}, "objects": []})",
                                       "levels/Fine.json")
                    .empty());
}

// A good level is loaded first so that there is a running scene to keep when the second load is
// refused.
TEST(PhysicsLevel, ABrokenLevelIsNotLoadedAndTheGameGoesOn) {
    TestWorld w(fixtureRoot());
    ASSERT_TRUE(w.load("PhysicsRoom"));
    EXPECT_FALSE(w.load("BrokenPhysics"));
    bool named = false;
    // Other lines may be logged as well; one of them has to start with this text, which is why the
    // position must be 0 and not merely found.
    for (const auto& line : w.logged().lines())
        named = named || line.text.find("levels/BrokenPhysics.json: physics.gravity: expected [x, y, z]") == 0;
    EXPECT_TRUE(named) << "logged by file and field";
    EXPECT_EQ(w->activeScene().name(), "PhysicsRoom");
    EXPECT_NEAR(w->system<eng::PhysicsWorld>()->gravity().y, -5.0f, 1e-6f) << "the running scene's settings stay";
    // Nothing is asserted after these steps: they show that the world can still be stepped after
    // the refused load.
    w.step(10);
}

// The first level sets its own gravity and ignored layers, so finding the defaults afterwards
// proves that a scene change resets them, and not just that they were never touched.
TEST(PhysicsLevel, ASceneWithoutTheSectionHasTheDefaults) {
    TestWorld w(fixtureRoot());
    ASSERT_TRUE(w.load("PhysicsRoom"));
    // A scene built in code has no file and so no section. Its one object has no collider, which
    // makes any collider counted below a leftover of the old scene.
    w->addSceneBuilder("Empty", [](eng::World& world, eng::Scene&) { world.createObject("Nothing"); });
    ASSERT_TRUE(w.load("Empty"));
    auto& p = *w->system<eng::PhysicsWorld>();
    EXPECT_NEAR(p.gravity().y, -9.81f, 1e-6f);
    EXPECT_FALSE(p.getIgnoreLayerCollision(10, 12));
    EXPECT_EQ(p.colliderCount(), 0u) << "the old scene's colliders left with it";
}

}  // namespace
