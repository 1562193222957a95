// The designers' reload of the boss machines: broken files change nothing
// and come back as a report; clean ones are swapped in, the state kept.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "enemies/boss_reload.h"
#include "enemies/boss_states.h"
#include "enemies/state_controller.h"
#include "engine/level/assets.h"
#include "engine/nav/nav_agent.h"
#include "engine/scene/world.h"
#include "engine_nav/nav_fixture.h"
#include "test_world.h"

namespace corvalt::test {
namespace {

// Replaces whatever the file held. The stream is a temporary that closes at the end of the
// statement, so the text is on disk before a reload reads it.
void write(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

// No transition leads to Run, but stChase names it, so it loads without a report. The test below
// searches for the exact text of Run's entry, so its spacing matters.
const char* const kMachine = R"({ "asset": "BossMachine", "entry": "Walk", "remain": "Stay",
  "named": { "stPatrol": "Walk", "stChase": "Run" },
  "stats": { "S": {} }, "stats2": "S",
  "actions": { "Stand": { "type": "PoseAction" } },
  "decisions": { "Yes": { "type": "ActiveStateDecision" } },
  "states": { "Stay": {}, "Walk": { "actions": ["Stand"] }, "Run": {} } })";

TEST(BossReload, BrokenFilesChangeNothingCleanOnesKeepTheState) {
    const auto root = std::filesystem::temp_directory_path() / "corvalt_boss_reload";
    // Clears what an earlier run left behind if it stopped before its own clean-up at the end.
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "levels");
    write(root / "data/bosses/m.json", kMachine);
    TestWorld w(root);
    StateController* boss = nullptr;
    w->addSceneBuilder("Reload", [&boss](eng::World& world, eng::Scene&) {
        navBox(world, "Floor", {0, -0.1f, 0}, {20, 0.2f, 20});
        eng::GameObject& b = world.createObject("Boss");
        b.transform().setPosition({0, 1, 0});
        b.addComponent<eng::NavAgent>().baseOffset = 1;
        auto& c = b.addComponent<StateController>();
        eng::ReadContext ctx;
        eng::Problems problems;
        ctx.problems = &problems;
        c.machine = world.assets()->load<BossMachine>("data/bosses/m.json", ctx);
        boss = &c;
    });
    ASSERT_TRUE(w.load("Reload"));
    ASSERT_NE(boss, nullptr);
    ASSERT_TRUE(boss->machine);
    // Moves off the entry state, so a kept state can be told from a restart in Walk.
    boss->TransitionToState(boss->stChase);
    // Kept only as an address to compare, never followed: the swap may free the old machine.
    const BossMachine* before = boss->machine.get();

    // The 9 is the length of Run's entry in kMachine. The new entry uses an action, Fly, that the
    // machine doesn't define.
    write(root / "data/bosses/m.json",
          std::string(kMachine).replace(std::string(kMachine).find("\"Run\": {}"), 9,
                                        "\"Run\": { \"actions\": [\"Fly\"] }"));
    BossReload r = reloadBossMachines(w.world());
    EXPECT_NE(r.report.find("no action named"), std::string::npos) << r.report;
    EXPECT_EQ(boss->machine.get(), before);
    EXPECT_EQ(r.bosses, 0);

    // The text is the same as at the start, yet the reload must still bring in a new object.
    write(root / "data/bosses/m.json", kMachine);
    r = reloadBossMachines(w.world());
    EXPECT_EQ(r.report, "");
    EXPECT_EQ(r.machines, 1);
    EXPECT_EQ(r.bosses, 1);
    EXPECT_NE(boss->machine.get(), before);
    EXPECT_EQ(boss->stateName(), "Run") << "the state kept by name";
    // States belong to their machine, so both pointers must have moved to the new machine's Run.
    EXPECT_EQ(boss->currentState, boss->stChase);
    std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace corvalt::test
