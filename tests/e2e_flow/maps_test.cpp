// What the playable maps promise the enemies and the player, checked on the
// real level files: the navigation mesh reaches every room (and not the
// shafts' bottoms), the sewer's tunnel carries a patrol, and its low wall
// hides a crouching player from a hunter's eyes but not a standing one.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/math.h"
#include "engine/nav/navigation.h"
#include "engine/physics/physics_world.h"
#include "test_world.h"

namespace corvalt::test {
namespace {

struct Walk {
    const char* scene;
    eng::Vec3 from;
    eng::Vec3 to;
    float minLength;  // horizontal metres the way must at least take
    const char* why;
};

TEST(Maps, TheNavigationMeshReachesEveryRoom) {
    const Walk walks[] = {
        {"2StSewer", {0, 0, -3}, {-3, 0, 51}, 50, "chamber to cistern"},
        {"2StSewer", {0, 0, 10}, {0, 0, 40}, 29, "the tunnel's length, for a patrol"},
        {"2StSewer", {4.25f, 0, 26}, {0, 0, 26}, 30, "duct to tunnel: round by the chamber or the cistern"},
        {"2StSewer", {-3.5f, 0, 50}, {-3.5f, 0, 58}, 9, "round the low wall"},
        {"3StBase", {0, 0, -5}, {-13, 0, 0}, 13, "hall to infirmary"},
        {"3StBase", {0, 0, -5}, {0, 0, 12}, 16, "hall to office"},
        {"3StBase", {0, 0, -5}, {9, 0, 3}, 10, "hall to workshop"},
        {"6STWeapon", {0, 0, -6}, {11, 0, 0}, 12, "reception to cell, through the gap in the bars"},
        {"6STWeapon", {0, 0, -6}, {0, 0, 13}, 18, "reception to armory"},
    };
    std::string loaded;
    std::unique_ptr<TestWorld> w;
    for (const Walk& c : walks) {
        SCOPED_TRACE(std::string(c.scene) + ": " + c.why);
        if (loaded != c.scene) {
            w = std::make_unique<TestWorld>();
            ASSERT_TRUE(w->load(c.scene));
            loaded = c.scene;
        }
        eng::Navigation* nav = (*w)->system<eng::Navigation>();
        ASSERT_NE(nav, nullptr);
        ASSERT_TRUE(nav->hasMesh());
        const eng::NavPath path = nav->findPath(c.from, c.to);
        EXPECT_EQ(path.status, eng::NavPathStatus::Complete);
        EXPECT_GE(path.length, c.minLength);
    }
}

TEST(Maps, ShaftBottomsAreOffTheMesh) {
    const struct {
        const char* scene;
        eng::Vec3 bottom;
    } shafts[] = {{"2StSewer", {5, -10, 52}}, {"3StBase", {11.5f, -10, 0}}};
    for (const auto& c : shafts) {
        SCOPED_TRACE(c.scene);
        TestWorld w;
        ASSERT_TRUE(w.load(c.scene));
        const eng::Navigation* nav = w->system<eng::Navigation>();
        EXPECT_FALSE(nav->nearestPoint(c.bottom, 1.0f).has_value()) << "nothing walks down there";
        EXPECT_TRUE(nav->nearestPoint(c.bottom + eng::Vec3(0, 10, -3.5f), 1.0f).has_value()) << "the rim is walked";
    }
}

TEST(Maps, TheSewersLowWallHidesACrouchingPlayer) {
    TestWorld w;
    ASSERT_TRUE(w.load("2StSewer"));
    eng::PhysicsWorld& physics = *w->system<eng::PhysicsWorld>();
    // A hunter's eyes are 1.65 m up; behind the wall (z 56) a crouching
    // player's head is under 0.9 m, a standing one's at 1.9 m.
    const eng::Vec3 crouched{-3.5f, 0.9f, 57}, standing{-3.5f, 1.9f, 57};
    for (float eyesZ : {50.0f, 54.0f}) {
        SCOPED_TRACE("eyes at z " + std::to_string(eyesZ));
        const eng::Vec3 eyes{-3.5f, 1.65f, eyesZ};
        auto blocked = [&](const eng::Vec3& head) {
            eng::RaycastHit hit;
            return physics.raycast(eyes, glm::normalize(head - eyes), &hit, glm::length(head - eyes)) &&
                   hit.gameObject().name() == "LowWall";
        };
        EXPECT_TRUE(blocked(crouched));
        EXPECT_FALSE(blocked(standing));
    }
}

}  // namespace
}  // namespace corvalt::test
