// The director's screens tell the truth over the real sewer, started on its
// own: after each catch counted in place the day line and the clocks read
// the hour the "lives" trace gives the new life; the one-more window stands
// alone (no message, no day line, no skip button under the question); the
// skip button goes with the cinematic it skips; the loading screen of a
// scene change does not keep the greeting of the map being left.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/scene_start.h"
#include "engine/render/components.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "game/game_gestor.h"
#include "game/ges_switch_lv.h"
#include "game/ges_time_line.h"
#include "player/control_player.h"
#include "player/salud.h"
#include "test_world.h"

namespace corvalt::test {
namespace {

class Sewer {
  public:
    Sewer() {
        w.services().tracer.enable("all");
        app::startScene(w.world(), "2StSewer");
        w.step();
    }
    bool until(const std::function<bool()>& done, double seconds) {
        for (int frames = static_cast<int>(seconds * 60.0); frames > 0; --frames) {
            if (done()) return true;
            w.step();
        }
        return done();
    }
    GameGestor& director() { return *GameGestor::Instance; }
    bool skipShown() { return director().botonSkip && director().botonSkip->activeInHierarchy(); }
    bool cinematic() { return director().camTrailer && director().camTrailer->viendoCine; }
    bool playing() {
        return !director().enCinematica &&
               !w->find("ControlPlayer")->getComponent<ControlPlayer>()->playerFrozen;
    }
    std::string dayLine() { return director().diaEmpezado->text; }
    std::string message() { return director().pistas->text; }
    std::string clock() { return director().horas.at(0)->text; }
    // The hour of the latest "lives" trace line: "trace lives: 2 (23:11)".
    std::string tracedHour() {
        std::string hour;
        for (const eng::LogLine& l : w.logged().lines())
            if (auto at = l.text.find("trace lives: "); at != std::string::npos) {
                const auto open = l.text.find('(', at);
                hour = l.text.substr(open + 1, l.text.find(')', open) - open - 1);
            }
        return hour;
    }
    void caught() {
        Salud* salud = w->find("ControlPlayer")->getComponent<Salud>();
        salud->TakeDamage();
        w.stepSeconds(0.5);
        salud->MueroRestart();
        w.step();
    }
    TestWorld w;
};

TEST(HonestScreens, TheSkipButtonGoesWithTheCinematicItSkips) {
    Sewer s;
    ASSERT_TRUE(s.until([&] { return s.cinematic(); }, 6));
    ASSERT_TRUE(s.until([&] { return s.skipShown(); }, 4)) << "shown while the intro plays";
    ASSERT_TRUE(s.until([&] { return !s.cinematic(); }, 10));
    EXPECT_FALSE(s.skipShown()) << "gone the frame the intro ends, not over the night's fade";
    ASSERT_TRUE(s.until([&] { return s.playing(); }, 10));
    EXPECT_FALSE(s.skipShown());
}

TEST(HonestScreens, EachCatchInPlaceShowsTheNewLifesHourAndTheOfferStandsAlone) {
    Sewer s;
    ASSERT_TRUE(s.until([&] { return s.playing(); }, 20));
    for (const char* hour : {"23:11", "00:12"}) {
        SCOPED_TRACE(hour);
        s.caught();
        EXPECT_EQ(s.tracedHour(), hour);
        EXPECT_EQ(s.dayLine(), s.w.services().localisation.text("msgLive") + " " + s.tracedHour());
        EXPECT_EQ(s.clock(), s.tracedHour());
        ASSERT_TRUE(s.until([&] { return s.playing(); }, 12));
    }
    s.caught();
    EXPECT_EQ(GesSwitchLV::Instance->vidasGlobal, 4);
    EXPECT_EQ(s.tracedHour(), "00:12") << "a fourth life keeps the third's hour";
    ASSERT_TRUE(s.director().windowAviso->activeInHierarchy()) << "the one-more window";
    EXPECT_EQ(s.dayLine(), "") << "no day line under the question";
    EXPECT_EQ(s.message(), "");
    EXPECT_FALSE(s.director().pistasFondo->activeInHierarchy());
    EXPECT_FALSE(s.skipShown());
}

TEST(HonestScreens, ALoadingScreenDoesNotKeepTheGreetingOfTheMapLeft) {
    Sewer s;
    ASSERT_TRUE(s.until([&] { return s.playing(); }, 20));
    GesSwitchLV& sw = *GesSwitchLV::Instance;
    ASSERT_EQ(sw.miFrase->text, s.w.services().localisation.text("welcome2"));
    sw.LanzaMapa("3StBase");
    s.w.step();
    EXPECT_TRUE(sw.mCanvas->enabled());
    EXPECT_EQ(sw.miFrase->text, "") << "the sewer's greeting is gone";
    ASSERT_TRUE(s.until([&] { return sw.miFrase->text == s.w.services().localisation.text("welcome1"); }, 6))
        << "until the base greets the player";
}

}  // namespace
}  // namespace corvalt::test
