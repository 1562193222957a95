// The settings outlive the program: one run of the game binary changes the
// language to Spanish and the difficulty to 2 from the main menu's settings
// screen with a phone's taps; a second run with the same data folder starts
// in Spanish and plays the sewer at difficulty 2.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "run_command.h"

namespace corvalt::test {
namespace {

TEST(SettingsRun, TheLanguageAndTheDifficultyChosenInOneRunHoldInTheNext) {
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("corvalt_settings_run_" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    const std::string root = CORVALT_SOURCE_ROOT;
    // LANG=C: the first start would otherwise follow the machine's language.
    const std::string common = std::string("env LANG=C LC_ALL= LC_MESSAGES= ") + CORVALT_BINARY + " run --root " + root + " --scene 0Carga --headless --trace all --data-dir " +
                               data.string() + " --script " + root + "/tests/e2e_flow/";
    const CommandResult first = runCommand(common + "settings_spanish.txt --seconds 6");
    ASSERT_EQ(first.status, 0) << first.out;
    EXPECT_NE(first.out.find("trace scenes: loaded 1Menu"), std::string::npos) << first.out;

    const CommandResult difficulty = runCorvalt("prefs --data-dir " + data.string() + " get Dificil");
    EXPECT_NE(difficulty.out.find('2'), std::string::npos) << difficulty.out;
    std::string language;
    std::getline(std::ifstream(data / "language"), language);
    EXPECT_EQ(language, "Spanish");

    const CommandResult second = runCommand(common + "play.txt --seconds 14");
    ASSERT_EQ(second.status, 0) << second.out;
    EXPECT_NE(second.out.find("trace scenes: loaded 2StSewer"), std::string::npos) << second.out;
    EXPECT_NE(second.out.find("trace messages: welcome2 \"Las alcantarillas"), std::string::npos)
        << "the sewer's greeting in Spanish\n" << second.out;
    // The sewer's director reading the difficulty is followed in-process
    // (MainMenu.TheSettingsChange... in tests/ui).
    std::filesystem::remove_all(data);
}

}  // namespace
}  // namespace corvalt::test
