// The mission board on the base's table: its cards' flips (one at a time,
// each to its own half turn), what each card button says and saves by what
// is unlocked, the board's controls by touch, keyboard and gamepad, and the
// launch of each mission (the clock tower's map is not in the game yet).

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "engine/render/components.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "game/game_gestor.h"
#include "game/ges_switch_lv.h"
#include "game/ges_time_line.h"
#include "game/saved_keys.h"
#include "interaction/interaction_manager.h"
#include "missions/gestor_misiones.h"
#include "test_world.h"

namespace corvalt::test {
namespace {

// Plays the real route to the base for each test. The board pointer belongs to the loaded base
// scene, so a test that loads again must look it up again.
class Board : public ::testing::Test {
protected:
    void open(bool card1Unlocked = false, bool card2Unlocked = false) {
        w.services().tracer.enable("all");
        // Saved before any scene loads, so the board finds them when it is built. The numbers
        // differ: card 1 has its alternative under carta2, card 2 under carta4.
        SavedKeys saved(w.world());
        saved.set(keys::carta2unLock, card1Unlocked ? 1 : 0);
        saved.set(keys::carta4unLock, card2Unlocked ? 1 : 0);
        ASSERT_TRUE(w.load("0Carga"));
        // Waits for the switcher as well as for the scene, because LanzaMapa is refused while a
        // change is still under way.
        ASSERT_TRUE(until([&] { return w->activeScene().name() == "1Menu" && !sw().cambiandoMapa(); }, 5));
        // Has to come after the menu has loaded, since that load resets the run and would clear it
        // again.
        sw().vistoComander = true;
        sw().LanzaMapa("3StBase");
        ASSERT_TRUE(until([&] { return w->activeScene().name() == "3StBase" && !sw().cambiandoMapa(); }, 5));
        GesTimeLine* cinema = GameGestor::Instance->camTrailer.get();
        // The cinematic's start is awaited before its end. Waiting only for the end would succeed
        // at once, before it had begun, and the board would then be opened under it.
        ASSERT_TRUE(until([&] { return cinema->viendoCine; }, 10));
        ASSERT_TRUE(until([&] { return !cinema->viendoCine && !GameGestor::Instance->enCinematica; }, 20));
        board = w->find("MesaMisiones")->getComponent<GestorMisiones>();
        ASSERT_NE(board, nullptr);
        board->AbreTablero();
        ASSERT_TRUE(board->abierto());
    }
    // Converts the limit to frames at 60 a second, so 2 s gives up to 120 steps. The condition is
    // checked once more after the last step, so one met on the final frame still counts.
    bool until(const std::function<bool()>& done, double seconds) {
        for (int frames = static_cast<int>(seconds * 60.0); frames > 0; --frames) {
            if (done()) return true;
            w.step();
        }
        return done();
    }
    void settle() {
        ASSERT_TRUE(until([&] { return !board->busy(); }, 2));
    }
    GesSwitchLV& sw() { return *GesSwitchLV::Instance; }
    // The card's roll: 0 face up, 180 turned.
    float roll(int card) {
        const float z = (card == 1 ? board->Carta1 : board->Carta2)->transform().localEulerAngles().z;
        // Wraps the angle to 0 up to 360. Adding 360 first matters because fmod keeps the sign:
        // -180 becomes 180, and a full 360 becomes 0.
        return std::fmod(z + 360.0f, 360.0f);
    }
    std::string hari() { return board->TextHari->text; }
    std::string loc(const std::string& key) { return w.services().localisation.text(key); }
    // Asks for the state in the hierarchy, so a button that is on under a hidden parent counts as
    // not shown.
    bool launchShown() { return board->LanzarMision->activeInHierarchy(); }
    int saved(SavedKey<int> key) { return SavedKeys(w.world()).get(key); }
    void pressButton(const std::string& name) {
        w->find("TableroMisiones/" + name)->getComponent<eng::Button>()->press();
    }

    TestWorld w;
    GestorMisiones* board = nullptr;
};

TEST_F(Board, OpeningHoldsThePlayerAndClosingLetsHimGo) {
    open();
    EXPECT_EQ(InteractionManagerScript::Instance->state(), eInteractionState::SUSPENDED);
    // Compared through the localisation key, so rewording the commander's line does not break the
    // test.
    EXPECT_EQ(hari(), loc("HariQueMs0"));
    EXPECT_FALSE(launchShown()) << "no card turned, nothing to launch";
    pressButton("Cerrar");
    EXPECT_FALSE(board->abierto());
    EXPECT_EQ(InteractionManagerScript::Instance->state(), eInteractionState::FREE);
}

// Each card button by what is unlocked: what the commander says, what is
// saved as in use, and what the launch button would start.
struct CardCase {
    const char* name;
    bool card1Unlocked, card2Unlocked;
    // 1 turns card 1 and 2 takes it back; 3 turns card 2 and 4 takes it back.
    std::vector<int> buttons;  // RotaCarta numbers, each after the last flip
    // A localisation key, not the text itself.
    const char* line;
    // The first two are the saved in-use values of the alternatives of card 1 and card 2. tipo
    // follows the card last touched, and keeps its number even when that card was turned back and
    // there is nothing to launch.
    int card2InUse, card4InUse, tipo;
    bool c1Turn, c2Turn, launch;
};
// Joins the fixture with gtest's parameter interface, so the cases use the same open and settle as
// the plain tests.
class BoardCards : public Board, public ::testing::WithParamInterface<CardCase> {};

TEST_P(BoardCards, SayAndSaveByWhatIsUnlocked) {
    const CardCase& c = GetParam();
    open(c.card1Unlocked, c.card2Unlocked);
    for (int n : c.buttons) {
        board->RotaCarta(n);
        // Needed between buttons: the board ignores a press while a flip runs, so without it the
        // second number of a case would be lost.
        settle();
    }
    EXPECT_EQ(hari(), loc(c.line));
    // Traced for Card2AfterUnlockedCard1: button 1 turns card 1 and saves 1 for its alternative,
    // then button 3 turns the locked card 2, which saves 0. Card 1 stays turned, so the result is
    // 1 and 0 with both cards turned.
    EXPECT_EQ(saved(keys::carta2enUSO), c.card2InUse);
    EXPECT_EQ(saved(keys::carta4enUSO), c.card4InUse);
    EXPECT_EQ(board->tipoMision, c.tipo);
    EXPECT_EQ(board->c1Turn, c.c1Turn);
    EXPECT_EQ(board->c2Turn, c.c2Turn);
    EXPECT_EQ(launchShown(), c.launch);
    EXPECT_NEAR(roll(1), c.c1Turn ? 180.0f : 0.0f, 0.5f);
    EXPECT_NEAR(roll(2), c.c2Turn ? 180.0f : 0.0f, 0.5f);
}

// The lambda at the end turns each case's name into its test name, so the names must be unique and
// hold only characters gtest accepts.
INSTANTIATE_TEST_SUITE_P(
    Table, BoardCards,
    ::testing::Values(
        CardCase{"Card1Locked", false, false, {1}, "HariQueMs3", 0, 0, 1, true, false, true},
        CardCase{"Card1Unlocked", true, false, {1}, "HariQuesMs2", 1, 0, 1, true, false, true},
        CardCase{"Card1Back", true, false, {1, 2}, "HariQueMs1", 0, 0, 1, false, false, false},
        CardCase{"Card2Locked", false, false, {3}, "HariQ2Ms3", 0, 0, 2, false, true, true},
        CardCase{"Card2Unlocked", false, true, {3}, "HariQ2Ms2", 0, 1, 2, false, true, true},
        CardCase{"Card2Back", false, true, {3, 4}, "HariQ2Ms4", 0, 0, 2, false, false, false},
        // Turning card 2 takes a locked card 1 back, an unlocked one stays turned.
        CardCase{"Card2AfterLockedCard1", false, false, {1, 3}, "HariQ2Ms3", 0, 0, 2, false, true, true},
        CardCase{"Card2AfterUnlockedCard1", true, false, {1, 3}, "HariQ2Ms3", 1, 0, 2, true, true, true},
        // Turning card 1 takes card 2 back, and its alternative is no longer in use.
        CardCase{"Card1AfterUnlockedCard2", false, true, {3, 1}, "HariQueMs3", 0, 0, 1, true, false, true}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(Board, ButtonsDoNothingWhileAFlipRuns) {
    // Both cards are unlocked on purpose: if button 3 were accepted during the flip, it would save
    // carta4enUSO as 1 and be caught below.
    open(true, true);
    board->RotaCarta(1);
    ASSERT_TRUE(board->busy());
    board->RotaCarta(3);
    board->RotaCarta(2);
    settle();
    EXPECT_TRUE(board->c1Turn);
    EXPECT_FALSE(board->c2Turn);
    EXPECT_EQ(saved(keys::carta4enUSO), 0);
    EXPECT_NEAR(roll(1), 180.0f, 0.5f);
    EXPECT_NEAR(roll(2), 0.0f, 0.5f);
}

// Card 1 turning back while card 2 turns: two flips at once, each ending
// on its own half turn.
TEST_F(Board, TwoFlipsAtOnceEachEndOnTheirOwnTurn) {
    // Card 2 is unlocked and still goes back when card 1 is turned. The rule is not symmetric: an
    // unlocked card 1 stays up when card 2 is turned.
    open(false, true);
    board->RotaCarta(3);
    settle();
    board->RotaCarta(1);  // card 1 up, card 2 back, together
    // Three frames in, the flip must be visibly under way, neither at its start nor already at its
    // end.
    w.step(3);
    EXPECT_GT(roll(1), 1.0f);
    EXPECT_LT(roll(1), 179.0f);
    // busy stays true until both flips are over, so the two rolls can then be checked together.
    settle();
    EXPECT_NEAR(roll(1), 180.0f, 0.5f);
    EXPECT_NEAR(roll(2), 0.0f, 0.5f);
}

TEST_F(Board, AWonCardShowsItsGoldBackAndOpensAsItsChoiceWasLeft) {
    // Written before open, which sets only the unlock keys, so the choice left from an earlier
    // visit reaches the board.
    SavedKeys(w.world()).set(keys::carta2enUSO, 1);
    open(true, false);
    const auto* body1 = board->Carta1->getComponent<eng::MeshRenderer>();
    const auto* body2 = board->Carta2->getComponent<eng::MeshRenderer>();
    // Compares the shared material by identity: the won card uses the board's own gold one, the
    // other card does not.
    EXPECT_EQ(body1->sharedMaterial(), board->unLockCard);
    EXPECT_NE(body2->sharedMaterial(), board->unLockCard);
    EXPECT_TRUE(board->c1Turn) << "the alternative in use lies face up";
    EXPECT_NEAR(roll(1), 180.0f, 0.5f);
}

// The board's controls, as a tap, a key or a gamepad button would press them.
struct BoardControl {
    const char* name;
    const char *card1, *launch, *close;  // input names, or "" for a tap
};
class BoardControls : public Board, public ::testing::WithParamInterface<BoardControl> {};

TEST_P(BoardControls, TurnLaunchAndClose) {
    const BoardControl& c = GetParam();
    open();
    auto use = [&](const char* input, const std::string& button) {
        if (*input == '\0') {
            pressButton(button);
        } else {
            // A named input is held for one whole frame so that the board's update sees it, then
            // let go. The step after that is shared with the tap.
            w.press(input);
            w.step();
            w.release(input);
        }
        w.step();
    };
    use(c.card1, "Carta1");
    settle();
    EXPECT_TRUE(board->c1Turn);
    EXPECT_TRUE(launchShown());
    use(c.launch, "Lanzar");
    EXPECT_EQ(saved(keys::MisionMake), 1);
    EXPECT_TRUE(sw().cambiandoMapa()) << "mission 1 starts at the base";
    // The director goes with the old scene, so its instance can be null in between. It is checked
    // here because the next line goes through it.
    ASSERT_TRUE(until([&] { return !sw().cambiandoMapa() && GameGestor::Instance; }, 5));
    // Fetched again: the timeline used while opening belonged to the base that has just been
    // replaced.
    GesTimeLine* cinema = GameGestor::Instance->camTrailer.get();
    ASSERT_TRUE(until([&] { return cinema->viendoCine; }, 10));
    EXPECT_EQ(cinema->currentVideo, 17) << "the base in mission mode";
    ASSERT_TRUE(until([&] { return !GameGestor::Instance->enCinematica; }, 20));
    // The launch reloaded the base, so the fixture's pointer is renewed before closing is tried on
    // the new board.
    board = w->find("MesaMisiones")->getComponent<GestorMisiones>();
    board->AbreTablero();
    use(c.close, "Cerrar");
    EXPECT_FALSE(board->abierto());
}

// Keyboard and gamepad share the input that turns the card and differ in those for launching and
// closing.
INSTANTIATE_TEST_SUITE_P(EveryControl, BoardControls,
                         ::testing::Values(BoardControl{"tap", "", "", ""},
                                           BoardControl{"keyboard", "Option Left", "Dialogue Yes", "Close"},
                                           BoardControl{"gamepad", "Option Left", "Gamepad Dialogue Yes",
                                                        "Gamepad Close"}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(Board, TheClockTowerIsRefusedUntilItsMapExists) {
    open();
    // Button 3 turns card 2, which sets the mission type to 2, the one whose launch is refused.
    board->RotaCarta(3);
    settle();
    board->CargaMisiones();
    EXPECT_EQ(hari(), loc("missionNotBuilt"));
    // The refusal has to come before anything is saved. Otherwise the next map would load in
    // mission mode with no mission started.
    EXPECT_EQ(saved(keys::MisionMake), 0) << "no mission mode without its map";
    EXPECT_FALSE(sw().cambiandoMapa());
    EXPECT_TRUE(board->abierto());
}

}  // namespace
}  // namespace corvalt::test
