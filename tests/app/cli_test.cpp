// The command line as players, designers and CI use it.

#include <gtest/gtest.h>

#include <string>

#include "run_command.h"
#include "test_world.h"

namespace {

using Result = corvalt::test::CommandResult;

Result run(const std::string& args) { return corvalt::test::runCorvalt(args); }

const std::string kFixtures = CORVALT_TEST_FIXTURES;

TEST(Cli, SameSeedAndScriptGiveTheSameLogLineForLine) {
    const std::string args =
        "run --scene Sandbox --headless --seconds 8 --seed 11 --script " + kFixtures + "/scripts/sandbox.txt";
    const Result a = run(args);
    const Result b = run(args);
    ASSERT_EQ(a.status, 0) << a.out;
    EXPECT_EQ(a.out, b.out);
    EXPECT_NE(a.out.find("] Sandbox: tick"), std::string::npos) << "lines carry the frame and time stamp";
    EXPECT_NE(a.out.find("[    60     1.017] Sandbox: tick"), std::string::npos) << a.out;
}

TEST(Cli, HeadlessRunIsBoundedByFramesOrSeconds) {
    const Result r = run("run --scene Sandbox --headless --frames 61");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("Sandbox: tick"), std::string::npos);
    EXPECT_EQ(r.out.find("[   360"), std::string::npos);
}

TEST(Cli, UnknownSceneAndBrokenScriptAreRefused) {
    EXPECT_EQ(run("run --scene NoSuchScene --headless --frames 1").status, 2);
    const Result bad = run("run --scene Sandbox --headless --frames 1 --script " + kFixtures + "/project/levels/Good.json");
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.out.find("line 1"), std::string::npos) << bad.out;
}

TEST(Cli, ValidatePassesOnTheProjectAndNamesTheFaultOfABrokenFile) {
    const Result ok = run("validate");
    EXPECT_EQ(ok.status, 0) << ok.out;
    const Result broken = run("validate " + kFixtures + "/project/levels/Broken.json");
    EXPECT_EQ(broken.status, 1);
    EXPECT_NE(broken.out.find("Broken.json: A: Spinner.degreesPerSecond: expected a number"), std::string::npos)
        << broken.out;
    const Result fixture = run("validate --root " + kFixtures + "/project");
    EXPECT_EQ(fixture.status, 1) << "the fixture tree holds a broken scene on purpose";
}

TEST(Cli, VersionAndHelp) {
    EXPECT_NE(run("--version").out.find("corvalt "), std::string::npos);
    const Result help = run("--help");
    EXPECT_NE(help.out.find("run"), std::string::npos);
    EXPECT_NE(help.out.find("validate"), std::string::npos);
}

}  // namespace
