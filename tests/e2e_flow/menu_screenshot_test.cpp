// The real program draws the main menu's start screen and its settings
// screen, in English and in Spanish, on a landscape and a portrait phone
// screen (SDL's offscreen surface): the buttons stand where the layout
// puts them and the two languages draw different pictures. That every text
// fits its widget and no widgets overlap is measured from the layout in
// tests/ui (MainMenu.EveryTextFits...).

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "picture.h"
#include "run_command.h"

namespace corvalt::test {
namespace {

namespace fs = std::filesystem;


bool near(std::array<int, 3> c, std::array<int, 3> want) {
    for (int i = 0; i < 3; ++i)
        if (std::abs(c[i] - want[i]) > 12) return false;
    return true;
}

TEST(MenuScreenshot, TheStartAndSettingsScreensInBothLanguagesAndShapes) {
    const fs::path dir = fs::temp_directory_path() / ("corvalt_menu_shots_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::array<int, 3> kBlue{58, 110, 165}, kGrey{85, 90, 96};
    struct Shape {
        std::string size;
        int w, h;
        std::string ageTap, settingsTap;       // bottom-left origin
        std::array<int, 2> play, back;         // a point inside each button, top-left origin
    };
    for (const Shape& s : {Shape{"1280x720", 1280, 720, "640 245", "640 130", {500, 432}, {820, 580}},
                           Shape{"720x1280", 720, 1280, "360 575", "360 233", {280, 768}, {460, 763}}}) {
        std::vector<Picture> pictures;
        for (const char* language : {"English", "Spanish"}) {
            const fs::path data = dir / language;
            fs::create_directories(data);
            std::ofstream(data / "language") << language << "\n";
            // The first launch's age question, confirmed; then (for the settings) their button.
            std::ofstream(dir / "main.txt") << "time 2.0 click " << s.ageTap << "\n";
            std::ofstream(dir / "settings.txt") << "time 2.0 click " << s.ageTap << "\ntime 3.0 click " << s.settingsTap << "\n";
            for (const bool settings : {false, true}) {
                const fs::path png = dir / (std::string(language) + (settings ? "_settings" : "_main") + ".png");
                const CommandResult r = runCommand(
                    std::string("SDL_VIDEODRIVER=offscreen ") + CORVALT_BINARY + " run --root " + CORVALT_SOURCE_ROOT +
                    " --scene 0Carga --frames 300 --size " + s.size + " --data-dir " + data.string() +
                    " --script " + (dir / (settings ? "settings.txt" : "main.txt")).string() + " --screenshot " +
                    png.string());
                if (r.status == 3) GTEST_SKIP() << "no GL context on the offscreen surface: " << r.out;
                ASSERT_EQ(r.status, 0) << r.out;
                Picture pic;
                ASSERT_TRUE(pic.load(png)) << png;
                ASSERT_EQ(pic.w, s.w);
                ASSERT_EQ(pic.h, s.h);
                if (settings)
                    EXPECT_TRUE(near(pic.at(s.back[0], s.back[1]), kGrey)) << "the settings' back button, " << png;
                else
                    EXPECT_TRUE(near(pic.at(s.play[0], s.play[1]), kBlue)) << "the play button, " << png;
                pictures.push_back(std::move(pic));
            }
        }
        // English main, English settings, Spanish main, Spanish settings.
        EXPECT_NE(pictures[0].px, pictures[2].px) << "the start screen reads differently in Spanish";
        EXPECT_NE(pictures[1].px, pictures[3].px) << "the settings screen reads differently in Spanish";
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace corvalt::test
