// Runs the game binary headless on the UiDemo scene with scripted input and
// checks the log: the tap reaches the button through the invisible fader,
// the wired operation runs once, and the figure's animation event follows.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>

#include "test_world.h"

namespace {

std::string run(const std::string& script, int& status) {
    const std::string cmd = std::string(CORVALT_BINARY) + " run --scene UiDemo --headless --frames 120 --script " +
                            (corvalt::test::fixturesRoot() / "uianim" / script).string() + " 2>&1";
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return out;
    std::array<char, 4096> buf{};
    while (std::fgets(buf.data(), static_cast<int>(buf.size()), p)) out += buf.data();
    status = pclose(p);
    return out;
}

std::size_t count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

}  // namespace

TEST(UiDemoE2E, ScriptedTapRunsTheWiredOperation) {
    int status = -1;
    const std::string out = run("ui_demo_tap.txt", status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_EQ(count(out, "UiDemo: ready"), 1u) << out;
    EXPECT_EQ(count(out, "UiDemo: button pressed"), 1u) << out;
    EXPECT_EQ(count(out, "UiDemo: the figure waves"), 1u) << out;
    EXPECT_LT(out.find("UiDemo: button pressed"), out.find("UiDemo: the figure waves"));
    EXPECT_EQ(out.find("rror"), std::string::npos) << out;
}

TEST(UiDemoE2E, SlidingOffTheButtonDoesNotPressIt) {
    int status = -1;
    const std::string out = run("ui_demo_drag_off.txt", status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_EQ(count(out, "UiDemo: button pressed"), 0u) << out;
}

TEST(UiDemoE2E, TheSceneValidates) {
    corvalt::test::TestWorld w;
    const eng::Problems p = w.levels().validateScene("UiDemo");
    EXPECT_TRUE(p.empty()) << p.text();
    EXPECT_TRUE(w.load("UiDemo"));
}
