// The game binary from the base, headless, with every trace channel on and
// a keyboard-and-mouse script (base_travel.txt): the commander's hint, the
// map opened from the board beside his desk, the energy station refused with
// the player left free to use the board again, and the travel to the weapon
// station with its arrival cinematic.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "run_command.h"

namespace corvalt::test {
namespace {

TEST(BaseTravel, TheOutputReadsAsTheRun) {
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("corvalt_e2e_npc_" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    const std::string root = CORVALT_SOURCE_ROOT;
    const CommandResult r = runCorvalt("run --root " + root +
                                       " --scene 3StBase --headless --seconds 44 --trace all --script " + root +
                                       "/tests/e2e_npc/base_travel.txt --data-dir " + data.string());
    std::filesystem::remove_all(data);
    ASSERT_EQ(r.status, 0) << r.out;
    const std::vector<std::string> story = {
        "trace scenes: loaded 3StBase",
        "trace cinematics: start 9 (videoComander)",
        "trace cinematics: end 9",
        "trace messages: npcHint7 \"",
        "trace messages: wantTravel \"",
        "trace travel: map open",
        "trace travel: refused 5 (5StEnergy not built)",
        "trace messages: mapNotBuilt \"",
        "trace messages: wantTravel \"",  // free again: the board is used a second time
        "trace travel: map open",
        "trace messages: cinePrev \"",
        "trace travel: to 6STWeapon",
        "trace scenes: loaded 6STWeapon",
        "trace cinematics: start 6 (vdStWeapon)",
        "trace cinematics: end 6",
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
