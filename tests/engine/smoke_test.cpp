/*
 * Checks that a bare world counts one frame per step.
 */
#include <gtest/gtest.h>

#include "test_world.h"

TEST(Smoke, WorldSteps) {
    corvalt::test::TestWorld w;
    w.step(3);
    EXPECT_EQ(w->time().frameCount, 3u);
}
