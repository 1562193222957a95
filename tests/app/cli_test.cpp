// The command line as players, designers and CI use it.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine_services/temp_dir.h"
#include "run_command.h"
#include "test_world.h"

namespace {

using Result = corvalt::test::CommandResult;

Result run(const std::string& args) { return corvalt::test::runCorvalt(args); }
// For command lines that, when wrongly accepted, would run for ever.
Result runBounded(const std::string& args) {
    // When the limit passes, timeout kills the program and returns 124, so a command line that
    // runs on fails the status check instead of hanging the suite.
    return corvalt::test::runCommand("timeout 20 " + std::string(CORVALT_BINARY) + " " + args);
}

// Counts newline characters, so a last line without one is not counted.
std::size_t lines(const std::string& text) { return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')); }

const std::string kFixtures = CORVALT_TEST_FIXTURES;

TEST(Cli, SameSeedAndScriptGiveTheSameLogLineForLine) {
    const std::string args =
        "run --scene Sandbox --headless --seconds 8 --seed 11 --script " + kFixtures + "/scripts/sandbox.txt";
    const Result a = run(args);
    const Result b = run(args);
    ASSERT_EQ(a.status, 0) << a.out;
    // The whole output is compared, stamps included, so any value that differs between runs shows
    // up here, even one that changes only the order of lines.
    EXPECT_EQ(a.out, b.out);
    EXPECT_NE(a.out.find("] Sandbox: tick"), std::string::npos) << "lines carry the frame and time stamp";
    // Frames are counted from 0, so frame 60 is the 61st step, and 61/60 s rounds to 1.017.
    EXPECT_NE(a.out.find("[    60     1.017] Sandbox: tick"), std::string::npos) << a.out;
}

TEST(Cli, HeadlessRunIsBoundedByFramesOrSeconds) {
    // 61 frames is the shortest run that includes frame 60, the one whose tick the previous test
    // looks for.
    const Result r = run("run --scene Sandbox --headless --frames 61");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("Sandbox: tick"), std::string::npos);
    // The frame number is padded to six columns, so this text would match a line from frame 360,
    // far past the limit.
    EXPECT_EQ(r.out.find("[   360"), std::string::npos);
}

TEST(Cli, UnknownSceneAndBrokenScriptAreRefused) {
    EXPECT_EQ(run("run --scene NoSuchScene --headless --frames 1").status, 2);
    // A level file stands in for a script: it exists and can be read, so the refusal has to come
    // from parsing, and it must name the line.
    const Result bad = run("run --scene Sandbox --headless --frames 1 --script " + kFixtures + "/project/levels/Good.json");
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.out.find("line 1"), std::string::npos) << bad.out;
}

TEST(Cli, ValidatePassesOnTheProjectAndNamesTheFaultOfABrokenFile) {
    const Result ok = run("validate");
    EXPECT_EQ(ok.status, 0) << ok.out;
    const Result broken = run("validate " + kFixtures + "/project/levels/Broken.json");
    // A fault in the content gives 1, while a command line that can't be carried out gives 2.
    EXPECT_EQ(broken.status, 1);
    // The message leads from the file to the object, then to the component and its field, so a
    // designer can find the value.
    EXPECT_NE(broken.out.find("Broken.json: A: Spinner.degreesPerSecond: expected a number"), std::string::npos)
        << broken.out;
    const Result fixture = run("validate --root " + kFixtures + "/project");
    EXPECT_EQ(fixture.status, 1) << "the fixture tree holds a broken scene on purpose";
}

// Every usage error, whichever parser or subcommand finds it, exits 2 with
// one line saying what was wrong.
TEST(Cli, UsageErrorsExitTwoWithOneLine) {
    struct Case {
        const char* args;
        const char* says;
    };
    // Each entry pairs the arguments with a piece of text the error must contain, mostly the
    // rejected value itself. The words nan and inf, and 1e300, can all be read as floating-point
    // numbers, so a check that the text is numeric would let them through. 70000 is above 65535,
    // the highest port.
    const std::vector<Case> cases = {
        {"run --headless --seconds nan", "got 'nan'"},
        {"run --headless --seconds inf", "got 'inf'"},
        {"run --headless --seconds 0", "got '0'"},
        {"run --headless --seconds -2", "got '-2'"},
        {"run --headless --seconds 1e300", "got '1e300'"},
        {"run --headless --frames 0", "--frames"},
        {"run --headless --frames -1", "--frames"},
        {"run --headless --seconds 1 --frames 5", "excludes"},
        {"run --headless --bogus", "--bogus"},
        {"run --headless --root /no/such/folder", "/no/such/folder"},
        {"run --headless --scene NoSuchScene --frames 1", "no scene 'NoSuchScene'"},
        {"", "subcommand"},
        {"nosuch", "subcommand"},
        {"validate --root /no/such/folder", "/no/such/folder"},
        {"prefs", "subcommand"},
        {"prefs --data-dir /no/such/folder set LevelDone int three", "'three' is not an int"},
        {"serve-time --port 70000", "70000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        // Bounded, because an accepted infinite duration would never finish.
        const Result r = runBounded(c.args);
        EXPECT_EQ(r.status, 2) << r.out;
        // Exactly one newline: a usage text or a second report from another parser would raise the
        // count.
        EXPECT_EQ(lines(r.out), 1u) << r.out;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
    }
}

// A window that cannot be opened is a failure like any other: a video driver
// that does not exist, and one that has no OpenGL, both with a screenshot
// asked for (the one case that needs a surface rather than falling back to
// headless).
TEST(Cli, AWindowThatCannotOpenFailsWithOne) {
    for (const char* driver : {"nosuch", "dummy"}) {
        SCOPED_TRACE(driver);
        corvalt::test::TempDir dir;
        // The variable is set in front of timeout, which passes its environment on to the game, so
        // SDL picks the driver for this one command and the test process keeps its own setting.
        const Result r = corvalt::test::runCommand(std::string("SDL_VIDEODRIVER=") + driver + " timeout 20 " +
                                                   CORVALT_BINARY + " run --scene Sandbox --seconds 1 --screenshot " +
                                                   (dir / "shot.png").string());
        // Status 124 here would mean that the game kept running without its window until the time
        // limit.
        EXPECT_EQ(r.status, 1) << r.out;
        EXPECT_NE(r.out.find("corvalt: no window: "), std::string::npos) << r.out;
    }
}

TEST(Cli, ValidateFailsOnARootWithoutScenes) {
    corvalt::test::TempDir dir;
    const Result noLevels = run("validate --root " + dir.path().string());
    EXPECT_EQ(noLevels.status, 1) << noLevels.out;
    EXPECT_NE(noLevels.out.find((dir / "levels").string() + " is not a folder"), std::string::npos) << noLevels.out;
    // With the folder now present but empty, the same command gets past the first check and has to
    // fail on the second one.
    std::filesystem::create_directories(dir / "levels");
    const Result empty = run("validate --root " + dir.path().string());
    EXPECT_EQ(empty.status, 1) << empty.out;
    EXPECT_NE(empty.out.find("holds no scenes"), std::string::npos) << empty.out;
}

// A scene change that fails after the first frame (a missing scene, a
// broken level file) fails the headless run.
TEST(Cli, AFailedSceneChangeMidRunFailsTheRun) {
    corvalt::test::TempDir dir;
    for (const char* target : {"Nowhere", "Bad"}) {
        SCOPED_TRACE(target);
        // The timer fires at 0.2 s of a 1 s run, so Hop itself loads and plays several frames
        // before the change is tried. The target name is spliced in between the two raw strings as
        // the operation's argument.
        corvalt::test::writeFile(dir / "levels/Hop.json",
                                 std::string(R"({ "scene": "Hop", "objects": [ { "name": "Loader", "components": {
                "LoadEscene": {},
                "EventTimer": { "delay": 0.2, "onFire": [ { "target": "Loader", "op": "LoadEscene.CargaOtra", "arg": ")") +
                                     target + R"(" } ] } } } ] })");
        // Bad has a file that names an unregistered component type, while Nowhere has no file at
        // all, so the two rounds cover both ways a change can fail.
        corvalt::test::writeFile(dir / "levels/Bad.json", R"({ "scene": "Bad", "objects": [ { "name": "X", "components": { "NoSuchType": {} } } ] })");
        const Result r = run("run --root " + dir.path().string() + " --scene Hop --headless --seconds 1");
        EXPECT_EQ(r.status, 1) << r.out;
        EXPECT_NE(r.out.find("Scene '" + std::string(target) + "'"), std::string::npos) << r.out;
        // The summary must be the last line and count one failure: the timer's single attempt is
        // not repeated on later frames.
        EXPECT_TRUE(r.out.ends_with("corvalt: 1 scene change failed during the run (see the errors above)\n")) << r.out;
    }
}

// A data folder that cannot be made: one clear line at start, not one per
// save, and the run plays on.
TEST(Cli, ARunWhoseStoreCannotBeWrittenSaysSoOnce) {
    corvalt::test::TempDir dir;
    // A plain file sits where the data folder's parent should be. Making a folder beneath it fails
    // for every user, root included, which removing write permission would not ensure.
    corvalt::test::writeFile(dir / "plain-file", "not a folder");
    const std::string data = (dir / "plain-file" / "data").string();
    const Result r = run("run --scene 0Carga --headless --frames 30 --data-dir " + data);
    EXPECT_EQ(r.status, 0) << r.out;
    std::size_t said = 0;
    // Each search resumes one character past the last match, so every occurrence is counted, even
    // two on one line.
    for (std::size_t at = r.out.find("Preferences:"); at != std::string::npos; at = r.out.find("Preferences:", at + 1))
        ++said;
    EXPECT_EQ(said, 1u) << r.out;
    EXPECT_NE(r.out.find(data + "/prefs.db"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("will not be kept"), std::string::npos) << r.out;
}

TEST(Cli, VersionAndHelp) {
    EXPECT_NE(run("--version").out.find("corvalt "), std::string::npos);
    const Result help = run("--help");
    EXPECT_NE(help.out.find("run"), std::string::npos);
    EXPECT_NE(help.out.find("validate"), std::string::npos);
    EXPECT_EQ(help.status, 0);
    // The exit codes are part of what scripts rely on, so the main help and the subcommands' help
    // must all state them.
    for (const char* args : {"--help", "run --help", "prefs --help"}) {
        SCOPED_TRACE(args);
        const Result h = run(args);
        EXPECT_EQ(h.status, 0);
        EXPECT_NE(h.out.find("Exit status: 0 success; 1 failure"), std::string::npos) << h.out;
        EXPECT_NE(h.out.find("2 usage error"), std::string::npos) << h.out;
    }
}

}  // namespace
