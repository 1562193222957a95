// The arrival table: what each loaded map sets, which cinematic it asks for,
// which text the loading screen shows and where the player is put; the
// one-arrival-per-notification guard; pre-set progress from the level select.

#include <functional>
#include <optional>
#include <ostream>

#include <gtest/gtest.h>

#include "level_flow_scene.h"

namespace corvalt::test {
namespace {

// One row of the arrival table: the scene to load, the progress to set beforehand, and what must
// follow. Scenes may share a map number, as TempoMap and TempoMapPath both give 7, so a row is
// identified by its name and not by mapaCarga.
struct ArrivalCase {
    const char* name;
    const char* scene;
    std::function<void(LevelFlow&)> setup;
    int mapaCarga;
    const char* idGamePlay;
    int cinematic;  // -1: none asked
    // A localisation key, not the text itself; the test looks it up and compares the result with
    // what the loading screen shows.
    const char* key;
    std::optional<eng::Vec3> spot;  // none: the player is not moved
    double cinematicAt;             // seconds after the load when it is asked
    bool suspends = true;           // the player is frozen before the cinematic
};

// GoogleTest finds this overload through the namespace of ArrivalCase and prints the row's name on
// a failure. Without it the parameter would be dumped as raw bytes.
void PrintTo(const ArrivalCase& c, std::ostream* os) { *os << c.name; }

// Gives rows without special progress something to call, since calling an empty std::function
// throws.
void nothing(LevelFlow&) {}
void commanderSeen(LevelFlow& f) { f.sw().vistoComander = true; }
void capturedAfterCommander(LevelFlow& f) {
    f.sw().vistoComander = true;
    f.sw().capturado = true;
}
// Captured without having seen the commander. On the base this must still give cinematic 7, so the
// capture is decided before the unseen commander, which alone would give 9.
void captured(LevelFlow& f) { f.sw().capturado = true; }
// The commander counts as seen here, so without the saved mission value the base would ask for
// cinematic 3; mission mode turns that into 17.
void missionMode(LevelFlow& f) {
    f.setSaved("MisionMake", 1);
    f.sw().vistoComander = true;
}
void newEnding(LevelFlow& f) {
    f.sw().NuevoFinal = true;
    f.sw().capturado = true;  // the new ending wins over the capture
}
// finCorpx on top of NuevoFinal changes the weapon map's cinematic from 12 to 16, and this is the
// one row where the player is not suspended beforehand.
void finalRunning(LevelFlow& f) {
    f.sw().NuevoFinal = true;
    f.sw().finCorpx = true;
}

// Rows for the same scene show which progress wins. The weapon map gives 6 when free, 8 when
// captured, 12 for the new ending even though captured is also set, and 16 once the final runs. A
// new branch in the switcher needs a row here.
const ArrivalCase kArrivals[] = {
    {"Sewer", "2StSewer", nothing, 1, "Sewers", 1, "welcome2", std::nullopt, 4},
    {"BaseCommanderNotSeen", "3StBase", nothing, 3, "SionSt", 9, "welcome1", kSpotInicial, 4},
    {"BaseFree", "3StBase", commanderSeen, 3, "SionSt", 3, "welcome1", kSpotInicial, 4},
    {"BaseCaptured", "3StBase", capturedAfterCommander, 3, "SionSt", 7, "welcome6", kSpotEnfermo, 4},
    {"BaseCapturedBeforeTheCommander", "3StBase", captured, 3, "SionSt", 7, "welcome6", kSpotEnfermo, 4},
    {"BaseMissionMode", "3StBase", missionMode, 3, "SionSt", 17, "welcome1", kSpotInicial, 4},
    {"Food", "4StFood", nothing, 4, "RossemSt", 4, "welcome4", std::nullopt, 2},
    {"Energy", "5StEnergy", nothing, 5, "TerminusST", 5, "welcome3", std::nullopt, 2},
    {"WeaponCaptured", "6STWeapon", captured, 6, "StGaia", 8, "msgCapture", kSpotRecepcion, 4},
    {"WeaponFree", "6STWeapon", nothing, 6, "StGaia", 6, "welcome5", kSpotInicial, 4},
    {"WeaponNewEnding", "6STWeapon", newEnding, 6, "StGaia", 12, "welcome5", std::nullopt, 3},
    {"WeaponFinalRunning", "6STWeapon", finalRunning, 6, "StGaia", 16, "welcome5", std::nullopt, 3, false},
    {"TempoMap", "TempoMap", nothing, 7, "TerminusST", 20, "welcome3", std::nullopt, 2},
    {"TempoMapPath", "TempoMapPath", nothing, 7, "TerminusST", 20, "welcome3", std::nullopt, 2},
    {"Water", "7StWater", nothing, 8, "Tension", 22, "welcome7", std::nullopt, 2},
    {"WaterVictor", "7StWaterVictor", nothing, 8, "Tension", 22, "welcome7", std::nullopt, 2},
};

class Arrival : public testing::TestWithParam<ArrivalCase> {};

TEST_P(Arrival, SetsTheMapAsksItsCinematicAndPlacesThePlayer) {
    const ArrivalCase& c = GetParam();
    LevelFlow f;
    // Progress has to be in place before the load, because the switcher picks the cinematic as the
    // scene loads.
    c.setup(f);
    f.w.load(c.scene);
    EXPECT_EQ(f.sw().mapaCarga, c.mapaCarga);
    EXPECT_TRUE(f.canvasOn());

    // Nothing is asked before the delay has run out.
    f.w.stepSeconds(c.cinematicAt - 0.1);
    EXPECT_EQ(f.sw().cinematicaPedida(), -1);
    // The director belongs to the map that was just loaded. The test stops here if there is none,
    // since the next lines dereference it.
    ASSERT_NE(f.director(), nullptr);
    EXPECT_EQ(f.director()->mapaNow, c.mapaCarga);
    EXPECT_EQ(f.director()->idGamePlay, c.idGamePlay);
    EXPECT_EQ(f.frase(), f.text(c.key));
    // Comparing two booleans checks both directions: a row with suspends false fails if the player
    // is frozen.
    EXPECT_EQ(f.manager()->state() == eInteractionState::SUSPENDED, c.suspends);
    if (c.spot)
        EXPECT_EQ(f.playerAt(), *c.spot);
    else
        EXPECT_EQ(f.playerAt(), kPlayerElsewhere);

    // Together the two waits bracket the delay. For a delay of 4 seconds nothing is asked at 3.9
    // and the cinematic has been asked by 4.1, so a change of more than a tenth of a second either
    // way fails.
    f.w.stepSeconds(0.2);
    EXPECT_EQ(f.sw().cinematicaPedida(), c.cinematic);
    // The scene has no cinematic player, so the director says the number it
    // was asked for cannot play.
    EXPECT_TRUE(f.logHas("cinematic " + std::to_string(c.cinematic) + " cannot play"));
}

// The row names become part of the test names, so they must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Table, Arrival, testing::ValuesIn(kArrivals),
                         [](const testing::TestParamInfo<ArrivalCase>& i) { return std::string(i.param.name); });

TEST(ArrivalGameOver, OnTheWeaponMapRunsTheGameOverInsteadOfACinematic) {
    LevelFlow f;
    f.sw().sacaGameOver = true;
    // Captured alone would place the player at reception and ask for cinematic 8. With
    // sacaGameOver also set neither may happen, and 14 shows up only in the log because it is not
    // requested through the switcher.
    f.sw().capturado = true;
    f.arrive("6STWeapon");
    EXPECT_EQ(f.sw().mapaCarga, 6);
    EXPECT_EQ(f.sw().cinematicaPedida(), -1) << "the switcher asks no arrival cinematic";
    EXPECT_EQ(f.director()->mapaNow, 6);
    EXPECT_EQ(f.director()->idGamePlay, "StGaia");
    EXPECT_EQ(f.playerAt(), kPlayerElsewhere) << "no prisoner placement before the game over";
    EXPECT_TRUE(f.logHas("cinematic 14 cannot play")) << "the game over runs its own cinematic";
}

TEST(ArrivalScenes, LoadingAndMenuScenesStartNoArrival) {
    LevelFlow f;
    // A map number left from earlier play. The menu must reset it to 0, or it would still name a
    // map that is no longer loaded.
    f.sw().mapaCarga = 5;
    f.arrive("1Menu");
    EXPECT_EQ(f.sw().mapaCarga, 0);
    EXPECT_EQ(f.sw().cinematicaPedida(), -1);
    EXPECT_FALSE(f.canvasOn());
    f.arrive("0Carga");
    EXPECT_EQ(f.sw().cinematicaPedida(), -1);
    EXPECT_EQ(f.sw().mapaCarga, 0);
}

TEST(ArrivalScenes, MissionModeIsReadOnEveryLoad) {
    LevelFlow f;
    f.setSaved("MisionMake", 1);
    f.w.load("4StFood");
    EXPECT_TRUE(f.sw().doMision);
    EXPECT_EQ(f.sw().tipoMision, 1);
    // The second load must overwrite both fields: tipoMision takes the saved number as it is,
    // while doMision drops back to false because 2 is not 1.
    f.setSaved("MisionMake", 2);
    f.w.load("2StSewer");
    EXPECT_FALSE(f.sw().doMision) << "only the value 1 is mission mode";
    EXPECT_EQ(f.sw().tipoMision, 2);
}

TEST(ArrivalGuard, OnlyTheFirstArrivalOfANotificationRuns) {
    // A listener ahead of the switcher starts an arrival of its own while the
    // sewer's notification runs: the table's arrival of the same
    // notification must not start a second sequence.
    bool armed = true;
    // The callback runs on the empty world before the loading scene exists, so this listener is
    // registered ahead of the switcher's and hears the load first. Registered later, it would lose
    // to the table's own arrival. Its cinematic, 99, appears in no table row, which makes the
    // winner easy to tell.
    LevelFlow f([&](TestWorld& w) {
        w->onSceneLoaded([&](const std::string& scene) {
            if (armed && scene == "2StSewer") GesSwitchLV::Instance->IniciaLlegada(0, 99, "welcome2");
        });
    });
    f.arrive("2StSewer");
    EXPECT_EQ(f.sw().cinematicaPedida(), 99);
    // The nine seconds inside arrive() and these five are well past the sewer's 4 second delay. A
    // second sequence would have replaced 99 with cinematic 1 by now.
    f.w.stepSeconds(5);
    EXPECT_EQ(f.sw().cinematicaPedida(), 99) << "the table's arrival never ran";
    EXPECT_FALSE(f.sw().loadingMap) << "the guard is cleared when the notification ends";

    // The next notification takes an arrival again.
    armed = false;
    f.arrive("4StFood");
    EXPECT_EQ(f.sw().cinematicaPedida(), 4);
}

// One saved LevelCargado value and the progress it must force. The groups add up: 2 sets the early
// one, 3 sets the early and the late one, and 0 and 1 set neither.
struct PresetCase {
    const char* name;
    int levelCargado;
    const char* scene;
    bool early;  // commander, cables, tape, gate and the plague mask
    bool late;   // the kernels and the antidote
};

void PrintTo(const PresetCase& c, std::ostream* os) { *os << c.name; }

const PresetCase kPresets[] = {
    {"None", 0, "2StSewer", false, false},
    {"One", 1, "4StFood", false, false},
    {"Two", 2, "4StFood", true, false},
    {"ThreeOnTheWaterMap", 3, "7StWater", true, true},
};

class Preset : public testing::TestWithParam<PresetCase> {};

TEST_P(Preset, LevelSelectProgressIsForcedOnArrival) {
    const PresetCase& c = GetParam();
    LevelFlow f;
    f.setSaved("LevelCargado", c.levelCargado);
    // The hunter mask is handed out first so that its removal can be seen. With no early preset it
    // must still be there after the arrival.
    f.sw().MaskHunter = true;
    f.arrive(c.scene);
    GesSwitchLV& s = f.sw();
    EXPECT_EQ(s.vistoComander, c.early);
    EXPECT_EQ(s.haveInsulating, c.early);
    EXPECT_EQ(s.have4Cable, c.early);
    EXPECT_EQ(s.verjaOpen, c.early);
    EXPECT_EQ(s.maskPeste, c.early);
    EXPECT_EQ(s.MaskHunter, !c.early) << "the plague mask replaces the hunter mask";
    // The map builds BtnMask in every case but inactive, and the lookup by name does not return
    // inactive objects. A non-null result therefore means the button was switched on.
    EXPECT_EQ(f.object("BtnMask") != nullptr, c.early) << "the HUD's mask button";
    EXPECT_EQ(s.kernPeste, c.late);
    EXPECT_EQ(s.kernHunter, c.late);
    EXPECT_EQ(s.antidoto, c.late);
}

INSTANTIATE_TEST_SUITE_P(LevelCargado, Preset, testing::ValuesIn(kPresets),
                         [](const testing::TestParamInfo<PresetCase>& i) { return std::string(i.param.name); });

TEST(ArrivalPreset, PresetCommanderMakesTheBaseSkipTheCommanderCinematic) {
    LevelFlow f;
    f.setSaved("LevelCargado", 2);
    f.arrive("3StBase");
    EXPECT_EQ(f.sw().cinematicaPedida(), 9) << "the table is read at the load, before the preset runs";
    // The switcher and its progress outlive the map, so the commander flag forced during the first
    // arrival is already set when this load reads the table, and the answer moves from 9 to 3.
    f.arrive("3StBase");
    EXPECT_EQ(f.sw().cinematicaPedida(), 3);
}

}  // namespace
}  // namespace corvalt::test
