// The world's maths conventions and the random generator.

#include <gtest/gtest.h>

#include "engine/core/math.h"
#include "engine/core/random.h"

namespace {

using eng::Vec3;

// Pins the conventions that code using rotations and random numbers relies on: angles in degrees,
// +z forward, +y up, and integer ranges without their upper end. Vectors go through expectVec,
// which allows eps on each component. Whole rotations are compared by the size of their dot
// product, because q and -q are the same turn.
void expectVec(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Math, EulerOrderIsRollThenPitchThenYaw) {
    const eng::Quat q = eng::fromEuler({30, 60, 10});
    // A product of quaternions applies its rightmost factor first: roll about z, then pitch about
    // x, then yaw about y.
    const eng::Quat manual = eng::angleAxis(60, {0, 1, 0}) * eng::angleAxis(30, {1, 0, 0}) * eng::angleAxis(10, {0, 0, 1});
    EXPECT_NEAR(std::abs(glm::dot(q, manual)), 1.0f, 1e-6f);
    expectVec(eng::fromEuler({0, 90, 0}) * Vec3(0, 0, 1), {1, 0, 0});   // yaw right
    expectVec(eng::fromEuler({90, 0, 0}) * Vec3(0, 0, 1), {0, -1, 0});  // pitch down
}

TEST(Math, EulerReadsBackInZeroTo360) {
    const Vec3 cases[] = {{30, 60, 10}, {-20, -45, 0}, {10, 370, -5}, {0, 0, 0}, {80, 200, 300}};
    for (const Vec3& in : cases) {
        const Vec3 out = eng::toEuler(eng::fromEuler(in));
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(out[i], 0.0f);
            EXPECT_LT(out[i], 360.0f);
        }
        // Different angles can describe one rotation, so the rotations are compared and not the
        // triples.
        EXPECT_NEAR(std::abs(glm::dot(eng::fromEuler(out), eng::fromEuler(in))), 1.0f, 1e-5f);
    }
    expectVec(eng::toEuler(eng::fromEuler({-20, -45, 0})), {340, 315, 0}, 1e-3f);
}

TEST(Math, LookRotationAndInterpolation) {
    expectVec(eng::lookRotation({1, 0, 0}) * Vec3(0, 0, 1), {1, 0, 0});
    expectVec(eng::lookRotation({0, 0, -1}) * Vec3(0, 1, 0), {0, 1, 0});
    // Here the direction is parallel to the up axis, so their cross product is zero and gives no
    // sideways axis.
    expectVec(eng::lookRotation({0, 1, 0}) * Vec3(0, 0, 1), {0, 1, 0});  // straight up does not fail
    const eng::Quat a = eng::identityQuat();
    const eng::Quat b = eng::fromEuler({0, 90, 0});
    EXPECT_NEAR(eng::toEuler(eng::slerp(a, b, 0.5f)).y, 45, 1e-3);
    EXPECT_NEAR(eng::toEuler(eng::nlerp(a, b, 0.5f)).y, 45, 1e-2);
    EXPECT_NEAR(eng::toEuler(eng::slerp(a, b, 2.0f)).y, 90, 1e-3) << "t is clamped";
}

TEST(Math, DistancesAndMoveTowards) {
    EXPECT_FLOAT_EQ(eng::horizontalDistance({0, 0, 0}, {3, 100, 4}), 5.0f);
    EXPECT_FLOAT_EQ(eng::moveTowards(0.0f, 10.0f, 3.0f), 3.0f);
    // A full step would reach 12; it stops at the target.
    EXPECT_FLOAT_EQ(eng::moveTowards(9.0f, 10.0f, 3.0f), 10.0f);
    expectVec(eng::moveTowards(Vec3(0), Vec3(0, 0, 10), 4.0f), {0, 0, 4});
    // The short way through 0, not -340.
    EXPECT_FLOAT_EQ(eng::deltaAngle(350, 10), 20);
    EXPECT_FLOAT_EQ(eng::wrapDegrees(-90), 270);
}

TEST(Random, IntegersExcludeTheUpperBoundFloatsIncludeBoth) {
    eng::Random r(42);
    bool sawMin = false;
    for (int i = 0; i < 10000; ++i) {
        const int v = r.range(3, 7);
        ASSERT_GE(v, 3);
        ASSERT_LT(v, 7);
        sawMin = sawMin || v == 3;
    }
    EXPECT_TRUE(sawMin);
    EXPECT_EQ(r.range(5, 5), 5) << "an empty range gives its minimum";
    // A reversed range also gives its first argument.
    EXPECT_EQ(r.range(5, 2), 5);
    for (int i = 0; i < 1000; ++i) {
        const float f = r.range(-1.0f, 1.0f);
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 1.0f);
    }
}

TEST(Random, SameSeedSameNumbers) {
    eng::Random a(7), b(7);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(a.range(0, 1000), b.range(0, 1000));
}

}  // namespace
