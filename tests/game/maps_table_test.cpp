// The maps table (data/maps.json): the project's table agrees with the
// code and the levels, and broken rows are told by file, entry and field.

#include <gtest/gtest.h>

#include <string>

#include "engine/level/assets.h"
#include "engine/level/problems.h"
#include "game/ges_switch_lv.h"
#include "game/map_numbers.h"
#include "game/maps_table.h"
#include "test_world.h"

namespace corvalt::test {
namespace {

// Reads the maps table in two ways: MapsTable::of takes the table that belongs to a running world,
// while MapsTable::load parses JSON written in the test and reports into a Problems list that is
// then searched for the wanted message. The project's table is compared with the numbers the code
// holds under maps::, and broken rows must give a null table plus a message that names file, entry
// and field. A GesSwitchLV then travels by map number through the same table. Tests of the real
// data open a plain TestWorld; those that need other levels, or a project whose table cannot be
// read, open the fixture project.
TEST(MapsTable, TheProjectsTableNamesEveryMapOnceAndPicksTheFirstArrivalThatHolds) {
    TestWorld w;
    const MapsTable& maps = MapsTable::of(w.world());
    ASSERT_FALSE(maps.maps.empty()) << "the project's table must read";
    EXPECT_EQ(maps.sceneOf(maps::kBase), "3StBase");
    EXPECT_EQ(maps.sceneOf(maps::kWater), "7StWater");
    ASSERT_NE(maps.byScene("7StWaterVictor"), nullptr);
    // A map can own several scenes. byScene leads from this name to the water map's number, while
    // sceneOf on that number answers 7StWater, so going from scene to number and back can end at
    // another scene.
    EXPECT_EQ(maps.byScene("7StWaterVictor")->number, maps::kWater);
    EXPECT_EQ(maps.byScene("Sandbox"), nullptr);
    EXPECT_EQ(maps.sceneOf(2), "") << "number 2 is not used";

    const MapsTable::Map& base = *maps.byNumber(maps::kBase);
    // One RunState gains a flag at a time and nothing is cleared, so the later answers depend on
    // the order of the rows as well as on their conditions. With no flag the cinematic is 9,
    // commanderSeen gives 3, captured changes the key from welcome1 to welcome6, and mission gives
    // 17. Moving a row in the table can break these lines.
    MapsTable::RunState run;
    EXPECT_EQ(base.arrivalFor(run)->cinematic, 9) << "the commander first";
    run.commanderSeen = true;
    EXPECT_EQ(base.arrivalFor(run)->cinematic, 3);
    EXPECT_EQ(base.arrivalFor(run)->key, "welcome1") << "the map's welcome";
    run.captured = true;
    EXPECT_EQ(base.arrivalFor(run)->key, "welcome6");
    run.mission = true;
    EXPECT_EQ(base.arrivalFor(run)->cinematic, 17);
}

// The problem is searched as a substring of the report, so it may stop before a part that varies,
// as the whole number case does after "got".
struct Broken {
    const char* json;
    const char* problem;
};

TEST(MapsTable, BrokenDataIsToldByFileEntryAndField) {
    // Apart from its one mistake a row is kept valid. The case with the condition 'drunk' carries
    // a "welcome", for example, so that a missing key is not what it reports, and 'sewer' is used
    // where a clash with the number the code knows for 'base' would get in the way.
    const Broken cases[] = {
        {R"({ "asset": "MapsTable" })", "data/maps.json: maps: expected the list of maps"},
        {R"({ "asset": "MapsTable", "maps": [ { "id": "sewer", "scenes": ["2StSewer"], "number": "one" } ] })",
         "data/maps.json: maps[0].number: expected a whole number from 0 to 999, got"},
        {R"({ "asset": "MapsTable", "maps": [ { "id": "sewer", "scenes": [], "number": 1 } ] })",
         "data/maps.json: maps[0].scenes: a map needs at least one scene name"},
        {R"({ "asset": "MapsTable", "maps": [ { "id": "sewer", "scenes": ["2StSewer"], "number": 1, "musik": "x" } ] })",
         "data/maps.json: maps[0].musik: unknown key"},
        {R"({ "asset": "MapsTable", "maps": [ { "id": "base", "scenes": ["3StBase"], "number": 4 } ] })",
         "data/maps.json: maps[0].number: the game's code knows 'base' as map 3, the table says 4"},
        {R"({ "asset": "MapsTable", "maps": [ { "id": "sewer", "scenes": ["2StSewer"], "number": 1, "welcome": "w",
              "arrival": [ { "when": ["drunk"], "delay": 1, "cinematic": 1 } ] } ] })",
         "data/maps.json: maps[0].arrival[0].when[0]: 'drunk' is no condition"},
        {R"({ "asset": "MapsTable", "maps": [ { "id": "sewer", "scenes": ["2StSewer"], "number": 1,
              "arrival": [ { "delay": 1, "cinematic": 1 } ] } ] })",
         "data/maps.json: maps[0].arrival[0].key: missing, and the map has no \"welcome\""},
        {R"({ "asset": "MapsTable", "maps": [ { "id": "sewer", "scenes": ["2StSewer"], "number": 1, "welcome": "w",
              "arrival": [ { "delay": 1, "cinematic": 1 }, { "when": ["captured"], "delay": 1, "cinematic": 2 } ] } ] })",
         "data/maps.json: maps[0].arrival[0]: a row without \"when\" always applies"},
        {R"({ "asset": "MapsTable", "maps": [ { "id": "sewer", "scenes": ["2StSewer"], "number": 1,
              "placement": [ { "suspend": "always" } ] } ] })",
         "data/maps.json: maps[0].placement[0].suspend: 'always' is not skip, only or none"},
        {R"({ "asset": "MapsTable", "maps": [ { "id": "sewer", "scenes": ["2StSewer"], "number": 1 },
              { "id": "x", "scenes": ["2StSewer"], "number": 9 } ] })",
         "data/maps.json: maps[1].scenes: '2StSewer' is already a scene of 'sewer'"},
    };
    for (const Broken& c : cases) {
        SCOPED_TRACE(c.json);
        // A new list for each case: with a shared one, a message left by an earlier row could
        // satisfy the search of a later one.
        eng::Problems problems;
        eng::ReadContext ctx;
        ctx.problems = &problems;
        // The JSON comes from a string, so the path that the expected messages start with has to
        // be given here.
        ctx.file = MapsTable::kPath;
        const eng::Json j = eng::Json::parse(c.json);
        // One problem is enough to lose the whole table: load gives null and not a table without
        // the bad row.
        EXPECT_EQ(MapsTable::load(j, ctx), nullptr);
        EXPECT_NE(problems.text().find(c.problem), std::string::npos) << problems.text();
    }
}

TEST(MapsTable, TheValidatorWantsALevelForEveryMapNotComing) {
    TestWorld w(fixturesRoot() / "project");
    const eng::Json j = eng::Json::parse(R"({ "asset": "MapsTable", "maps": [
        { "id": "good", "scenes": ["Good"], "number": 20 },
        { "id": "later", "coming": true, "scenes": ["NotYet"], "number": 21 },
        { "id": "lost", "scenes": ["Lost"], "number": 22 } ] })");
    eng::Problems problems;
    eng::ReadContext ctx;
    ctx.problems = &problems;
    ctx.file = MapsTable::kPath;
    // The level check looks for files among these assets, so they come from the fixture project,
    // which has a level for Good and none for Lost.
    ctx.assets = &w.levels().assets();
    EXPECT_EQ(MapsTable::load(j, ctx), nullptr);
    // Exactly one problem also covers the other two maps: Good was found, and NotYet was not asked
    // for because its map is marked as coming.
    EXPECT_EQ(problems.all().size(), 1u) << problems.text();
    EXPECT_NE(problems.text().find("maps[2].scenes: no level 'levels/Lost.json'"), std::string::npos)
        << problems.text();
}

TEST(MapsTable, AMissingTableIsSaidOnceAndReadsEmpty) {
    TestWorld w(fixturesRoot() / "project");
    EXPECT_TRUE(MapsTable::of(w.world()).maps.empty());
    // The second read is there for the count below: it must answer empty again without logging the
    // message a second time.
    EXPECT_TRUE(MapsTable::of(w.world()).maps.empty());
    EXPECT_EQ(w.logged().count("data/maps.json: the maps table is not read; scenes load without arrivals"), 1u);
}

TEST(MapsTable, TravelByNumberLoadsTheMapsFirstSceneAndANumberWithoutOneNothing) {
    TestWorld w;
    auto& sw = w.make("Switcher").addComponent<GesSwitchLV>();
    sw.travelToMap(2);
    EXPECT_FALSE(sw.cambiandoMapa());
    EXPECT_TRUE(w.logged().contains("GesSwitchLV:: map 2 has no scene in data/maps.json; nothing is loaded"));
    sw.travelToMap(maps::kBase);
    // The switch reports a change as soon as the call returns, but the new scene becomes active
    // only after some frames, hence the 1.2 seconds before its name is checked.
    EXPECT_TRUE(sw.cambiandoMapa());
    w.stepSeconds(1.2);
    EXPECT_EQ(w->activeScene().name(), "3StBase");
}

}  // namespace
}  // namespace corvalt::test
