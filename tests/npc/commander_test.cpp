// The commander in the base: what he says by the run's progress, the
// mission offer with the dialogue window's yes and no (buttons, keyboard,
// gamepad), the ending played once, the map opened from the board beside
// his desk, and his collider given back after each talk.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/physics/collider.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "game/game_gestor.h"
#include "game/ges_switch_lv.h"
#include "game/ges_time_line.h"
#include "game/saved_keys.h"
#include "npc/dialogo_npc.h"
#include "npc/gestor_npc.h"
#include "test_world.h"

namespace corvalt::test {
namespace {

// Every test begins in the base with the opening cinematic over. message() gives the hint text on
// screen now, while said() searches everything logged since the last clear, so a line that was
// replaced on screen can still be found.
class Commander : public ::testing::Test {
protected:
    void SetUp() override {
        w.services().tracer.enable("all");
        // Saved before anything loads, so a later 2 can only come from accepting the mission.
        SavedKeys(w.world()).set(keys::Dificil, 1);
        ASSERT_TRUE(w.load("0Carga"));
        ASSERT_TRUE(until([&] { return w->activeScene().name() == "1Menu" && !sw().cambiandoMapa(); }, 5));
        // Set while still in the menu, so the base loads with it already true.
        sw().vistoComander = true;
        sw().LanzaMapa("3StBase");
        ASSERT_TRUE(until([&] { return w->activeScene().name() == "3StBase" && !sw().cambiandoMapa(); }, 5));
        ASSERT_TRUE(until([&] { return player()->viendoCine; }, 10));
        // Both flags must drop, after the start was seen above; a talk begun during the cinematic
        // would mix with it.
        ASSERT_TRUE(until([&] { return !player()->viendoCine && !GameGestor::Instance->enCinematica; }, 20));
        npc = w->find("Comander")->getComponent<GestorNPC>();
        ASSERT_NE(npc, nullptr);
        w.logged().clear();
    }
    // Tests the condition before each frame and once after the last, so it returns without
    // stepping when the condition already holds.
    bool until(const std::function<bool()>& done, double seconds) {
        for (int frames = static_cast<int>(seconds * 60.0); frames > 0; --frames) {
            if (done()) return true;
            w.step();
        }
        return done();
    }
    GesSwitchLV& sw() { return *GesSwitchLV::Instance; }
    GesTimeLine* player() { return GameGestor::Instance->camTrailer.get(); }
    std::string message() { return GameGestor::Instance->pistas->text; }
    std::string text(const std::string& key) { return w.services().localisation.text(key); }
    // The space and quote after the key keep a short key from matching a longer one: "npcHint1"
    // would not be found in a line for "npcHint10".
    bool said(const std::string& key) {
        const std::string start = "trace messages: " + key + " \"";
        for (const auto& line : w.logged().lines())
            if (line.text.starts_with(start)) return true;
        return false;
    }
    // A panel that is not found counts as closed, and one under an inactive parent does too.
    bool mapOpen() {
        const eng::GameObject* panel = w->find("GameScreens/MapaPanel");
        return panel && panel->activeInHierarchy();
    }
    // The dialogue pointer may still be null before an offer, which counts as closed.
    bool windowOpen() { return npc->dialogo && npc->dialogo->abierto(); }
    TestWorld w;
    // Belongs to the base scene. The accepting test reads it only before the food station loads.
    GestorNPC* npc = nullptr;
};

struct ProgressCase {
    const char* name;
    bool kernHunter, kernPeste, kernBosSmi;
    const char* line;  // the line left on screen
    bool nuevoFinal;
};

class CommanderProgress : public Commander, public ::testing::WithParamInterface<ProgressCase> {};

// Looks at the line left on screen after the talk, since a later hint replaces an earlier one.
TEST_P(CommanderProgress, SaysTheHintOfTheRunsProgress) {
    const ProgressCase& c = GetParam();
    sw().kernHunter = c.kernHunter;
    sw().kernPeste = c.kernPeste;
    sw().kernBosSmi = false;
    npc->CheckMision();
    EXPECT_EQ(message(), text(c.line));
    EXPECT_EQ(sw().NuevoFinal, c.nuevoFinal);
    EXPECT_FALSE(windowOpen()) << "no offer without a mission";
    EXPECT_FALSE(player()->viendoCine) << "the ending is not played";
}

// Each row goes one victory further. Only the last, with both bosses beaten, expects NuevoFinal to
// be switched on by the talk.
INSTANTIATE_TEST_SUITE_P(Table, CommanderProgress,
                         testing::Values(ProgressCase{"HunterAlive", false, false, false, "npcHint7", false},
                                         ProgressCase{"HunterBeaten", true, false, false, "npcHint1", false},
                                         ProgressCase{"PesteBeaten", true, true, false, "lastComander", true}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(Commander, TheMissionOfferSaysOnlyItsQuestionAndOpensTheWindow) {
    sw().doMision = true;
    npc->CheckMision();
    EXPECT_TRUE(said("HariQueMs3"));
    EXPECT_FALSE(said("npcHint7")) << "no progress hint follows the offer";
    ASSERT_TRUE(windowOpen());
    // Compared with the localised text instead of a literal, so rewording the question does not
    // break the test.
    EXPECT_EQ(w->find("GameScreens/DialogoNPC/Pregunta")->getComponent<eng::Text>()->text, text("uiMissionOffer"));
}

// Accepting saves the hard setting over the player's own and sets off for
// the food station, whichever control answers.
struct AcceptWay {
    const char* name;
    // Takes the world as an argument because the table is built before any world exists; the
    // button is looked up once the window is open.
    std::function<void(TestWorld&)> answer;
};
class CommanderAccepts : public Commander, public ::testing::WithParamInterface<AcceptWay> {};

// The window closes, the setting is saved and the journey begins right after the answer, but the
// new scene is active only some seconds later.
TEST_P(CommanderAccepts, TheMissionSavesTheHardSettingAndLoadsTheFoodStation) {
    SavedKeys(w.world()).set(keys::Dificil, 1);
    sw().doMision = true;
    npc->CheckMision();
    ASSERT_TRUE(windowOpen());
    GetParam().answer(w);
    // A key or gamepad press is read during a frame, while the button acts on its own call. One
    // step serves all three ways.
    w.step();
    // Both are released whichever was pressed, so the body needs no branch per control.
    w.release("Dialogue Yes");
    w.release("Gamepad Dialogue Yes");
    EXPECT_FALSE(windowOpen());
    EXPECT_EQ(SavedKeys(w.world()).get(keys::Dificil), 2);
    EXPECT_TRUE(sw().cambiandoMapa());
    w.stepSeconds(4);
    EXPECT_EQ(w->activeScene().name(), "4StFood");
}

const AcceptWay kAcceptWays[] = {
    {"tap", [](TestWorld& tw) { tw->find("GameScreens/DialogoNPC/Si")->getComponent<eng::Button>()->press(); }},
    {"keyboard", [](TestWorld& tw) { tw.press("Dialogue Yes"); }},
    {"gamepad", [](TestWorld& tw) { tw.press("Gamepad Dialogue Yes"); }},
};
// The names become test name suffixes, for which googletest accepts only letters, digits and
// underscores, each name once.
std::string acceptWayName(const ::testing::TestParamInfo<AcceptWay>& p) { return p.param.name; }
INSTANTIATE_TEST_SUITE_P(EveryControl, CommanderAccepts, ::testing::ValuesIn(kAcceptWays), acceptWayName);

// All three ways run in one world, so each refusal must also leave the commander able to make the
// offer again.
TEST_F(Commander, DecliningTheMissionByEveryControlKeepsTheSetting) {
    const std::function<void(TestWorld&)> ways[] = {
        [](TestWorld& t) { t->find("GameScreens/DialogoNPC/No")->getComponent<eng::Button>()->press(); },
        [](TestWorld& t) { t.press("Dialogue No"); },
        [](TestWorld& t) { t.press("Gamepad Dialogue No"); },
    };
    for (const auto& answer : ways) {
        sw().doMision = true;
        npc->CheckMision();
        ASSERT_TRUE(windowOpen());
        answer(w);
        w.step();
        w.release("Dialogue No");
        w.release("Gamepad Dialogue No");
        EXPECT_FALSE(windowOpen());
        EXPECT_EQ(SavedKeys(w.world()).get(keys::Dificil), 1);
        // Longer than the five seconds his collider stays off after a talk, so the next round
        // begins with the last one finished.
        w.stepSeconds(6);
    }
}

TEST_F(Commander, TheEndingPlaysOnceThenOnlyTheLastLine) {
    // The third flag is what separates this from the "lastComander" case, where only the first two
    // are set.
    sw().kernHunter = sw().kernPeste = sw().kernBosSmi = true;
    npc->CheckMision();
    EXPECT_TRUE(npc->videoVisto);
    EXPECT_EQ(player()->currentVideo, GameGestor::kFinalCinematic);
    EXPECT_TRUE(said("end1msg7"));
    w.logged().clear();
    // Overwritten so that a replay would show. Left alone, the value from the first playing would
    // still be there and the check below could not tell the two apart.
    player()->currentVideo = -1;
    w.stepSeconds(6);
    npc->CheckMision();
    EXPECT_NE(player()->currentVideo, GameGestor::kFinalCinematic) << "not played again";
    EXPECT_TRUE(said("end1msg7"));
}

// Checked at 4.9 and at 5.1 seconds, which pins the delay to five seconds within a tenth.
TEST_F(Commander, UsableAgainFiveSecondsAfterATalk) {
    npc->CheckMision();
    ASSERT_NE(npc->miBox(), nullptr);
    EXPECT_FALSE(npc->miBox()->enabled());
    w.stepSeconds(4.9);
    EXPECT_FALSE(npc->miBox()->enabled());
    w.stepSeconds(0.2);
    EXPECT_TRUE(npc->miBox()->enabled());
}

// The step is kept in NextStep at once, but the map waits: still closed at 1.1 seconds, open by
// 1.3.
TEST_F(Commander, TheBoardBesideHisDeskOpensTheMap) {
    npc->NpcMapa(4);
    EXPECT_EQ(message(), text("wantTravel"));
    EXPECT_EQ(npc->NextStep, 4);
    w.stepSeconds(1.1);
    EXPECT_FALSE(mapOpen()) << "a moment after the line";
    w.stepSeconds(0.2);
    EXPECT_TRUE(mapOpen());
}

TEST_F(Commander, NoTravelWhileAMissionIsOnOffer) {
    sw().doMision = true;
    npc->NpcMapa(4);
    EXPECT_EQ(message(), text("speakHari"));
    // Well past the 1.3 seconds by which the map opens in the test above, so a closed map means it
    // was refused, not late.
    w.stepSeconds(2);
    EXPECT_FALSE(mapOpen());
}

}  // namespace
}  // namespace corvalt::test
