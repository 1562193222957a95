// The game binary, headless, from the loading scene with every trace
// channel on and a phone's scripted input (sewer_to_base.txt: the menu, a
// fall in the sewer, three in the base, the one more life refused, back to
// the menu): its output reads as the run, one line per scene change,
// cinematic start and end, on-screen message and life counted, in the
// order they happened.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "run_command.h"

namespace corvalt::test {
namespace {

CommandResult runFromTheLoadingScene(double seconds) {
    // One folder per process: test runs side by side must not share a store.
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("corvalt_e2e_flow_" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    const std::string root = CORVALT_SOURCE_ROOT;
    CommandResult r = runCorvalt("run --root " + root + " --scene 0Carga --headless --seconds " +
                                 std::to_string(seconds) + " --trace all --script " + root +
                                 "/tests/e2e_flow/sewer_to_base.txt --data-dir " + data.string());
    std::filesystem::remove_all(data);
    return r;
}

TEST(RunTrace, TheOutputReadsAsTheRun) {
    const CommandResult r = runFromTheLoadingScene(110);
    ASSERT_EQ(r.status, 0) << r.out;
    const std::vector<std::string> story = {
        "trace scenes: loaded 0Carga",
        "trace scenes: loaded 1Menu",
        "trace scenes: loaded 2StSewer",
        "trace cinematics: start 1 (vdIntro)",
        "trace messages: cine1 \"",
        "trace cinematics: end 1",
        "trace messages: welcome2 \"",
        "cue: play 'huesos'",  // the cistern's shaft
        "trace scenes: loaded 3StBase",
        "trace cinematics: start 7 (vdStCaida)",
        "trace cinematics: end 7",
        "trace lives: 2 (23:11)",
        "trace messages: puz3Fall \"",
        "cue: play 'huesos'",  // the workshop's shaft
        "trace scenes: loaded 3StBase",
        "trace cinematics: start 7 (vdStCaida)",
        "trace lives: 3 (00:12)",
        "cue: play 'huesos'",
        "trace scenes: loaded 3StBase",
        "trace cinematics: start 7 (vdStCaida)",
        "trace lives: 4 (00:12)",  // the one-more window opens; the script refuses it
        "trace scenes: loaded 6STWeapon",
        "trace cinematics: start 14 (vsGameOver)",
        "trace cinematics: end 14",  // the back-to-menu button
        "trace scenes: loaded 1Menu",
        "trace lives: 1 (run reset)",
    };
    std::size_t at = 0;
    for (const std::string& line : story) {
        const std::size_t found = r.out.find(line, at);
        ASSERT_NE(found, std::string::npos) << "missing, or out of order: " << line << "\n" << r.out;
        at = found + line.size();
    }
}

}  // namespace
}  // namespace corvalt::test
