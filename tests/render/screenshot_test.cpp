// `corvalt run --screenshot`: the real program draws a scene and writes
// its last frame, in a window under an X server (a private Xvfb when there
// is no display), and on SDL's offscreen surface without one.

#include <gtest/gtest.h>


#include <array>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <tuple>
#include <set>
#include <string>

#include "picture.h"
#include "run_command.h"
#include "temp_project.h"

namespace {

namespace fs = std::filesystem;

using corvalt::test::Picture;
using Result = corvalt::test::CommandResult;

Result run(const std::string& command) { return corvalt::test::runCommand(command); }


// What the Sandbox picture must show: not one flat colour, the red beacon
// where the camera looks, the dark clear colour in the sky.
void expectSandbox(const Picture& pic) {
    ASSERT_EQ(pic.w, 640);
    ASSERT_EQ(pic.h, 360);
    std::set<int> colours;
    for (int y = 0; y < pic.h; y += 4)
        for (int x = 0; x < pic.w; x += 4) {
            const auto c = pic.at(x, y);
            colours.insert(c[0] << 16 | c[1] << 8 | c[2]);
        }
    EXPECT_GT(colours.size(), 50u) << "the picture is not blank";
    const auto centre = pic.at(pic.w / 2, pic.h / 2);
    EXPECT_GT(centre[0], 120) << "the beacon's red where the camera looks";
    EXPECT_GT(centre[0], 2 * centre[1]);
    EXPECT_GT(centre[0], 2 * centre[2]);
    const auto sky = pic.at(8, 8);
    EXPECT_LT(sky[0] + sky[1] + sky[2], 120) << "the clear colour above";
    EXPECT_LT(sky[0], 2 * std::max(sky[2], 1)) << "and not red";
}

std::string binary() { return CORVALT_BINARY; }

TEST(Screenshot, SandboxInAWindowUnderX) {
    corvalt::test::TempProject scratch;
    const fs::path png = scratch.root() / "sandbox.png";
    std::string prefix;
    if (!std::getenv("DISPLAY") || !*std::getenv("DISPLAY")) {
        if (!fs::exists("/usr/bin/xvfb-run")) GTEST_SKIP() << "no X server: DISPLAY is not set and xvfb-run is missing";
        prefix = "xvfb-run -a -s '-screen 0 1280x720x24' ";
    }
    const Result r = run(prefix + "env -u SDL_VIDEODRIVER " + binary() + " run --scene Sandbox --frames 5 --size 640x360 --screenshot " +
                         png.string());
    if (r.out.find("Xvfb failed to start") != std::string::npos || r.out.find("cannot open display") != std::string::npos)
        GTEST_SKIP() << "no X server can start here: " << r.out;
    if (r.status == 3) GTEST_SKIP() << "no window or GL context under X: " << r.out;
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("window 640x360 on x11"), std::string::npos) << "drawn in an X window: " << r.out;
    EXPECT_NE(r.out.find("screenshot written to"), std::string::npos) << r.out;
    Picture pic;
    ASSERT_TRUE(pic.load(png)) << png;
    expectSandbox(pic);
}

TEST(Screenshot, SandboxOffscreenWithoutAnyDisplay) {
    corvalt::test::TempProject scratch;
    const fs::path png = scratch.root() / "sandbox.png";
    const Result r = run("env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen " + binary() +
                         " run --scene Sandbox --frames 5 --size 640x360 --screenshot " + png.string());
    if (r.status == 3) GTEST_SKIP() << "no GL context on the offscreen surface: " << r.out;
    ASSERT_EQ(r.status, 0) << r.out;
    Picture pic;
    ASSERT_TRUE(pic.load(png)) << png;
    expectSandbox(pic);
}

// The phone's HUD over the sewer once its intro has let the player go, in
// English and in Spanish (a copy of the project whose table starts in
// Spanish). At 640x360 the 1280x720 layout is drawn at half size; pixels are
// counted from the top left here. Each control shown at that moment draws
// its icon-font glyph inside its own rectangle: the stick (its ring and its
// knob), the menu and the crouch button. The three action hints show
// nothing while their caption is empty (nothing is aimed at). The message
// line reads in the run's language, so the two pictures differ there.
struct HudPicture {
    Picture pic;
    // Pixels brighter than the dark sewer (sum of channels over `above`).
    int bright(int x0, int y0, int x1, int y1, int above = 330) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const auto c = pic.at(x, y);
                n += c[0] + c[1] + c[2] > above ? 1 : 0;
            }
        return n;
    }
    // Bright pixels of the box of half-size `half` about (cx, cy).
    int brightAbout(int cx, int cy, int half, int above = 330) const {
        return bright(cx - half, cy - half, cx + half, cy + half, above);
    }
};

HudPicture sewerHud(const std::string& language) {
    corvalt::test::TempProject scratch;
    for (const char* folder : {"levels", "data"})
        fs::copy(fs::path(CORVALT_SOURCE_ROOT) / folder, scratch.root() / folder,
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    if (language == "Spanish") {
        const fs::path table = scratch.root() / "data/localisation/table.json";
        std::ifstream in(table);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string from = R"("languages": ["English", "Spanish"])";
        const auto at = text.find(from);
        EXPECT_NE(at, std::string::npos) << "the table names its languages as expected";
        if (at != std::string::npos) text.replace(at, from.size(), R"("languages": ["Spanish", "English"])");
        scratch.write("data/localisation/table.json", text);
    }
    const fs::path png = scratch.root() / "sewer.png";
    const Result r = run("env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen " + binary() + " run --root " +
                         scratch.root().string() + " --scene 2StSewer --frames 840 --size 640x360 --screenshot " +
                         png.string());
    HudPicture h;
    if (r.status == 3) return h;
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out.find("icons cannot be drawn"), std::string::npos) << r.out;
    EXPECT_TRUE(h.pic.load(png)) << png;
    return h;
}

TEST(Screenshot, TheSewersHudShowsTheStickAndTheIconOfEachControlShown) {
    const HudPicture english = sewerHud("English");
    if (english.pic.w == 0) GTEST_SKIP() << "no GL context on the offscreen surface";
    const HudPicture spanish = sewerHud("Spanish");
    for (const HudPicture* h : {&english, &spanish}) {
        SCOPED_TRACE(h == &english ? "English" : "Spanish");
        ASSERT_EQ(h->pic.w, 640);
        ASSERT_EQ(h->pic.h, 360);
        // The stick about (105, 260): the knob fills its middle, the ring
        // (radius about 44) is drawn around it with the dark pad between.
        EXPECT_GT(h->brightAbout(105, 260, 12), 400) << "the stick's knob";
        EXPECT_EQ(h->brightAbout(105, 260 - 31, 2, 200), 0) << "between knob and ring";
        int ring = 0;  // rays out of the knob that cross the ring
        for (int k = 0; k < 8; ++k) {
            const double a = k * 3.14159265 / 4;
            bool crossed = false;
            for (int d = 34; d <= 60 && !crossed; ++d)
                crossed = h->brightAbout(105 + static_cast<int>(std::lround(d * std::cos(a))),
                                         260 + static_cast<int>(std::lround(d * std::sin(a))), 1, 200) > 0;
            ring += crossed ? 1 : 0;
        }
        EXPECT_GE(ring, 7) << "the stick's ring all round";
        // The menu button (80 px at the top right) and the crouch button.
        EXPECT_GT(h->brightAbout(610, 30, 20), 60) << "Menu's icon inside its rectangle";
        EXPECT_EQ(h->bright(560, 0, 590, 60), 0) << "and nothing of it outside";
        EXPECT_GT(h->brightAbout(580, 300, 30), 60) << "Crouch's icon inside its rectangle";
        for (const auto& [name, cx, cy] : {std::tuple{"InteractHint", 580, 225}, std::tuple{"DropHint", 500, 225},
                                           std::tuple{"Exit", 500, 300}})
            EXPECT_EQ(h->brightAbout(cx, cy, 25, 200), 0) << name << " shows nothing while its caption is empty";
        EXPECT_GT(h->bright(190, 270, 450, 305), 100) << "the arrival message under the view";
    }
    int differ = 0;
    for (int y = 270; y < 305; ++y)
        for (int x = 180; x < 460; ++x) differ += english.pic.at(x, y) != spanish.pic.at(x, y) ? 1 : 0;
    EXPECT_GT(differ, 200) << "the message reads in each run's own language";
}

TEST(Screenshot, BadRequestsAreRefusedBeforeAnythingRuns) {
    EXPECT_NE(run(binary() + " run --scene Sandbox --headless --screenshot /tmp/x.png").status, 0)
        << "a headless run draws nothing to write";
    const Result size = run(binary() + " run --scene Sandbox --frames 1 --size 640 --screenshot /tmp/x.png");
    EXPECT_NE(size.status, 0);
    EXPECT_NE(size.out.find("expected WxH"), std::string::npos) << size.out;
    const Result scene = run("SDL_VIDEODRIVER=offscreen " + binary() + " run --scene Nowhere --frames 1 --screenshot /tmp/x.png");
    EXPECT_EQ(scene.status, 2) << scene.out;
    const Result where = run("SDL_VIDEODRIVER=offscreen " + binary() +
                             " run --scene Sandbox --frames 1 --screenshot /nonexistent-dir/x.png");
    if (where.status != 3) {
        EXPECT_EQ(where.status, 1) << where.out;
        EXPECT_NE(where.out.find("cannot write '/nonexistent-dir/x.png'"), std::string::npos) << where.out;
    }
}

}  // namespace
