// `corvalt run --screenshot`: the real program draws a scene and writes
// its last frame, in a window under an X server (a private Xvfb when there
// is no display), and on SDL's offscreen surface without one.

#include <gtest/gtest.h>

#include <stb_image.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "run_command.h"
#include "temp_project.h"

namespace {

namespace fs = std::filesystem;

using Result = corvalt::test::CommandResult;

Result run(const std::string& command) { return corvalt::test::runCommand(command); }

struct Picture {
    int w = 0, h = 0;
    std::vector<unsigned char> px;
    bool load(const fs::path& file) {
        int n = 0;
        unsigned char* data = stbi_load(file.string().c_str(), &w, &h, &n, 3);
        if (!data) return false;
        px.assign(data, data + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3);
        stbi_image_free(data);
        return true;
    }
    std::array<int, 3> at(int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 3;
        return {px[i], px[i + 1], px[i + 2]};
    }
};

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

// The phone's HUD over the sewer: the captioned buttons in the bottom right
// corner are drawn on top of the dark tunnel, where the 1280x720 layout puts
// them at half size. Pixels are counted from the top left here.
TEST(Screenshot, TheHudIsDrawnOverTheSewer) {
    corvalt::test::TempProject scratch;
    const fs::path png = scratch.root() / "sewer.png";
    const Result r = run("env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen " + binary() +
                         " run --scene 2StSewer --frames 840 --size 640x360 --screenshot " + png.string());
    if (r.status == 3) GTEST_SKIP() << "no GL context on the offscreen surface: " << r.out;
    ASSERT_EQ(r.status, 0) << r.out;
    Picture pic;
    ASSERT_TRUE(pic.load(png)) << png;
    ASSERT_EQ(pic.w, 640);
    ASSERT_EQ(pic.h, 360);
    auto brightness = [&](int x, int y) {
        const auto c = pic.at(x, y);
        return c[0] + c[1] + c[2];
    };
    // Each button against the scene just outside it: the captioned ones are
    // faint (their icons show only while something is aimed at).
    struct Spot {
        const char* name;
        int x, y, outsideY;
    };
    for (const Spot& s : {Spot{"Crouch", 580, 300, 345}, Spot{"Exit", 500, 300, 345},
                          Spot{"InteractHint", 580, 225, 190}, Spot{"DropHint", 500, 225, 190}})
        EXPECT_GT(brightness(s.x, s.y), brightness(s.x, s.outsideY) + 40) << s.name << " is drawn over the scene";
    std::set<int> colours;
    for (int y = 0; y < pic.h; y += 4)
        for (int x = 0; x < pic.w / 2; x += 4) {
            const auto c = pic.at(x, y);
            colours.insert(c[0] << 16 | c[1] << 8 | c[2]);
        }
    EXPECT_GT(colours.size(), 30u) << "the tunnel itself is drawn under the HUD";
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
