// The player's picture settings in a real window (the offscreen surface):
// the application settings reach the renderer in the next frame (the
// multisampled frame changes the picture), and a data folder's saved keys
// hold from the first frame of the next run.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "app/gl_renderer.h"
#include "app/windowed_game.h"
#include "engine/core/log.h"
#include "engine/prefs/preferences.h"
#include "engine/prefs/sqlite_store.h"
#include "engine/scene/world.h"
#include "game/saved_keys.h"

namespace {

using corvalt::app::WindowedGame;

// Starts a 320 by 180 game on the given data folder without needing a display. When start returns
// anything but 0, started stays false and the tests skip, with the captured output as the reason.
// The stream is declared before the game, so it is destroyed after it and outlives whatever the
// game still writes while closing.
struct Window {
    explicit Window(const std::filesystem::path& data) {
        // SDL reads this when its video part starts, so it has to be set before start; the last
        // argument replaces a value already in the environment.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        corvalt::app::RunOptions o;
        o.scene = "Sandbox";
        o.width = 320;
        o.height = 180;
        o.dataDir = data.string();
        game = std::make_unique<WindowedGame>(o, out);
        started = game->start(/*allowOffscreen=*/true, /*vsync=*/false) == 0;
    }
    std::ostringstream out;
    std::unique_ptr<WindowedGame> game;
    bool started = false;
};

std::filesystem::path freshDir(const char* name) {
    // The process id keeps test processes running side by side out of each other's folders, and
    // remove_all clears what an earlier process with the same id left behind.
    const auto dir = std::filesystem::temp_directory_path() / (std::string(name) + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

TEST(DisplaySettings, TheSwitchesReachTheRendererInTheNextFrame) {
    const auto dir = freshDir("corvalt_display_");
    Window w(dir);
    if (!w.started) GTEST_SKIP() << "no GL here: " << w.out.str();
    corvalt::app::GlRenderer& r = w.game->renderer();
    w.game->frame(1.0f / 60.0f);
    EXPECT_EQ(r.multisamples(), 0) << "none asked for";
    // Kept as the unsmoothed picture that the multisampled frame is compared with below.
    const auto plain = r.readPixels();

    eng::AppSettings& app = w.game->world().app();
    app.antiAliasing = 4;
    app.qualityLevel = 2;
    app.shadowQuality = 0;
    // The settings were changed between two frames, so this single frame has to pick them all up.
    w.game->frame(1.0f / 60.0f);
    EXPECT_EQ(r.quality(), 2);
    EXPECT_EQ(r.shadowQuality(), 0);
    if (r.multisamples() == 0) GTEST_SKIP() << "the driver offers no multisampling";
    EXPECT_GE(r.multisamples(), 2);
    // Four samples were asked for, but a driver may grant fewer, so anything from 2 to 4 passes.
    EXPECT_LE(r.multisamples(), 4);
    EXPECT_NE(r.readPixels(), plain) << "smoothed edges";
    EXPECT_NE(w.out.str().find("corvalt: multisampling 4 samples"), std::string::npos) << w.out.str();

    app.antiAliasing = 0;
    w.game->frame(1.0f / 60.0f);
    EXPECT_EQ(r.multisamples(), 0);
    std::filesystem::remove_all(dir);
}

TEST(DisplaySettings, TheSavedKeysHoldFromTheFirstFrameOfTheNextRun) {
    const auto dir = freshDir("corvalt_display_saved_");
    {
        // The inner block closes the log and the store before the window opens the same database,
        // so the values are read from disk as a new run would read them.
        eng::Log log;
        eng::Preferences prefs(log, std::make_shared<eng::SqlitePrefsStorage>(dir / eng::SqlitePrefsStorage::kFileName, log));
        prefs.setInt(corvalt::keys::Calidad.name, 0);
        prefs.setInt(corvalt::keys::shadows.name, 1);
        prefs.setInt(corvalt::keys::antialiasing.name, 0);
        ASSERT_TRUE(prefs.save());
    }
    Window w(dir);
    if (!w.started) GTEST_SKIP() << "no GL here: " << w.out.str();
    w.game->frame(1.0f / 60.0f);
    corvalt::app::GlRenderer& r = w.game->renderer();
    // The saved number is a choice, not a sample count: 0 was stored and 2 is expected here.
    EXPECT_EQ(w.game->world().app().antiAliasing, 2);
    EXPECT_EQ(r.quality(), 0);
    EXPECT_EQ(r.shadowQuality(), 1);
    std::filesystem::remove_all(dir);
}

}  // namespace
