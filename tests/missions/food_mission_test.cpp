// The food mission on the real food station, reached from the loading scene
// in mission mode: the cyborgs and the story objects at the start, the
// countdown, the failure panel with its one extra-time offer (granted by the
// ad manager, by every control), the win by killing every cyborg (driven
// here: the dart pistol that kills them comes later), a win in the last
// second, a kill after the end, and the losses without the offer (a fall,
// the boss's catch, which takes no prisoner).

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "cinematics/simple_cam_controller.h"
#include "enemies/ctrl_jumpscare.h"
#include "enemies/state_controller.h"
#include "engine/physics/character_controller.h"
#include "engine/render/components.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "game/game_gestor.h"
#include "game/ges_switch_lv.h"
#include "game/ges_time_line.h"
#include "game/saved_keys.h"
#include "interaction/interaction_manager.h"
#include "missions/cybo_mision.h"
#include "missions/ges_food_mision.h"
#include "player/keli_player.h"
#include "services/instance_ads.h"
#include "test_world.h"

namespace corvalt::test {
namespace {

class FoodMission : public ::testing::Test {
protected:
    // Several tests read trace lines through traced(), and these exist only if tracing is on
    // before the first scene loads.
    void SetUp() override { w.services().tracer.enable("all"); }

    // From the loading scene to the food station in mission mode, with the
    // arrival over and the countdown started.
    void arrive(bool missionMode = true, int dificil = 2) {
        // Both settings are saved before the first load, so each scene on the way already finds
        // them.
        SavedKeys(w.world()).set(keys::MisionMake, missionMode ? 1 : 0);
        SavedKeys(w.world()).set(keys::Dificil, dificil);
        ASSERT_TRUE(w.load("0Carga"));
        // The menu's change must be over before the next call, or LanzaMapa would refuse it as a
        // second change.
        ASSERT_TRUE(until([&] { return w->activeScene().name() == "1Menu" && !sw().cambiandoMapa(); }, 5));
        sw().LanzaMapa("4StFood");
        ASSERT_TRUE(until([&] { return w->activeScene().name() == "4StFood" && !sw().cambiandoMapa(); }, 5));
        // Without mission mode no countdown starts, so the wait below would run into its limit.
        if (!missionMode) return;
        ASSERT_NE(mission(), nullptr);
        ASSERT_TRUE(until([&] { return mission()->iniciaCount; }, 12)) << "the arrival's end starts the countdown";
    }
    bool until(const std::function<bool()>& done, double seconds) {
        // Counts 60 frames to the second, so 80 s is at most 4800 steps. The check after the loop
        // catches a condition met by the very last step.
        for (int frames = static_cast<int>(seconds * 60.0); frames > 0; --frames) {
            if (done()) return true;
            w.step();
        }
        return done();
    }
    GesSwitchLV& sw() { return *GesSwitchLV::Instance; }
    GesFoodMision* mission() { return GesFoodMision::current(); }
    // An object under the director's screens, shown or not.
    eng::GameObject* screen(const std::string& path) { return w->find("GameScreens")->child(path); }
    // False both for a missing object and for one hidden by itself or by a parent, so a test that
    // expects false does not tell these apart.
    bool shown(const std::string& path) {
        const eng::GameObject* o = screen(path);
        return o && o->activeInHierarchy();
    }
    // Searches the whole scene by bare object name, not by a path, and counts only objects that
    // are active.
    bool exists(const std::string& path) {
        for (eng::GameObject* o : w->allObjects())
            if (o->name() == path && o->activeInHierarchy()) return true;
        return false;
    }
    std::string text(const std::string& path) { return screen(path)->getComponent<eng::Text>()->text; }
    std::string loc(const std::string& key) { return w.services().localisation.text(key); }
    std::string countdown() { return text("Mision/Hud/Tiempo/Valor"); }
    std::string count() { return text("Mision/Hud/Cyborgs/Valor"); }
    bool panel() { return shown("Mision/Panel"); }
    bool offer() { return shown("Mision/Mas"); }
    bool menuButton() { return shown("Mision/Menu"); }
    std::string portrait() { return screen("Mision/Panel/Hari")->getComponent<eng::Image>()->sprite; }
    bool held() {
        return InteractionManagerScript::Instance &&
               InteractionManagerScript::Instance->state() == eInteractionState::SUSPENDED;
    }
    // Looks at whether the canvas is enabled, since the controls are switched by the canvas
    // component and not by hiding an object.
    bool hudControls() {
        const eng::Canvas* c = GameGestor::Instance->CVControles.get();
        return c && c->enabled();
    }
    std::vector<CyboMision*> cyborgs() { return w->findObjectsOfType<CyboMision>(); }
    // Reads 0 when there is no ad manager, so a difference between two readings is still
    // meaningful.
    int grants() { return InstanceADS::Instance ? InstanceADS::Instance->premiosDados() : 0; }
    bool traced(const std::string& line) { return w.logged().contains("trace missions: " + line); }
    void timeUp() {
        // The limit lies above the 74 seconds of a full countdown, so one call covers the first
        // time-out as well as the shorter one after the extra time.
        ASSERT_TRUE(until([&] { return panel(); }, 80)) << "the countdown runs out";
    }

    TestWorld w;
};

TEST_F(FoodMission, StartsWithItsCyborgsInPlaceOfTheStory) {
    arrive();
    EXPECT_EQ(cyborgs().size(), 13u);
    for (const char* story : {"Humo", "Cientifico", "Cienti1", "Cienti2", "PaseCard"})
        EXPECT_FALSE(exists(story)) << story << " goes in mission mode";
    EXPECT_EQ(count(), "13");
    EXPECT_EQ(countdown(), "01:14") << "74 seconds, as minutes and seconds";
    EXPECT_TRUE(shown("Mision/Hud"));
    w.stepSeconds(3);
    // 74 - 3 = 71 seconds, which is one minute and eleven.
    EXPECT_EQ(countdown(), "01:11");
    EXPECT_FALSE(panel());
}

TEST_F(FoodMission, OutsideMissionModeTheStationKeepsItsStory) {
    arrive(false);
    EXPECT_TRUE(cyborgs().empty());
    EXPECT_TRUE(exists("Cientifico"));
    EXPECT_TRUE(exists("Humo"));
    // Gives a HUD that came late, as the one in mission mode waits for the arrival to end, time to
    // show up wrongly.
    w.stepSeconds(8);
    EXPECT_FALSE(shown("Mision/Hud"));
}

// The extra time, asked for by each control: granted once by the ad
// manager, 20 seconds more; the second time-out offers nothing.
struct Control {
    const char* name;
    // ask presses the control and after lets it go, with one frame in between so that the press is
    // seen. A tap has nothing to let go.
    std::function<void(TestWorld&)> ask;
    std::function<void(TestWorld&)> after;
};
class FoodMissionExtraTime : public FoodMission, public ::testing::WithParamInterface<Control> {};

// Runs the mission through two time-outs. The first makes the offer and takes the request once;
// the second shows the panel without it, and a direct DameMas then must neither grant anything nor
// close the panel.
TEST_P(FoodMissionExtraTime, IsOfferedOnceAndGrantedOnce) {
    arrive();
    timeUp();
    EXPECT_TRUE(offer());
    EXPECT_TRUE(menuButton());
    EXPECT_EQ(text("Mision/Panel/Texto"), loc("wFinHari"));
    EXPECT_EQ(portrait(), "hari_no");
    EXPECT_TRUE(held());
    EXPECT_FALSE(hudControls());
    EXPECT_TRUE(traced("failure panel, extra time offered"));

    // Counted as a difference, so grants made before this point do not matter.
    const int before = grants();
    GetParam().ask(w);
    w.step();
    GetParam().after(w);
    EXPECT_EQ(grants(), before + 1) << "the ad manager grants the request";
    EXPECT_FALSE(panel());
    EXPECT_FALSE(offer());
    EXPECT_FALSE(menuButton());
    EXPECT_EQ(countdown(), "00:20");
    EXPECT_FALSE(held());
    EXPECT_TRUE(hudControls());
    // The offer is closed by the first grant, so calling again at once must add neither a grant
    // nor more time.
    mission()->DameMas();  // a second press of a button no longer shown
    EXPECT_EQ(grants(), before + 1);

    // Ten of the twenty seconds go by, which shows that the countdown runs again after the grant
    // and is not just set.
    w.stepSeconds(10);
    EXPECT_EQ(countdown(), "00:10");
    timeUp();
    EXPECT_FALSE(offer()) << "the offer is made once a mission";
    EXPECT_TRUE(menuButton());
    mission()->DameMas();
    EXPECT_EQ(grants(), before + 1);
    EXPECT_TRUE(panel());
}

const Control kControls[] = {
    {"tap", [](TestWorld& t) { t->find("GameScreens/Mision/Mas")->getComponent<eng::Button>()->press(); },
     [](TestWorld&) {}},
    {"keyboard", [](TestWorld& t) { t.press("Dialogue Yes"); }, [](TestWorld& t) { t.release("Dialogue Yes"); }},
    {"gamepad", [](TestWorld& t) { t.press("Gamepad Dialogue Yes"); },
     [](TestWorld& t) { t.release("Gamepad Dialogue Yes"); }},
};
INSTANTIATE_TEST_SUITE_P(EveryControl, FoodMissionExtraTime, ::testing::ValuesIn(kControls),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(FoodMission, KillingEveryCyborgWinsAndUnlocksTheFirstCard) {
    arrive();
    const std::vector<CyboMision*> all = cyborgs();
    // Leaves the last one alive: of 13 cyborgs, 12 die here. Writing i + 1 < size keeps the
    // unsigned arithmetic from wrapping if the list is empty.
    for (std::size_t i = 0; i + 1 < all.size(); ++i) all[i]->Muere();
    all[0]->Muere();  // a second hit on a dead one counts nothing
    EXPECT_EQ(count(), "1");
    // The card must stay locked with one cyborg left, so the unlock is tied to the last kill.
    EXPECT_EQ(SavedKeys(w.world()).get(keys::carta2unLock), 0);
    all.back()->Muere();
    // No frame is stepped after the kill, so the count, the win and the saved unlock must all be
    // done within Muere itself.
    EXPECT_EQ(count(), "0");
    EXPECT_TRUE(mission()->ganada());
    EXPECT_FALSE(shown("Mision/Hud")) << "the count goes for the congratulation";
    EXPECT_EQ(SavedKeys(w.world()).get(keys::carta2unLock), 1);
    EXPECT_EQ(w.services().audio.played("Achievement"), 1);
    GesTimeLine* cinema = GameGestor::Instance->camTrailer.get();
    // The congratulation, video 18, comes before the panel, so the order is checked as well as the
    // end.
    ASSERT_TRUE(until([&] { return cinema->viendoCine && cinema->currentVideo == 18; }, 2));
    ASSERT_TRUE(until([&] { return panel(); }, 10)) << "the congratulation's end shows the panel";
    EXPECT_EQ(portrait(), "hari_si");
    EXPECT_EQ(text("Mision/Panel/Texto"), loc("wNoFinHari"));
    EXPECT_TRUE(menuButton());
    EXPECT_FALSE(offer());
    EXPECT_TRUE(held());
    // The countdown has stopped: the time it had left never runs out.
    w.stepSeconds(80);
    EXPECT_EQ(portrait(), "hari_si");
    EXPECT_FALSE(traced("time up"));
}

TEST_F(FoodMission, AKillInTheLastSecondWins) {
    arrive();
    const std::vector<CyboMision*> all = cyborgs();
    for (std::size_t i = 0; i + 1 < all.size(); ++i) all[i]->Muere();
    // Stops with at most one second left, so the time would surely run out within the three
    // seconds stepped after the kill if winning did not halt it.
    ASSERT_TRUE(until([&] { return mission()->tiempoMatar <= 1.0f; }, 80));
    all.back()->Muere();
    w.stepSeconds(3);
    EXPECT_TRUE(mission()->ganada());
    EXPECT_FALSE(traced("time up"));
    EXPECT_FALSE(traced("failure panel"));
}

TEST_F(FoodMission, AKillAfterTheEndChangesNothing) {
    arrive();
    timeUp();
    // The loss is already decided, so the kill must not lower the count: it stays at 13.
    cyborgs().front()->Muere();
    EXPECT_EQ(count(), "13");
    EXPECT_FALSE(mission()->ganada());
}

TEST_F(FoodMission, ADeadlyFallLosesItWithoutTheOfferAndStaysOnTheStation) {
    arrive();
    GameGestor::Instance->DeadCaida();
    // Checked without a step: the fall shows the panel at once, with the menu button and no offer,
    // because extra time does not undo a fall.
    EXPECT_TRUE(panel());
    EXPECT_FALSE(offer());
    EXPECT_TRUE(menuButton());
    // Time for a delayed return to another map to show itself. The capture flag matters as well,
    // since it would change the next arrival.
    w.stepSeconds(6);
    EXPECT_EQ(w->activeScene().name(), "4StFood");
    EXPECT_FALSE(sw().capturado);
}

// The boss on its rounds sees the player at the serving hatch, runs round
// and catches him: the mission is lost, nobody is taken prisoner.
TEST_F(FoodMission, TheBossCatchLosesItWithoutTheOfferOrACapture) {
    arrive(true, 2);
    auto* boss = w->find("StBoss1/Boss")->getComponent<StateController>();
    // The player is moved only once the boss is on patrol, so that the catch comes from its rounds
    // and not from how it starts.
    ASSERT_TRUE(until([&] { return w.logged().contains("GameGestor:: StBoss1 a patrulla"); }, 10));
    // Moved through the character controller, so the controller's own position changes with the
    // object.
    KeliPlayer::Instance->gameObject().getComponent<eng::CharacterController>()->teleport({3, 1, 4});
    ASSERT_TRUE(until([&] { return boss->golpeando; }, 45)) << "the boss catches him";
    EXPECT_FALSE(shown("Mision/Hud")) << "the kill hides the countdown";
    ASSERT_TRUE(until([&] { return panel(); }, 10));
    EXPECT_FALSE(offer());
    EXPECT_TRUE(menuButton());
    EXPECT_TRUE(traced("failure panel"));
    const eng::Camera* cam = SimpleCamController::instance()->camera();
    // The kill changes the camera's lens while it plays. Both the field of view and the near plane
    // must be back by the time the panel is up.
    EXPECT_FLOAT_EQ(cam->fieldOfView, 60.0f) << "the kill's lens is put back";
    EXPECT_FLOAT_EQ(cam->nearClipPlane, 0.1f);
    // A capture would come later than the panel and load another map, so the scene, the log and
    // the flag are checked after a further ten seconds.
    w.stepSeconds(10);
    EXPECT_EQ(w->activeScene().name(), "4StFood");
    EXPECT_FALSE(w.logged().contains("nos capturan"));
    EXPECT_FALSE(sw().capturado);
}

TEST_F(FoodMission, TheTimeReadsAsMinutesAndSeconds) {
    // 74 is one minute and 14 seconds, padded to two digits on both sides. Anything below zero
    // reads as zero, so a countdown that overshoots its end by a frame shows no minus sign.
    const std::pair<float, const char*> cases[] = {{74, "01:14"}, {20, "00:20"}, {5, "00:05"}, {0, "00:00"},
                                                   {-3, "00:00"}, {600, "10:00"}};
    for (const auto& [seconds, shown] : cases) EXPECT_EQ(GesFoodMision::formatoTiempo(seconds), shown) << seconds;
}

}  // namespace
}  // namespace corvalt::test
