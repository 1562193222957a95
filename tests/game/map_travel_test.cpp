// The map screen on the project's real scenes: from the base the player
// travels to the weapon station and back, each with its arrival cinematic;
// the current station closes the map; a station not built yet is refused
// on the map; a number without a station loads nothing and lets the player
// go; the story hides stations.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "game/game_gestor.h"
#include "game/ges_switch_lv.h"
#include "game/ges_time_line.h"
#include "player/control_player.h"
#include "test_world.h"

namespace corvalt::test {
namespace {

class MapTravel : public ::testing::Test {
protected:
    void SetUp() override {
        w.services().tracer.enable("all");
        ASSERT_TRUE(w.load("0Carga"));
        ASSERT_TRUE(reach("1Menu", 5));
        GesSwitchLV::Instance->vistoComander = true;
        GesSwitchLV::Instance->LanzaMapa("3StBase");
        ASSERT_TRUE(reach("3StBase", 5));
        ASSERT_TRUE(arrivalDone(3));
        ASSERT_TRUE(free());
    }
    bool until(const std::function<bool()>& done, double seconds) {
        for (int frames = static_cast<int>(seconds * 60.0); frames > 0; --frames) {
            if (done()) return true;
            w.step();
        }
        return done();
    }
    bool reach(const std::string& scene, double seconds) {
        return until([&] { return w->activeScene().name() == scene && !GesSwitchLV::Instance->cambiandoMapa(); },
                     seconds);
    }
    GesTimeLine* player() { return GameGestor::Instance->camTrailer.get(); }
    // The arrival's cinematic starts and ends, and the night lets go.
    bool arrivalDone(int cinematic) {
        return until([&] { return player()->viendoCine && player()->currentVideo == cinematic; }, 10) &&
               until([&] { return !player()->viendoCine; }, 15) &&
               until([&] { return !GameGestor::Instance->enCinematica && free(); }, 12);
    }
    ControlPlayer& controller() { return *w->find("ControlPlayer")->getComponent<ControlPlayer>(); }
    bool hudOn() { return GameGestor::Instance->CVControles->enabled(); }
    bool free() { return !controller().playerFrozen && hudOn(); }
    bool shown(const std::string& path) {
        eng::GameObject* o = w->find(path);
        return o && o->activeInHierarchy();
    }
    bool press(const std::string& station) {
        eng::GameObject* o = w->find("GameScreens/MapaPanel/" + station);
        if (!o || !o->activeInHierarchy()) return false;
        o->getComponent<eng::Button>()->press();
        return true;
    }
    void openMap() {
        GameGestor::Instance->NoMiraNoMueve();
        GameGestor::Instance->PonMapa(true);
        ASSERT_TRUE(shown("GameScreens/MapaPanel"));
    }
    std::string message() { return GameGestor::Instance->pistas->text; }
    std::string text(const std::string& key) { return w.services().localisation.text(key); }
    TestWorld w;
};

TEST_F(MapTravel, ToTheWeaponStationAndBack) {
    openMap();
    ASSERT_TRUE(press("Gaia"));
    EXPECT_FALSE(shown("GameScreens/MapaPanel"));
    EXPECT_EQ(message(), text("cinePrev"));
    EXPECT_TRUE(controller().playerFrozen) << "held for the travel message";
    EXPECT_FALSE(hudOn());
    w.stepSeconds(1.5);
    EXPECT_EQ(w->activeScene().name(), "3StBase") << "the load waits two seconds";
    ASSERT_TRUE(reach("6STWeapon", 5));
    EXPECT_FALSE(GesSwitchLV::Instance->capturado) << "a travel arrives as a free player";
    ASSERT_TRUE(arrivalDone(6));

    EXPECT_EQ(GameGestor::Instance->mapaNow, 6);
    openMap();
    ASSERT_TRUE(press("Base"));
    ASSERT_TRUE(reach("3StBase", 5));
    ASSERT_TRUE(arrivalDone(3));
    EXPECT_TRUE(w.logged().contains("trace travel: to 6STWeapon"));
    EXPECT_TRUE(w.logged().contains("trace travel: to 3StBase"));
}

TEST_F(MapTravel, TheCurrentStationClosesTheMap) {
    openMap();
    ASSERT_TRUE(press("Base"));
    EXPECT_FALSE(shown("GameScreens/MapaPanel"));
    EXPECT_TRUE(free());
    w.stepSeconds(3);
    EXPECT_FALSE(GesSwitchLV::Instance->cambiandoMapa());
    EXPECT_FALSE(w.logged().contains("trace travel: to "));
}

// The energy station is not built in this game yet: refused on the map
// with a message, and the player is never held.
TEST_F(MapTravel, AStationNotBuiltIsRefusedOnTheMap) {
    ASSERT_FALSE(w->hasScene("5StEnergy")) << "once it is built, this case needs another missing station";
    openMap();
    ASSERT_TRUE(press("Terminus"));
    EXPECT_FALSE(shown("GameScreens/MapaPanel"));
    EXPECT_EQ(message(), text("mapNotBuilt"));
    EXPECT_TRUE(free());
    w.stepSeconds(3);
    EXPECT_FALSE(GesSwitchLV::Instance->cambiandoMapa());
    EXPECT_EQ(w->activeScene().name(), "3StBase");
}

// Numbers without a station run the travel message, load nothing and give
// the player back (the message alone would leave him held without a HUD).
TEST_F(MapTravel, ANumberWithoutAStationLetsThePlayerGo) {
    for (int nivel : {7, 1, 2}) {
        openMap();
        GameGestor::Instance->QueMapa(nivel);
        EXPECT_EQ(message(), text("cinePrev")) << nivel;
        EXPECT_TRUE(controller().playerFrozen) << nivel;
        w.stepSeconds(2.2);
        EXPECT_TRUE(free()) << nivel;
        EXPECT_FALSE(GesSwitchLV::Instance->cambiandoMapa()) << nivel;
        EXPECT_EQ(w->activeScene().name(), "3StBase");
    }
}

// The gamepad's cross picks the stations: the energy station is refused, the
// weapon station travels; a station the story hid is not picked.
TEST_F(MapTravel, AGamepadPicksAStation) {
    openMap();
    w.press("Gamepad Map Energy");
    w.step();
    w.release("Gamepad Map Energy");
    EXPECT_EQ(message(), text("mapNotBuilt"));
    EXPECT_FALSE(shown("GameScreens/MapaPanel"));

    GesSwitchLV::Instance->kernPeste = true;
    openMap();
    w.press("Gamepad Map Weapon");
    w.step();
    w.release("Gamepad Map Weapon");
    w.step();
    EXPECT_TRUE(shown("GameScreens/MapaPanel")) << "Gaia is hidden";
    GesSwitchLV::Instance->kernPeste = false;
    GesSwitchLV::Instance->NuevoFinal = true;
    GameGestor::Instance->PonMapa(true);
    w.press("Gamepad Map Weapon");
    w.step();
    EXPECT_EQ(message(), text("cinePrev"));
    ASSERT_TRUE(reach("6STWeapon", 5));
}

TEST_F(MapTravel, TheStoryHidesStations) {
    GesSwitchLV::Instance->kernPeste = true;
    openMap();
    for (const char* b : {"Rossen", "Terminus", "Gaia", "Atlantis"})
        EXPECT_FALSE(shown(std::string("GameScreens/MapaPanel/") + b)) << b;
    EXPECT_TRUE(shown("GameScreens/MapaPanel/Base")) << "the base is always on the map";
    GesSwitchLV::Instance->NuevoFinal = true;
    GameGestor::Instance->PonMapa(true);
    EXPECT_TRUE(shown("GameScreens/MapaPanel/Gaia"));
    EXPECT_FALSE(shown("GameScreens/MapaPanel/Rossen"));
}

}  // namespace
}  // namespace corvalt::test
