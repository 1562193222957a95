// The run across the project's real scenes, headless: from the loading
// scene through the menu into the sewer, the falls and catches that cost
// lives on the sewer, the base and the weapon station, the one-more-life
// window with its two answers, the game over and the way back to the menu.
// The player is dropped into the maps' shafts (teleported over the hole) and
// the interface buttons are pressed as a tap would press them; everything
// else is the levels' own wiring.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/math.h"
#include "engine/physics/character_controller.h"
#include "engine/render/components.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "game/game_gestor.h"
#include "game/ges_switch_lv.h"
#include "game/ges_time_line.h"
#include "player/control_player.h"
#include "player/salud.h"
#include "test_world.h"
#include "ui/ui_effects.h"

namespace corvalt::test {
namespace {

// Over the hole of each map's shaft: the sewer's cistern and the base's workshop.
const eng::Vec3 kSewerShaft{5.0f, 1.2f, 52.0f};
const eng::Vec3 kBaseShaft{11.5f, 1.2f, 0.0f};
// Where the base puts a captured player: its infirmary.
const eng::Vec3 kInfirmary{-13.0f, 1.0f, 0.0f};
// Where the sewer puts a caught player back.
const eng::Vec3 kSewerDead{-4.0f, 1.0f, -4.0f};
// Where the weapon station puts one: its cell.
const eng::Vec3 kCell{11.0f, 1.0f, 0.0f};

class GameRun {
public:
    GameRun() { w.services().tracer.enable("all"); }

    // Steps frames until `done` holds; false when `seconds` of game time
    // went by first.
    bool until(const std::function<bool()>& done, double seconds) {
        for (int frames = static_cast<int>(seconds * 60.0); frames > 0; --frames) {
            if (done()) return true;
            w.step();
        }
        return done();
    }
    bool reach(const std::string& scene, double seconds = 20) {
        return until([&] { return sceneName() == scene && GesSwitchLV::Instance && !switcher().cambiandoMapa(); },
                     seconds);
    }
    // A cinematic starts, then ends by its own end signal.
    bool cinematicStarts(int n, double seconds = 10) {
        return until([&] { return player() && player()->viendoCine && player()->currentVideo == n; }, seconds);
    }
    bool cinematicEnds(double seconds = 10) {
        return until([&] { return player() && !player()->viendoCine; }, seconds);
    }
    // The night (re)start has let the player go.
    bool playing(double seconds = 12) {
        return until([&] { return director() && !director()->enCinematica && !controller().playerFrozen; },
                     seconds);
    }

    // 0Carga -> 1Menu -> start -> 2StSewer, through the intro.
    void intoTheSewer() {
        ASSERT_TRUE(w.load("0Carga"));
        ASSERT_TRUE(reach("1Menu", 5));
        ASSERT_TRUE(press("MainMenu/MenuCanvas/Main/NewGameButton"));
        ASSERT_TRUE(reach("2StSewer", 5));
        ASSERT_TRUE(cinematicStarts(1));
        ASSERT_TRUE(cinematicEnds());
        ASSERT_TRUE(playing());
    }

    // Drops the player into a shaft and follows the fall to the base's
    // prisoner cinematic and its end (where the life is counted).
    void fallToTheBase(const eng::Vec3& shaft) {
        drop(shaft);
        ASSERT_TRUE(until([&] { return switcher().capturado; }, 5)) << "the fall kills";
        ASSERT_TRUE(reach("3StBase", 15));
        ASSERT_TRUE(cinematicStarts(7));
        EXPECT_EQ(loadingText(), text("welcome6"));
        ASSERT_TRUE(cinematicEnds());
    }

    void drop(const eng::Vec3& at) {
        eng::GameObject* p = w->find("ControlPlayer");
        ASSERT_NE(p, nullptr);
        p->getComponent<eng::CharacterController>()->teleport(at);
    }
    // Presses a button as a tap would; false when it is missing or not usable.
    bool press(const std::string& path) {
        eng::GameObject* o = w->find(path);
        if (!o || !o->activeInHierarchy()) return false;
        auto* b = o->getComponent<eng::Button>();
        if (!b) return false;
        b->press();
        return true;
    }
    bool shown(const std::string& path) {
        eng::GameObject* o = w->find(path);
        return o && o->activeInHierarchy();
    }

    std::string sceneName() { return w->activeScene().name(); }
    GesSwitchLV& switcher() { return *GesSwitchLV::Instance; }
    GameGestor* director() { return GameGestor::Instance; }
    GesTimeLine* player() { return director() ? director()->camTrailer.get() : nullptr; }
    ControlPlayer& controller() { return *w->find("ControlPlayer")->getComponent<ControlPlayer>(); }
    eng::Vec3 playerAt() { return w->find("ControlPlayer")->transform().position(); }
    std::string text(const std::string& key) { return w.services().localisation.text(key); }
    std::string message() { return director()->pistas->text; }
    std::string dayLine() { return director()->diaEmpezado->text; }
    std::string loadingText() { return switcher().miFrase->text; }
    bool loadingScreenUp() { return switcher().mCanvas->enabled(); }
    std::string clock() { return director()->horas.at(0)->text; }
    bool traced(const std::string& line) { return w.logged().contains("trace " + line); }

    TestWorld w;
};

TEST(RunFlow, MenuStartsTheSewerWithItsIntro) {
    GameRun r;
    ASSERT_TRUE(r.w.load("0Carga"));
    ASSERT_NE(GesSwitchLV::Instance, nullptr) << "the loading scene creates the switcher";
    ASSERT_TRUE(r.reach("1Menu", 5));
    EXPECT_EQ(r.switcher().vidasGlobal, 1);
    EXPECT_EQ(r.switcher().mapaCarga, 0);
    EXPECT_TRUE(r.until([&] { return !r.loadingScreenUp(); }, 3)) << "the loading screen clears off the menu";
    EXPECT_NEAR(r.switcher().mFade->alpha(), 0.0f, 1e-3f);

    ASSERT_TRUE(r.press("MainMenu/MenuCanvas/Main/NewGameButton"));
    ASSERT_TRUE(r.reach("2StSewer", 5));
    EXPECT_EQ(r.switcher().mapaCarga, 1);
    EXPECT_EQ(r.director()->mapaNow, 1);
    EXPECT_TRUE(r.controller().playerFrozen) << "held while the arrival runs";

    ASSERT_TRUE(r.cinematicStarts(1));
    EXPECT_EQ(r.loadingText(), r.text("welcome2"));
    EXPECT_TRUE(r.director()->enCinematica);
    EXPECT_TRUE(r.traced("cinematics: start 1 (vdIntro)"));
    EXPECT_TRUE(r.until([&] { return r.message() == r.text("cine1"); }, 3)) << "the intro's numbered line";

    ASSERT_TRUE(r.cinematicEnds()) << "the intro's own end signal ends it";
    EXPECT_EQ(r.message(), r.text("welcome2"));
    EXPECT_TRUE(r.traced("cinematics: end 1"));
    ASSERT_TRUE(r.playing()) << "the night starts";
    EXPECT_EQ(r.clock(), "22:10");
    EXPECT_FALSE(r.loadingScreenUp());

    for (const char* line : {"scenes: loaded 0Carga", "scenes: loaded 1Menu", "scenes: loaded 2StSewer"})
        EXPECT_TRUE(r.traced(line)) << line;
}

// The skip button shows a moment into the intro and ends it at once, as its
// own end signal would.
TEST(RunFlow, SkipEndsTheIntro) {
    GameRun r;
    ASSERT_TRUE(r.w.load("0Carga"));
    ASSERT_TRUE(r.reach("1Menu", 5));
    ASSERT_TRUE(r.press("MainMenu/MenuCanvas/Main/NewGameButton"));
    ASSERT_TRUE(r.reach("2StSewer", 5));
    ASSERT_TRUE(r.cinematicStarts(1));
    ASSERT_TRUE(r.until([&] { return r.shown("GameScreens/BotonSkip"); }, 3));
    ASSERT_TRUE(r.press("GameScreens/BotonSkip"));
    EXPECT_FALSE(r.player()->viendoCine);
    EXPECT_FALSE(r.shown("GameScreens/BotonSkip"));
    EXPECT_EQ(r.message(), r.text("welcome2"));
    ASSERT_TRUE(r.playing());
    EXPECT_EQ(r.w.logged().count("trace cinematics: end 1"), 1u) << "ended once, not again by its own signal";
}

// The run's lives from falls: each fall wakes the player in the base's
// infirmary (the first one too, before the commander has ever talked) and
// the prisoner cinematic's end counts the life; after the third the
// one-more window opens.
class ThreeFalls : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(r.intoTheSewer());

        ASSERT_NO_FATAL_FAILURE(r.fallToTheBase(kSewerShaft));
        EXPECT_NEAR(eng::horizontalDistance(r.playerAt(), kInfirmary), 0.0f, 0.5f) << "woken in the infirmary";
        EXPECT_EQ(r.switcher().vidasGlobal, 2);
        EXPECT_EQ(r.clock(), "23:11");
        EXPECT_EQ(r.message(), r.text("puz3Fall"));
        EXPECT_TRUE(r.traced("lives: 2 (23:11)"));
        ASSERT_TRUE(r.playing()) << "the night restarts";

        ASSERT_NO_FATAL_FAILURE(r.fallToTheBase(kBaseShaft));
        EXPECT_EQ(r.switcher().vidasGlobal, 3);
        EXPECT_EQ(r.clock(), "00:12");
        ASSERT_TRUE(r.playing());

        ASSERT_NO_FATAL_FAILURE(r.fallToTheBase(kBaseShaft));
        EXPECT_EQ(r.switcher().vidasGlobal, 4);
        EXPECT_EQ(r.clock(), "00:12") << "a fourth life keeps the third's hour";
        ASSERT_TRUE(r.until([&] { return r.shown("GameScreens/WindowAviso"); }, 2)) << "the one-more window";
    }

    // After a refusal or a spent continue: the game over at the weapon
    // station, then the way back to the menu, whose load resets the run.
    void gameOverAndBackToTheMenu() {
        ASSERT_TRUE(r.reach("6STWeapon", 15));
        EXPECT_TRUE(r.switcher().sacaGameOver);
        ASSERT_TRUE(r.cinematicStarts(14));
        EXPECT_FALSE(r.director()->gameOver) << "only once the game-over cinematic has ended";
        ASSERT_TRUE(r.cinematicEnds());
        EXPECT_TRUE(r.director()->gameOver);
        ASSERT_TRUE(r.shown("GameScreens/BotonAMenu"));

        ASSERT_TRUE(r.press("GameScreens/BotonAMenu"));
        ASSERT_TRUE(r.reach("1Menu", 10));
        EXPECT_EQ(r.switcher().vidasGlobal, 1);
        EXPECT_FALSE(r.switcher().continuado);
        EXPECT_FALSE(r.switcher().sacaGameOver);
        EXPECT_FALSE(r.switcher().capturado);
    }

    GameRun r;
};

TEST_F(ThreeFalls, RefusedContinueEndsTheRun) {
    ASSERT_TRUE(r.press("GameScreens/WindowAviso/No"));
    EXPECT_FALSE(r.shown("GameScreens/WindowAviso"));
    ASSERT_NO_FATAL_FAILURE(gameOverAndBackToTheMenu());
}

TEST_F(ThreeFalls, GrantedContinueGivesOneMoreNight) {
    ASSERT_TRUE(r.press("GameScreens/WindowAviso/Si"));
    EXPECT_FALSE(r.shown("GameScreens/WindowAviso"));
    EXPECT_TRUE(r.switcher().continuado);
    ASSERT_TRUE(r.playing()) << "the night restarts";
    EXPECT_EQ(r.sceneName(), "3StBase");

    // The life after the continue is the last: its fall ends the run.
    ASSERT_NO_FATAL_FAILURE(r.fallToTheBase(kBaseShaft));
    EXPECT_EQ(r.switcher().vidasGlobal, 5);
    EXPECT_FALSE(r.shown("GameScreens/WindowAviso")) << "no second offer";
    ASSERT_NO_FATAL_FAILURE(gameOverAndBackToTheMenu());
}

// Every arrival cinematic the base and the weapon station hold, reached from
// the menu: it starts after the arrival's wait, ends by its own end signal,
// and the night starts with its message.
TEST(RunFlow, EveryArrivalCinematicEndsByItsOwnSignal) {
    struct Case {
        const char* what;
        const char* scene;
        bool commanderSeen;
        int misionMake;
        int cinematic;
        const char* slot;
        const char* key;
        bool radioFades;  // the base's radio goes quiet after its arrival
    };
    const Case cases[] = {
        {"base, commander not met", "3StBase", false, 0, 9, "videoComander", "welcome1", false},
        {"base, commander met", "3StBase", true, 0, 3, "vdStBase", "welcome1", true},
        {"base in mission mode", "3StBase", true, 1, 17, "videoMision", "welcome1", false},
        {"weapon station, free", "6STWeapon", false, 0, 6, "vdStWeapon", "welcome5", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameRun r;
        r.w.services().prefs.setInt("MisionMake", c.misionMake);
        ASSERT_TRUE(r.w.load("0Carga"));
        ASSERT_TRUE(r.reach("1Menu", 5));
        r.switcher().vistoComander = c.commanderSeen;
        r.switcher().LanzaMapa(c.scene);
        ASSERT_TRUE(r.reach(c.scene, 5));
        ASSERT_TRUE(r.cinematicStarts(c.cinematic));
        EXPECT_TRUE(r.traced("cinematics: start " + std::to_string(c.cinematic) + " (" + c.slot + ")"));
        ASSERT_TRUE(r.cinematicEnds());
        EXPECT_EQ(r.message(), r.text(c.key));
        EXPECT_EQ(r.player()->fadingAudio(), c.radioFades);
        EXPECT_TRUE(r.playing());
    }
}

// Catches, called on the player's side as an enemy's kill calls them: the
// grab (TakeDamage) when it starts, the capture (MueroRestart) at its end.
void caught(GameRun& r) {
    Salud* salud = r.w->find("ControlPlayer")->getComponent<Salud>();
    salud->TakeDamage();
    r.w.stepSeconds(0.5);
    salud->MueroRestart();
    r.w.step();
}

TEST(RunFlow, CatchInTheSewerCountsTheLifeInPlace) {
    GameRun r;
    ASSERT_NO_FATAL_FAILURE(r.intoTheSewer());
    r.drop({4.0f, 1.0f, 4.0f});  // the chamber's far corner, out of the hunter's way
    r.w.stepSeconds(0.5);

    caught(r);
    EXPECT_EQ(r.switcher().vidasGlobal, 2);
    EXPECT_EQ(r.clock(), "23:11");
    EXPECT_EQ(r.dayLine(), r.text("msgLive") + " 23:11");
    EXPECT_NEAR(eng::horizontalDistance(r.playerAt(), kSewerDead), 0.0f, 0.3f) << "back at the sewer-death spot";

    r.w.stepSeconds(3.5);  // the capture's wait is over
    EXPECT_EQ(r.sceneName(), "2StSewer") << "no travel from the sewer";
    EXPECT_FALSE(r.switcher().capturado);
}

TEST(RunFlow, CatchInTheBaseSendsThePrisonerToTheWeaponStation) {
    GameRun r;
    ASSERT_NO_FATAL_FAILURE(r.intoTheSewer());
    r.switcher().LanzaMapa("3StBase");
    ASSERT_TRUE(r.reach("3StBase", 5));
    ASSERT_TRUE(r.cinematicStarts(9));
    ASSERT_TRUE(r.cinematicEnds());
    ASSERT_TRUE(r.playing());

    caught(r);
    ASSERT_TRUE(r.reach("6STWeapon", 10));
    ASSERT_TRUE(r.cinematicStarts(8));
    EXPECT_EQ(r.loadingText(), r.text("msgCapture"));
    EXPECT_EQ(r.switcher().vidasGlobal, 1) << "counted at the cinematic's end";
    EXPECT_NEAR(eng::horizontalDistance(r.playerAt(), kCell), 0.0f, 0.5f) << "a prisoner arrives in the cell";
    ASSERT_TRUE(r.cinematicEnds());
    EXPECT_EQ(r.switcher().vidasGlobal, 2);
    EXPECT_EQ(r.message(), r.text("msgCapture"));
    EXPECT_EQ(r.dayLine(), r.text("msgLive") + " 23:11");
    ASSERT_TRUE(r.playing());

    // On the weapon station a catch is counted in place: back in the cell.
    r.drop({0.0f, 1.0f, 12.0f});
    r.w.stepSeconds(0.5);
    caught(r);
    EXPECT_EQ(r.switcher().vidasGlobal, 3);
    EXPECT_NEAR(eng::horizontalDistance(r.playerAt(), kCell), 0.0f, 0.5f);
    r.w.stepSeconds(3.5);
    EXPECT_EQ(r.sceneName(), "6STWeapon");
}

}  // namespace
}  // namespace corvalt::test
