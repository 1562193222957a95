// The game binary, headless, with every trace channel on and scripted input:
// the commander's mission offer accepted from the base saves "Dificil" 2 and
// starts the timed food mission on the food station, which ends in its
// failure panel when the time runs out (with its one extra time, granted by
// the ad manager) and when the boss catches the player (no offer, and no
// prisoner taken); and, from the loading scene, the one-more window's
// continue granted once through the level's offers.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "run_command.h"

namespace corvalt::test {
namespace {

// Gives each test its own data folder, which prefs and run both pass to the binary: settings
// written before a run are read by it, and what the run saves can be read back afterwards.
class MissionRun : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name together keep tests running side by side out of each other's
        // store.
        data = std::filesystem::temp_directory_path() /
               ("corvalt_e2e_missions_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A process id can come round again, so a folder left by a killed run is cleared first;
        // removing a path that does not exist is no error.
        std::filesystem::remove_all(data);
    }
    void TearDown() override { std::filesystem::remove_all(data); }

    CommandResult prefs(const std::string& args) { return runCorvalt("prefs --data-dir " + data.string() + " " + args); }
    CommandResult run(const std::string& scene, double seconds, const std::string& script) {
        const std::string root = CORVALT_SOURCE_ROOT;
        // std::to_string writes a double with six decimals, so 128 reaches the command line as
        // 128.000000.
        return runCorvalt("run --root " + root + " --scene " + scene + " --headless --seconds " +
                          std::to_string(seconds) + " --trace all --script " + root + "/tests/e2e_missions/" + script +
                          " --data-dir " + data.string());
    }
    // The mission board's launch, as it leaves the store: mission mode on.
    void launchedFromTheBoard() {
        ASSERT_EQ(prefs("set MisionMake int 1").status, 0);
        // Starting from 0 means that a 2 read after the run must have been saved by the run
        // itself.
        ASSERT_EQ(prefs("set Dificil int 0").status, 0);
    }
    // Each search starts where the last match ended, so a line listed twice must appear twice in
    // the output. A failed ASSERT leaves only this helper; the calling test goes on to its own
    // checks.
    static void readsInOrder(const std::string& out, const std::vector<std::string>& story) {
        std::size_t at = 0;
        for (const std::string& line : story) {
            const std::size_t found = out.find(line, at);
            ASSERT_NE(found, std::string::npos) << "missing, or out of order: " << line << "\n" << out;
            at = found + line.size();
        }
    }
    // Counts matches that do not overlap, by moving past the whole of each match; what must hold
    // at least one character for the search to advance.
    static std::size_t count(const std::string& text, const std::string& what) {
        std::size_t n = 0;
        for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
        return n;
    }

    std::filesystem::path data;
};

TEST_F(MissionRun, TheTimeRunsOutTwiceWithOneExtraTimeBetween) {
    launchedFromTheBoard();
    // The two countdowns alone take 74 and 20 seconds, 94 together; the rest of the 128 leaves
    // room for the base, the cinematics and the panels.
    const CommandResult r = run("3StBase", 128, "food_mission_time.txt");
    ASSERT_EQ(r.status, 0) << r.out;
    // The newline after the last "failure panel" tells the plain panel from the earlier one, whose
    // line goes on with ", extra time offered".
    readsInOrder(r.out, {
                            "trace scenes: loaded 3StBase",
                            "trace cinematics: start 17 (videoMision)",
                            "trace cinematics: end 17",
                            "trace messages: HariQueMs3 \"",
                            "trace scenes: loaded 4StFood",
                            "trace missions: food mission: 13 cyborgs",
                            "trace cinematics: start 4 (vdStFood)",
                            "trace cinematics: end 4",
                            "trace missions: countdown from 01:14",
                            "trace missions: time up",
                            "music: change to 'Persecucion'",
                            "trace missions: failure panel, extra time offered",
                            "trace offers: 8 (more time) granted",
                            "trace missions: extra time",
                            "trace missions: countdown from 00:20",
                            "trace missions: time up",
                            "trace missions: failure panel\n",
                        });
    EXPECT_EQ(count(r.out, "trace offers: 8"), 1u) << "the second click lands on nothing";
    EXPECT_EQ(count(r.out, "extra time offered"), 1u);
    // The two loads are the base and the food station; a third would mean that the game left the
    // panel on its own.
    EXPECT_EQ(count(r.out, "trace scenes: loaded"), 2u) << "the panel waits for its menu button";
    // Read by a second process from the same data folder, so the value must have reached the disk;
    // the output ends with a newline.
    const CommandResult dificil = prefs("get Dificil");
    EXPECT_EQ(dificil.out, "2\n") << "accepting the mission saves the hard setting";
}

TEST_F(MissionRun, TheBossCatchEndsItWithoutTheOfferOrAPrisoner) {
    launchedFromTheBoard();
    const CommandResult r = run("3StBase", 70, "food_mission_caught.txt");
    ASSERT_EQ(r.status, 0) << r.out;
    readsInOrder(r.out, {
                            "trace scenes: loaded 4StFood",
                            "trace missions: countdown from 01:14",
                            "trace bosses: Boss sees the player",
                            "EnemyAI:: the food mission's countdown is hidden",
                            "trace bosses: Boss kill",
                            "trace missions: failure panel\n",
                        });
    // Without the newline this text matches both forms of the panel line, so a count of one rules
    // out a second panel of either kind.
    EXPECT_EQ(count(r.out, "trace missions: failure panel"), 1u) << "the kill's second end changes nothing";
    EXPECT_EQ(r.out.find("extra time offered"), std::string::npos);
    EXPECT_EQ(r.out.find("nos capturan"), std::string::npos);
    EXPECT_EQ(r.out.find("trace scenes: loaded 6STWeapon"), std::string::npos);
    EXPECT_EQ(r.out.find("trace missions: time up"), std::string::npos) << "the countdown stopped with the loss";
}

TEST_F(MissionRun, TheOneMoreWindowsContinueIsGrantedOnce) {
    // No settings are written first, so this run starts from an empty store, in the loading scene.
    const CommandResult r = run("0Carga", 100, "one_more_continue.txt");
    ASSERT_EQ(r.status, 0) << r.out;
    readsInOrder(r.out, {
                            "trace scenes: loaded 0Carga",
                            "InstanceADS:: age confirmed",
                            "trace scenes: loaded 2StSewer",
                            "trace lives: 2 (23:11)",
                            "trace lives: 3 (00:12)",
                            "trace lives: 4 (00:12)",
                            "continuamos es un video",
                            "trace offers: 6 (continue) granted",
                            "todo bien",
                        });
    EXPECT_EQ(count(r.out, "trace offers: 6"), 1u) << "the second tap lands on a closed window";
    EXPECT_EQ(r.out.find("trace scenes: loaded 6STWeapon"), std::string::npos) << "no game over";
}

}  // namespace
}  // namespace corvalt::test
