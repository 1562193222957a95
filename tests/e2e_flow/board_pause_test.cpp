// The program from its loading scene with a phone's taps
// (tests/e2e_flow/board_pause.txt): the level board starts the sewer; there
// the HUD's menu button opens the in-game menu, which pauses the game (the
// game clock stands while frames go on), Resume closes it, and "Main menu"
// goes back to the main menu.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include <unistd.h>

#include "run_command.h"

namespace corvalt::test {
namespace {

// The frame and game-clock stamps of the first line at or after `from`
// holding `what`; npos when there is none.
struct Stamp {
    std::size_t at = std::string::npos;
    long frame = -1;
    double time = -1;
};
Stamp stampOf(const std::string& out, const std::string& what, std::size_t from = 0) {
    Stamp s;
    s.at = out.find(what, from);
    if (s.at == std::string::npos) return s;
    const std::size_t line = out.rfind('\n', s.at);
    std::istringstream in(out.substr(line == std::string::npos ? 0 : line + 1));
    char bracket = 0;
    in >> bracket >> s.frame >> s.time;
    return s;
}

TEST(BoardPauseRun, TheBoardStartsTheSewerWhoseMenuPausesClosesAndGoesBackToTheMenu) {
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("corvalt_board_pause_" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    const std::string root = CORVALT_SOURCE_ROOT;
    const CommandResult r = runCommand(std::string("env LANG=C LC_ALL= ") + CORVALT_BINARY + " run --root " + root +
                                       " --scene 0Carga --headless --trace all --data-dir " + data.string() +
                                       " --script " + root + "/tests/e2e_flow/board_pause.txt --seconds 30");
    ASSERT_EQ(r.status, 0) << r.out;
    const Stamp menu = stampOf(r.out, "trace scenes: loaded 1Menu");
    const Stamp chosen = stampOf(r.out, "Cargando Sewer", menu.at);
    const Stamp sewer = stampOf(r.out, "trace scenes: loaded 2StSewer", chosen.at);
    const Stamp night = stampOf(r.out, "trace cinematics: end 1", sewer.at);
    ASSERT_NE(night.at, std::string::npos) << "the board's sewer, and its night begun\n" << r.out;

    const Stamp open = stampOf(r.out, "play 'menuOpen' at MenuPausa", night.at);
    const Stamp closed = stampOf(r.out, "play 'menuClose' at MenuPausa", open.at);
    ASSERT_NE(closed.at, std::string::npos) << r.out;
    EXPECT_GE(closed.frame - open.frame, 50) << "a second of frames between the taps";
    EXPECT_DOUBLE_EQ(closed.time, open.time) << "the game clock stood still: paused";

    const Stamp again = stampOf(r.out, "play 'menuOpen' at MenuPausa", closed.at);
    const Stamp toMenu = stampOf(r.out, "play 'defaultMenuClick' at MenuPausa/MenuCanvas/Buttons/MainMenu", again.at);
    const Stamp back = stampOf(r.out, "trace scenes: loaded 1Menu", toMenu.at);
    EXPECT_NE(back.at, std::string::npos) << "\"Main menu\" goes back to the menu\n" << r.out;
    EXPECT_GT(back.time, again.time) << "and the clock runs again";
    std::filesystem::remove_all(data);
}

}  // namespace
}  // namespace corvalt::test
