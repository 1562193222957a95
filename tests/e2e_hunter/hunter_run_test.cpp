// The game binary, headless, from the loading scene into the sewer with
// every trace channel on: a player who walks into the tunnel and stands in
// the hunter's path. With the saved difficulty at 2 he is seen, chased and
// caught, the kill plays and the life is counted where he stands; at 0 the
// hunter never catches him.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "run_command.h"

namespace corvalt::test {
namespace {

CommandResult runSewer(int dificil, double seconds) {
    // One folder per process and run: runs side by side must not share a store.
    const std::filesystem::path data = std::filesystem::temp_directory_path() /
                                       ("corvalt_e2e_hunter_" + std::to_string(::getpid()) + "_" +
                                        std::to_string(dificil));
    std::filesystem::remove_all(data);
    const std::string root = CORVALT_SOURCE_ROOT;
    const CommandResult set =
        runCorvalt("prefs --data-dir " + data.string() + " set Dificil int " + std::to_string(dificil));
    EXPECT_EQ(set.status, 0) << set.out;
    CommandResult r = runCorvalt("run --root " + root + " --scene 0Carga --headless --seconds " +
                                 std::to_string(seconds) + " --trace all --script " + root +
                                 "/tests/e2e_hunter/stand_in_tunnel.txt --data-dir " + data.string());
    std::filesystem::remove_all(data);
    return r;
}

std::size_t count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

TEST(HunterRun, AtDifficultyTwoThePlayerInItsPathIsSeenChasedAndCaught) {
    const CommandResult r = runSewer(2, 34);
    ASSERT_EQ(r.status, 0) << r.out;
    const std::vector<std::string> story = {
        "trace scenes: loaded 2StSewer",
        "trace cinematics: end 1",
        "trace hunters: Hunter sees the player",
        "music: change to 'Persecucion'",  // the chase
        "cue: play 'hunterVeo'",          // the detection cry
        "trace hunters: Hunter kill",
        "cue: play 'hunterGolpe'",
        "Closed",
        "nos capturan en mapa 1",
        "trace lives: 2 (23:11)",          // counted in place, no scene change
        "music: change to 'Sewers'",       // the hunter back on its patrol
    };
    std::size_t at = 0;
    for (const std::string& line : story) {
        const std::size_t found = r.out.find(line, at);
        ASSERT_NE(found, std::string::npos) << "missing, or out of order: " << line << "\n" << r.out;
        at = found + line.size();
    }
    // One of the catch tests' own lines, just before the kill, names how it began.
    const std::size_t kill = r.out.find("trace hunters: Hunter kill");
    const std::string lead = r.out.substr(kill > 200 ? kill - 200 : 0, kill > 200 ? 200 : kill);
    EXPECT_TRUE(lead.find("trampeando") != std::string::npos || lead.find("si te perisgo") != std::string::npos ||
                lead.find("desde otro Falso") != std::string::npos ||
                lead.find("desde Otro Check") != std::string::npos)
        << lead;
    EXPECT_EQ(count(r.out, "trace scenes: loaded"), 3u) << "the capture keeps the player in the sewer";
    EXPECT_EQ(count(r.out, "trace hunters: Hunter kill"), 1u);
}

TEST(HunterRun, AtDifficultyZeroTheSamePlayerIsNeverCaught) {
    const CommandResult r = runSewer(0, 40);
    ASSERT_EQ(r.status, 0) << r.out;
    ASSERT_NE(r.out.find("trace cinematics: end 1"), std::string::npos) << r.out;
    ASSERT_NE(r.out.find("cue: play 'hunterGrito'"), std::string::npos) << "the hunter is about\n" << r.out;
    EXPECT_EQ(r.out.find("trace hunters:"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("cue: play 'hunterVeo'"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("nos capturan"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("trace lives:"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace corvalt::test
