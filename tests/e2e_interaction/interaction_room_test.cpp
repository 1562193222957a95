// The interaction room run headless by the game binary with a scripted
// interact: what the player does to the row of objects shows in the log.

#include <gtest/gtest.h>

#include <string>

#include "run_command.h"
#include "test_world.h"

namespace {

using Result = corvalt::test::CommandResult;

Result run(const std::string& args) { return corvalt::test::runCorvalt(args); }

const std::string kScript = std::string(CORVALT_SOURCE_ROOT) + "/tests/e2e_interaction/interaction_room.txt";

TEST(InteractionRoom, PullTakeAndPutBackInThatOrder) {
    const Result r = run("run --scene InteractionRoom --headless --seconds 3 --script " + kScript);
    ASSERT_EQ(r.status, 0) << r.out;
    // find returns the first occurrence, so the order compared below is that of the first time
    // each line is logged.
    const auto play = r.out.find("InteractionRoom: play");
    const auto lever = r.out.find("InteractionRoom: lever pulled");
    const auto taken = r.out.find("InteractionRoom: can taken");
    const auto back = r.out.find("InteractionRoom: can put back");
    // npos is the largest size_t, so a missing "can put back" would still satisfy EXPECT_LT(taken,
    // back). These checks have to come before the comparisons, and as ASSERTs they end the test
    // there.
    ASSERT_NE(play, std::string::npos) << r.out;
    ASSERT_NE(lever, std::string::npos) << r.out;
    ASSERT_NE(taken, std::string::npos) << r.out;
    ASSERT_NE(back, std::string::npos) << r.out;
    EXPECT_LT(play, lever);
    EXPECT_LT(lever, taken);
    EXPECT_LT(taken, back);
    EXPECT_EQ(r.out.find("error"), std::string::npos) << r.out;
}

TEST(InteractionRoom, WithoutInputNothingIsUsed) {
    const Result r = run("run --scene InteractionRoom --headless --seconds 1");
    ASSERT_EQ(r.status, 0) << r.out;
    // The play line shows that the scene did start. Without it, the check on the lever would also
    // pass on a run that logged nothing.
    EXPECT_NE(r.out.find("InteractionRoom: play"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("lever pulled"), std::string::npos) << r.out;
}

}  // namespace
