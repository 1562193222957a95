// The characters of the stations: the rat keeper and the drinker in the
// weapon station, Rossem in the food station's greenhouse. What each says
// by the run's progress and the saved quest, what it saves, and what it
// shows, hides or hands over.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/physics/collider.h"
#include "game/game_gestor.h"
#include "game/ges_switch_lv.h"
#include "game/ges_time_line.h"
#include "game/saved_keys.h"
#include "npc/gestor_rata.h"
#include "npc/npc_drink.h"
#include "npc/npc_rossem.h"
#include "player/control_player.h"
#include "test_world.h"

namespace corvalt::test {
namespace {

// Each test gets its own TestWorld, walks the real loading order through arriveAt, then calls a
// character's methods directly. Results are read back from the trace log, the saved keys, the
// run's switches and the scene objects.
class Characters : public ::testing::Test {
protected:
    // Goes through the loading scene and the menu before the station, so the singletons the tests
    // use exist by then. It returns void because ASSERT_TRUE needs that.
    void arriveAt(const std::string& scene) {
        // Tracing has to be on before the talk, because said() finds its keys in the trace lines.
        w.services().tracer.enable("all");
        ASSERT_TRUE(w.load("0Carga"));
        ASSERT_TRUE(until([&] { return w->activeScene().name() == "1Menu" && !sw().cambiandoMapa(); }, 5));
        // Runs in the menu, between the two loads, so a quest step saved here is already there
        // when the station's characters start.
        prepare();
        sw().LanzaMapa(scene);
        ASSERT_TRUE(until([&] { return w->activeScene().name() == scene && !sw().cambiandoMapa(); }, 5));
        GesTimeLine* cinema = GameGestor::Instance->camTrailer.get();
        // The start of the opening cinematic is awaited before its end. With the second wait
        // alone, the check could pass before the cinematic had begun.
        ASSERT_TRUE(until([&] { return cinema->viendoCine; }, 10));
        ASSERT_TRUE(until([&] { return !GameGestor::Instance->enCinematica; }, 20));
        // Lines logged during the arrival would otherwise count as said by the character.
        w.logged().clear();
    }
    // Steps up to seconds times 60 frames and stops as soon as the condition holds. The condition
    // is tested before each step and once more after the last, so 5 seconds means at most 300
    // steps and 301 tests.
    bool until(const std::function<bool()>& done, double seconds) {
        for (int frames = static_cast<int>(seconds * 60.0); frames > 0; --frames) {
            if (done()) return true;
            w.step();
        }
        return done();
    }
    GesSwitchLV& sw() { return *GesSwitchLV::Instance; }
    // The keys said since the arrival, in order.
    std::vector<std::string> said() {
        std::vector<std::string> keys;
        const std::string start = "trace messages: ";
        for (const auto& line : w.logged().lines())
            if (line.text.starts_with(start)) {
                // The key ends at the first space; with no space, find gives npos and the whole
                // rest is taken.
                const std::string rest = line.text.substr(start.size());
                keys.push_back(rest.substr(0, rest.find(' ')));
            }
        return keys;
    }
    // Reads through a fresh SavedKeys, so it shows what was stored rather than what a character
    // remembers.
    int saved(SavedKey<int> key) { return SavedKeys(w.world()).get(key); }
    // Walks the scene's whole object list and returns the first object of that name, or null. It
    // serves to look at the special plant when it is expected to be inactive.
    eng::GameObject* any(const std::string& name) {
        for (eng::GameObject* o : w->allObjects())
            if (o->name() == name) return o;
        return nullptr;
    }

    // Does nothing by default, since calling an empty std::function would throw. A test that needs
    // a saved state must set it before arriveAt.
    std::function<void()> prepare = [] {};
    TestWorld w;
};

using Lines = std::vector<std::string>;

// The two flags are written to the run's switches; the lines and cageUsable are what one call to
// FraseRat must produce.
struct RatCase {
    const char* name;
    bool kernPeste, haveRat;
    Lines lines;
    bool cageUsable;
};
class RatKeeper : public Characters, public ::testing::WithParamInterface<RatCase> {};

TEST_P(RatKeeper, SaysWhereTheRatIsAndOpensTheCageOnceThePlagueIsBeaten) {
    const RatCase& c = GetParam();
    arriveAt("6STWeapon");
    auto* keeper = w->find("Rata")->getComponent<GestorRata>();
    auto* cage = w->find("JaulaRata")->getComponent<eng::Collider>();
    EXPECT_FALSE(cage->enabled()) << "the cage waits for the plague boss's kernel";
    // The flags change only after the station is up, so the result shows that FraseRat itself
    // reads them.
    sw().kernPeste = c.kernPeste;
    sw().haveMusRat = c.haveRat;
    keeper->FraseRat();
    EXPECT_EQ(said(), c.lines);
    EXPECT_EQ(cage->enabled(), c.cageUsable);
}

// All four combinations of the two flags. The cage follows kernPeste alone, while the lines add
// up: with the plague alive and the rat in hand both "rat2" and "rat5b" are said, in that order.
INSTANTIATE_TEST_SUITE_P(Table, RatKeeper,
                         ::testing::Values(RatCase{"PlagueAliveNoRat", false, false, {"rat2"}, false},
                                           RatCase{"PlagueAliveWithRat", false, true, {"rat2", "rat5b"}, false},
                                           RatCase{"PlagueBeatenWithRat", true, true, {"rat5b"}, true},
                                           RatCase{"PlagueBeatenNoRat", true, false, {"rat4"}, true}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(Characters, TakingTheRatIsKeptForTheRun) {
    arriveAt("6STWeapon");
    w->find("Rata")->getComponent<GestorRata>()->PickRata();
    EXPECT_TRUE(sw().haveMusRat);
}

// Starts with no quest saved. One call saves step 1 and says its line, and the rose stays hidden
// until the delayed second line.
TEST_F(Characters, TheDrinkerGivesTheFlowerQuestOnlyOnceATalk) {
    arriveAt("6STWeapon");
    auto* drinker = w->find("Bebedor")->getComponent<NPCDrink>();
    eng::GameObject* rose = w->find("Rosa");
    drinker->FlowerQuest();
    EXPECT_EQ(saved(keys::florPick), 1) << "the quest is given and saved";
    EXPECT_EQ(said(), Lines{"DanLore1"}) << "the step-1 line does not follow in the same talk";
    EXPECT_EQ(rose->layer(), NPCDrink::kHiddenLayer);
    // No second call is made, so "DanActivated" and the rose's change of layer must come from the
    // first talk within these 5.1 seconds.
    w.stepSeconds(5.1);
    EXPECT_EQ(said(), (Lines{"DanLore1", "DanActivated"}));
    EXPECT_EQ(rose->layer(), NPCDrink::kDefaultLayer) << "the rose can be used now";
}

// Step 2 is where the talk pays out: the call moves florPick from 2 to 3 and saves the speed perk.
TEST_F(Characters, AllTheFlowersEarnTheSpecialSpeed) {
    prepare = [this] { SavedKeys(w.world()).set(keys::florPick, 2); };
    arriveAt("6STWeapon");
    auto* drinker = w->find("Bebedor")->getComponent<NPCDrink>();
    auto* control = w->find("ControlPlayer")->getComponent<ControlPlayer>();
    drinker->FlowerQuest();
    EXPECT_EQ(saved(keys::specilSpee), 1);
    EXPECT_EQ(saved(keys::florPick), 3);
    // The perk must reach the running controller at once, not only the saved keys.
    EXPECT_FLOAT_EQ(control->wNormal, control->wSpeedspecial);
    w.stepSeconds(5.1);
    EXPECT_EQ(said(), (Lines{"DanLore2", "DanFinished"}));
    EXPECT_EQ(w->find("Rosa")->layer(), NPCDrink::kHiddenLayer);
    // At step 3 a further talk adds no line, so the count stays at the two already said.
    drinker->FlowerQuest();
    EXPECT_EQ(said().size(), 2u) << "rewarded: nothing more to say";
}

TEST_F(Characters, ARewardedQuestHidesTheRoseAndTheDrinkerMovesOn) {
    prepare = [this] { SavedKeys(w.world()).set(keys::florPick, 3); };
    arriveAt("6STWeapon");
    auto* drinker = w->find("Bebedor")->getComponent<NPCDrink>();
    // Nobody has been spoken to yet; the saved step 3 alone hides the rose on arrival.
    EXPECT_EQ(w->find("Rosa")->layer(), NPCDrink::kHiddenLayer);
    drinker->CambiaPos();
    // Compared by distance, so small rounding in the transforms does not matter.
    EXPECT_LT(glm::length(drinker->transform().position() - drinker->posLuego->transform().position()), 1e-3f);
}

// Two calls to the same method, told apart by has3Plants: the first brings out the plants, the
// second the antidote, and his collider goes off.
TEST_F(Characters, RossemAsksForThePlantsThenGivesTheAntidote) {
    arriveAt("4StFood");
    auto* rossem = w->find("Rossem")->getComponent<NPCRossem>();
    rossem->QuesTPlanta();
    EXPECT_EQ(said(), Lines{"puz5ite2"});
    for (const char* plant : {"Plantas/Planta1", "Plantas/Planta2", "Plantas/Planta3"})
        EXPECT_NE(w->find(plant), nullptr) << plant << " appears";
    EXPECT_FALSE(sw().antidoto);

    sw().has3Plants = true;
    rossem->QuesTPlanta();
    EXPECT_NE(w->find("Antidoto"), nullptr);
    EXPECT_TRUE(sw().antidoto);
    EXPECT_FALSE(rossem->miBox()->enabled());
}

TEST_F(Characters, RossemTradesTheSpecialPlantForDarts) {
    arriveAt("4StFood");
    auto* rossem = w->find("Rossem")->getComponent<NPCRossem>();
    // With the antidote already given, QuesTPlanta goes on to the trade instead of asking for the
    // three plants.
    sw().antidoto = true;
    rossem->QuesTPlanta();
    EXPECT_EQ(said(), Lines{"giveNewPlant"});
    eng::GameObject* plant = w->find("PlantaEspecial");
    ASSERT_NE(plant, nullptr) << "offered again: shown";
    EXPECT_EQ(plant->layer(), w->layers().layer("PickupObject"));

    // Takes the place of picking the plant up. The next talk then gives the darts and clears
    // cogidaPlAnti, so the plant is used up.
    rossem->SetPltCogida();
    rossem->QuesTPlanta();
    EXPECT_EQ(said(), (Lines{"giveNewPlant", "RewardReload"}));
    EXPECT_TRUE(sw().tengoDardo) << "the darts reward";
    EXPECT_FALSE(any("PlantaEspecial")->activeSelf()) << "it grows again elsewhere, unseen";
    EXPECT_FALSE(rossem->cogidaPlAnti);
}

}  // namespace
}  // namespace corvalt::test
