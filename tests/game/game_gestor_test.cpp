// The game director: messages and their clear timer, lives as clock times,
// the one-more offer and the game over, music switching, cinematic mode,
// the deaths that are not catches and the boss bookkeeping.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "cinematics/simple_cam_controller.h"
#include "engine/anim/timeline.h"
#include "engine/audio/audio.h"
#include "engine/core/trace.h"
#include "engine/render/components.h"
#include "engine/render/render_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "enemies/gestor_ia.h"
#include "game/game_gestor.h"
#include "services/ads_gestion.h"
#include "game/ges_switch_lv.h"
#include "game/ges_time_line.h"
#include "game/saved_keys.h"
#include "interaction/kel_core.h"
#include "player/salud.h"
#include "test_world.h"
#include "ui/ui_effects.h"

namespace corvalt::test {
namespace {

// A playing map reduced to what the director touches: the HUD canvas with
// its named controls, the message and day lines, the black fade, two clock
// faces, the end-screen buttons, the camera director, the cinematic player
// (no slots: it only records what it was asked to play), the level switcher,
// and scenes built in code for every travel target, so a travel is seen by
// the name that was loaded.
class DirectorScene {
public:
    // Builds the whole scene before the first frame runs. The difficulty is stored before the
    // director exists because the fog it starts with depends on that key, and the references are
    // assigned before the closing step so that start-up work in that frame finds them.
    explicit DirectorScene(int map = 3, int dificil = 0) {
        w->services().trace = &w.services().tracer;
        // countLogged searches the log for trace lines, so tracing has to be on before anything
        // worth counting happens.
        w.services().tracer.enable("all");
        SavedKeys(w.world()).set(keys::Dificil, dificil);
        for (const char* scene : {"1Menu", "3StBase", "6STWeapon"})
            w->addSceneBuilder(scene, [this, scene](eng::World&, eng::Scene&) { loaded.push_back(scene); });

        // The switcher carries the state of the run: the life count, the used continue, the
        // capture flag and the defeated bosses. Tests read those from here, because a director can
        // be replaced while the run goes on.
        sw = &w.make("GesSwitchLV").addComponent<GesSwitchLV>();

        eng::GameObject& hud = w.make("HUD");
        hudCanvas = &hud.addComponent<eng::Canvas>();
        // These controls are not handed to the director below. It finds them itself, so renaming
        // one here breaks that link, which the lifecycle test checks for "Menu" and "DameRata".
        for (const char* name : {"Crouch", "InteractHint", "Menu", "DropHint", "Exit", "Videos", "DameRata"})
            controls[name] = &w.make(name, &hud);
        controls["DameRata"]->setActive(false);  // as the HUD starts it
        eng::GameObject& black = w.make("FadeBackBlack", &hud);
        fadeImage = &black.addComponent<eng::Image>();
        black.addComponent<eng::CanvasGroup>().alpha = 0.0f;
        fade = &black.addComponent<UIEffects>();
        back = &w.make("PistasFondo", &hud);
        back->setActive(false);
        message = &w.make("Pistas", &hud).addComponent<eng::Text>();
        dayLine = &w.make("DiaEmpezado", &hud).addComponent<eng::Text>();
        window = &w.make("WindowAviso", &hud);
        window->setActive(false);
        skip = &w.make("BotonSkip", &hud);
        skip->setActive(false);
        toMenu = &w.make("BotonAMenu", &hud);
        toMenu->setActive(false);
        clockA = &w.make("ClockA").addComponent<eng::TextMesh>();
        clockB = &w.make("ClockB").addComponent<eng::TextMesh>();

        eng::GameObject& camObject = w.make("MainCamera");
        camObject.addComponent<eng::Camera>();
        cam = &camObject.addComponent<SimpleCamController>();
        pickup = &w.make("PickupCamera").addComponent<eng::Camera>();
        timeline = &w.make("Cinematics").addComponent<GesTimeLine>();
        // Just these two cinematics get a timeline to play; for others, such as 3 in the skip
        // test, the tests look at currentVideo and viendoCine.
        timeline->vdStBase = &slot("VdStBase");
        timeline->vsGameOver = &slot("VsGameOver");

        player = &w.make("ControlPlayer");
        salud = &player->addComponent<Salud>();

        eng::GameObject& d = w.make("GameGestor");
        director = &d.addComponent<GameGestor>();
        // Many operations branch on this number: 6 plays the game over in place, 7 hides the video
        // button, 4 and 8 have their own falls and boss cards.
        director->mapaNow = map;
        // This is also the clip the music tests expect once the chase music ends or the game over
        // begins.
        director->idGamePlay = "SionSt";
        director->CVControles = hudCanvas;
        director->FadeBackBlack = fade;
        director->pistas = message;
        director->pistasFondo = back;
        director->diaEmpezado = dayLine;
        director->windowAviso = window;
        director->botonSkip = skip;
        director->botonAMenu = toMenu;
        director->horas = {clockA, clockB};
        director->miCamara = cam;
        director->pickupCamera = pickup;
        director->camTrailer = timeline;
        director->elPlayer = player;
        eng::GameObject& ads = w.make("Ads", &d);
        ads.addComponent<AdsGestion>();
        director->misAds = &ads;
        w.step();
    }

    // A ten-second cinematic without an end signal: it runs until skipped.
    eng::TimelineDirector& slot(const std::string& name) {
        auto& played = w.make(name).addComponent<eng::TimelineDirector>();
        // The timeline must stay idle until the cinematic player asks for it, or it would be
        // running from the first frame.
        played.playOnAwake = false;
        played.timeline = std::make_shared<eng::Timeline>();
        played.timeline->duration = 10.0f;
        return played;
    }
    // at() throws on a name missing from the list in the constructor, so a misspelt control fails
    // the test instead of yielding a null pointer.
    eng::GameObject* control(const std::string& name) { return controls.at(name); }
    bool shown(const char* name) { return control(name)->activeSelf(); }
    // Counts the log lines that contain the text, from the start of the scene. A fragment matches
    // longer lines too, so callers include enough of the line to tell neighbours apart.
    int countLogged(const std::string& text) {
        int n = 0;
        for (const eng::LogLine& line : w.logged().lines())
            if (line.text.find(text) != std::string::npos) ++n;
        return n;
    }
    // Expected messages are looked up by key, so the tests do not depend on the wording of the
    // texts.
    std::string text(const std::string& key) { return w.services().localisation.text(key); }
    // Three captures: the third life gone, the one-more window open.
    void loseThreeLives() {
        // A run starts with the count at 1, so three calls bring it to 4, the value at which the
        // offer opens.
        for (int i = 0; i < 3; ++i) director->CalculaVidas();
    }

    // The world owns the objects behind the raw pointers below, which dangle once their object is
    // destroyed. The scene builders capture this, so the fixture must not be copied or moved after
    // construction.
    TestWorld w;
    std::vector<std::string> loaded;
    std::map<std::string, eng::GameObject*> controls;
    GesSwitchLV* sw = nullptr;
    eng::Canvas* hudCanvas = nullptr;
    eng::Image* fadeImage = nullptr;
    UIEffects* fade = nullptr;
    eng::GameObject* back = nullptr;
    eng::Text* message = nullptr;
    eng::Text* dayLine = nullptr;
    eng::GameObject* window = nullptr;
    eng::GameObject* skip = nullptr;
    eng::GameObject* toMenu = nullptr;
    eng::TextMesh* clockA = nullptr;
    eng::TextMesh* clockB = nullptr;
    SimpleCamController* cam = nullptr;
    eng::Camera* pickup = nullptr;
    GesTimeLine* timeline = nullptr;
    eng::GameObject* player = nullptr;
    Salud* salud = nullptr;
    GameGestor* director = nullptr;
};

// ---- lives -------------------------------------------------------------------

TEST(GameGestorLives, EachCaptureAdvancesTheClockUntilTheOneMoreWindowOpens) {
    DirectorScene s;
    struct Row {
        int count;
        const char* hour;
        bool windowOpen;
    };
    // The rows share one scene and build on each other, so their order matters: the count goes 1,
    // 2, 3, 4. The hour stands still on the last one because the night has no fourth hour.
    const Row rows[] = {{2, "23:11", false}, {3, "00:12", false}, {4, "00:12", true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.count);
        s.director->activaSkipe();  // the arrival cinematic that counts the life showed its skip button
        // The skip button appears a little over 2 seconds after it is requested, so 2.5 is enough
        // to see it.
        s.w.stepSeconds(2.5);
        ASSERT_TRUE(s.skip->activeSelf());
        s.director->CalculaVidas();
        EXPECT_EQ(s.sw->vidasGlobal, row.count);
        EXPECT_EQ(s.director->queHora, row.hour);
        EXPECT_EQ(s.clockA->text, row.hour);
        EXPECT_EQ(s.clockB->text, row.hour);
        EXPECT_EQ(s.window->activeSelf(), row.windowOpen);
        if (row.windowOpen) {
            EXPECT_FALSE(s.skip->activeSelf()) << "nothing left to skip over the window";
        }
        // The night restarts on every life but the one that opens the offer.
        EXPECT_EQ(s.director->isSequenceRunning("StartParty"), !row.windowOpen);
        // Counts 3 and 4 share the hour "00:12"; having the count in the searched text keeps their
        // lines apart.
        EXPECT_EQ(s.countLogged("trace lives: " + std::to_string(row.count) + " (" + row.hour + ")"), 1);
        s.w.stepSeconds(7.0);  // the night has started again
    }
    // Even the fourth count loads no scene: the run waits for the player's answer to the offer.
    EXPECT_TRUE(s.loaded.empty());
}

TEST(GameGestorLives, TheHourTableKnowsThreeLives) {
    EXPECT_EQ(GameGestor::horaDeVida(1), "22:10");
    EXPECT_EQ(GameGestor::horaDeVida(2), "23:11");
    EXPECT_EQ(GameGestor::horaDeVida(3), "00:12");
    // Outside 1 to 3 the table returns an empty string. The director must therefore not copy the
    // result blindly on the fourth life, when it still has to show "00:12".
    EXPECT_EQ(GameGestor::horaDeVida(4), "");
    EXPECT_EQ(GameGestor::horaDeVida(0), "");
}

// A director created after the third life (the prisoner's arrival in
// another scene) still shows "00:12" when the fourth is counted.
TEST(GameGestorLives, ADirectorOfALaterSceneKeepsTheRunsLastHour) {
    struct Row {
        int countBefore;
        const char* hourAfter;
    };
    for (const Row row : {Row{1, "23:11"}, Row{3, "00:12"}, Row{4, "00:12"}}) {
        SCOPED_TRACE(row.countBefore);
        DirectorScene s;
        // The count lives on the switcher and survives the director. With 3 stored, the new
        // director counts to 4, gets nothing from the hour table and must still end on the hour of
        // life 3.
        s.sw->vidasGlobal = row.countBefore;
        // The old director has to be gone before a new one is made, since a second director
        // destroys its own object while the first is alive. The destruction takes effect in the
        // step, which the assertion on Instance confirms.
        s.w->destroy(s.director->gameObject());
        s.w.step();
        ASSERT_EQ(GameGestor::Instance, nullptr);
        // This director gets none of the references wired in the fixture, so counting a life must
        // also work without clocks, window or fade.
        GameGestor& fresh = s.w.make("FreshDirector").addComponent<GameGestor>();
        s.w.step();
        fresh.CalculaVidas();
        EXPECT_EQ(fresh.queHora, row.hourAfter);
    }
}

TEST(GameGestorLives, TheNightStartClearsTheBlackAndGivesThePlayerHisLayerBack) {
    DirectorScene s;
    // The layer and the black screen are set to the wrong values first, so that the night start
    // visibly has something to restore.
    s.player->setLayer(0);
    s.fade->TotalBlack();
    s.director->CalculaVidas();
    // The checks bracket the moments of the sequence: still black at 4.4 seconds, clearing by 4.6,
    // the layer back by 5.1 and fully clear by 7.1.
    s.w.stepSeconds(4.4);
    EXPECT_FLOAT_EQ(s.fade->alpha(), 1.0f);
    EXPECT_EQ(s.player->layer(), 0);
    s.w.stepSeconds(0.2);  // the clear fade has begun and the interface is back
    EXPECT_LT(s.fade->alpha(), 1.0f);
    EXPECT_TRUE(s.hudCanvas->enabled());
    s.w.stepSeconds(0.5);
    EXPECT_EQ(s.player->layer(), GameGestor::kPlayerLayer);
    s.w.stepSeconds(2.0);
    EXPECT_FLOAT_EQ(s.fade->alpha(), 0.0f);
}

TEST(GameGestorLives, TheCapturedLifeShowsItsHourInTheDayLine) {
    DirectorScene s;
    s.sw->vidasGlobal = 2;
    // Showing the captured life reads the count and must not advance it: life 2 gives "23:11" and
    // the count is still 2 afterwards.
    s.director->CapturHerido(true);
    EXPECT_EQ(s.director->queHora, "23:11");
    EXPECT_EQ(s.message->text, s.text("msgCapture"));
    EXPECT_EQ(s.dayLine->text, s.text("msgLive") + " 23:11");
    EXPECT_EQ(s.sw->vidasGlobal, 2);
    // A message and its day line last between 8.1 and 8.3 seconds, so this wait ends just after
    // the clear.
    s.w.stepSeconds(8.3);
    EXPECT_EQ(s.dayLine->text, "");
}

// ---- the continue and the game over ------------------------------------------------

// What follows a capture after a used continue, and a refused offer, by map:
// the game over plays at once on the weapon map, elsewhere the player is
// taken there first (its arrival runs the game over).
TEST(GameGestorContinue, AnAcceptedContinueGivesOneMoreLifeThenTheRunEnds) {
    struct Row {
        int map;
        bool overInPlace;
    };
    for (const Row row : {Row{6, true}, Row{3, false}}) {
        SCOPED_TRACE(row.map);
        DirectorScene s(row.map);
        s.loseThreeLives();
        // Time is stopped here as it would be behind an open window. Accepting must set the scale
        // back to 1, or the restarted night could not advance in scaled time.
        s.w->setTimeScale(0.0f);
        s.director->SiQuiereVideo();
        EXPECT_TRUE(s.sw->continuado);
        EXPECT_FALSE(s.window->activeSelf());
        EXPECT_FLOAT_EQ(s.w->time().timeScale, 1.0f);
        EXPECT_TRUE(s.director->isSequenceRunning("StartParty"));

        // This is the fifth count. The continue is already used, so no second offer opens and the
        // run goes to the game over, with the hour still that of life 3.
        s.director->CalculaVidas();
        EXPECT_EQ(s.sw->vidasGlobal, 5);
        EXPECT_EQ(s.director->queHora, "00:12");
        EXPECT_FALSE(s.window->activeSelf());
        EXPECT_TRUE(s.sw->sacaGameOver);
        // Exactly one of the two must happen: the game over cinematic plays on this map, or a map
        // change is under way and the cinematic is left to the arrival.
        EXPECT_EQ(s.timeline->currentVideo == GameGestor::kGameOverCinematic, row.overInPlace);
        EXPECT_EQ(s.sw->cambiandoMapa(), !row.overInPlace);
        s.w.stepSeconds(1.2);
        EXPECT_EQ(s.loaded, row.overInPlace ? std::vector<std::string>{} : std::vector<std::string>{"6STWeapon"});
    }
}

TEST(GameGestorContinue, DecliningTheOfferEndsTheRun) {
    struct Row {
        int map;
        bool overInPlace;
    };
    for (const Row row : {Row{6, true}, Row{1, false}}) {
        SCOPED_TRACE(row.map);
        DirectorScene s(row.map);
        s.loseThreeLives();
        ASSERT_TRUE(s.window->activeSelf());
        s.director->NoQuiereVideo();
        EXPECT_FALSE(s.window->activeSelf());
        EXPECT_TRUE(s.sw->sacaGameOver);
        // Refusing ends the run without marking the continue as used; that flag belongs to the
        // accepted offer.
        EXPECT_FALSE(s.sw->continuado);
        EXPECT_EQ(s.timeline->currentVideo == GameGestor::kGameOverCinematic, row.overInPlace);
        s.w.stepSeconds(1.2);
        EXPECT_EQ(s.loaded, row.overInPlace ? std::vector<std::string>{} : std::vector<std::string>{"6STWeapon"});
    }
}

TEST(GameGestorContinue, TheGameOverWithoutItsBossStillPlaysAndEndsOnTheMenuButton) {
    DirectorScene s(6);
    // The skip button and a message are put up first, so the game over has something to clear
    // away. No boss is assigned in the fixture, and the sequence must cope with that.
    s.skip->setActive(true);
    s.director->SacaTexto("welcome2");
    s.director->GameOver();
    EXPECT_FALSE(s.skip->activeSelf());
    EXPECT_EQ(s.message->text, "");
    EXPECT_TRUE(s.director->enCinematica);
    EXPECT_FALSE(s.hudCanvas->enabled());
    EXPECT_EQ(s.w.services().audio.playlistClip(), "SionSt");
    EXPECT_EQ(s.timeline->currentVideo, GameGestor::kGameOverCinematic);
    // The end is not reported when the cinematic starts but once FinalProvisional has run, which
    // also brings up the menu button.
    EXPECT_FALSE(s.director->Devuelfin());

    s.director->FinalProvisional();
    EXPECT_TRUE(s.director->Devuelfin());
    EXPECT_TRUE(s.toMenu->activeSelf());
    s.director->VeteNoJuega();
    s.w.stepSeconds(1.2);
    EXPECT_EQ(s.loaded, std::vector<std::string>{"1Menu"});
}

// ---- messages ----------------------------------------------------------------------

TEST(GameGestorMessages, ASecondMessageGetsTheFullTimeAndTheMenuButtonWaits) {
    DirectorScene s;
    s.director->SacaTexto("welcome1");
    EXPECT_EQ(s.message->text, s.text("welcome1"));
    EXPECT_TRUE(s.back->activeSelf());
    EXPECT_FALSE(s.shown("Menu"));
    s.w.stepSeconds(5.0);
    s.director->SacaTexto("welcome2");
    EXPECT_EQ(s.message->text, s.text("welcome2"));
    // That is 13.1 seconds after the first message, whose own timer would have ended around 8.2.
    // The text still stands because the second message restarted the timer; 0.2 seconds later it
    // goes, and the buttons return with it.
    s.w.stepSeconds(8.1);  // well past the first message's end
    EXPECT_EQ(s.message->text, s.text("welcome2"));
    EXPECT_TRUE(s.back->activeSelf());
    EXPECT_FALSE(s.shown("Menu"));
    s.w.stepSeconds(0.2);
    EXPECT_EQ(s.message->text, "");
    EXPECT_FALSE(s.back->activeSelf());
    EXPECT_TRUE(s.shown("Menu"));
    EXPECT_TRUE(s.shown("Videos"));
    EXPECT_EQ(s.countLogged("trace messages: welcome2 \"" + s.text("welcome2") + "\""), 1);
}

TEST(GameGestorMessages, EachKindOfMessageWritesItsLineAndItsTrace) {
    DirectorScene s;
    s.director->SacaTextoLimpio("1234");
    EXPECT_EQ(s.message->text, "1234");
    // Text passed in directly has no localisation key, so the trace shows "-" in its place.
    EXPECT_EQ(s.countLogged("trace messages: - \"1234\""), 1);

    s.director->SacaTxTCaptura("puz3Fall");
    EXPECT_EQ(s.message->text, s.text("puz3Fall"));
    EXPECT_EQ(s.dayLine->text, s.text("msgLive") + " -> 22:15");
    EXPECT_EQ(s.countLogged("trace messages: puz3Fall \""), 1);

    s.director->LimpiaPistas();
    EXPECT_EQ(s.message->text, "");
    EXPECT_EQ(s.dayLine->text, "");
    EXPECT_FALSE(s.back->activeSelf());
    // Clearing by hand must also stop the pending timer, or it could run out during a later
    // message and cut it short.
    EXPECT_FALSE(s.director->isSequenceRunning("QuitaTexto"));
}

// On map 7 the video button never comes back, neither after a message nor
// after the hint-video window; on any other map both bring it back.
TEST(GameGestorMessages, TheVideoButtonStaysHiddenOnTheClockBossMap) {
    for (const int map : {7, 3}) {
        SCOPED_TRACE(map);
        DirectorScene s(map);
        EXPECT_EQ(s.shown("Videos"), map != 7);
        s.director->SacaTexto("welcome1");
        EXPECT_FALSE(s.shown("Videos"));
        s.w.stepSeconds(8.3);
        EXPECT_EQ(s.shown("Videos"), map != 7);
        // The button is hidden by hand so that closing the window has to be what brings it back,
        // not the message that ended before.
        s.control("Videos")->setActive(false);
        s.director->ActivaVntVideo();
        s.director->QuitaVideos();
        EXPECT_EQ(s.shown("Videos"), map != 7);
    }
}

// ---- music ------------------------------------------------------------------------------

TEST(GameGestorMusic, RepeatedCallsSwitchThePlaylistOnce) {
    DirectorScene s;
    eng::RecordingAudio& audio = s.w.services().audio;
    // Counts the switches to one clip over the whole recording, so a second call that restarted
    // the same playlist would raise the number to 2.
    auto changes = [&audio](const std::string& clip) {
        int n = 0;
        for (const eng::AudioEvent& e : audio.events())
            if (e.kind == eng::AudioEvent::Kind::PlaylistChange && e.name == clip) ++n;
        return n;
    };
    s.director->CambioAudio(true);
    s.director->CambioAudio(true);
    EXPECT_EQ(changes("Persecucion"), 1);
    EXPECT_FALSE(s.director->suenaGamePlay);
    s.director->CambioAudio(false);
    s.director->CambioAudio(false);
    EXPECT_EQ(changes("SionSt"), 1);
    EXPECT_EQ(audio.playlistClip(), "SionSt");
    EXPECT_TRUE(s.director->suenaGamePlay);
}

// ---- cinematic mode -------------------------------------------------------------------------

TEST(GameGestorCinema, EnteringAndLeavingTogglesTheInterfaceTheLookAndTheFog) {
    // Fog is on above difficulty 2, so 3 starts with it and 1 without. The second case proves that
    // leaving the mode restores the starting state instead of simply turning fog on.
    for (const int dificil : {3, 1}) {
        SCOPED_TRACE(dificil);
        DirectorScene s(3, dificil);
        eng::RenderSettings& render = s.w->system<eng::RenderSystem>()->settings();
        const bool fogAtStart = dificil > 2;
        EXPECT_EQ(render.fog, fogAtStart);
        // Both are switched on first, since the checks below would pass for the wrong reason if
        // they were already off.
        s.cam->canLook = true;
        s.skip->setActive(true);

        s.director->prevCinematica();
        EXPECT_TRUE(s.director->enCinematica);
        EXPECT_FALSE(s.hudCanvas->enabled());
        EXPECT_FALSE(s.pickup->enabled());
        EXPECT_FALSE(s.cam->canLook);
        EXPECT_EQ(render.fog, false);

        s.director->ComunFin();
        EXPECT_FALSE(s.director->enCinematica);
        EXPECT_TRUE(s.hudCanvas->enabled());
        EXPECT_TRUE(s.pickup->enabled());
        EXPECT_TRUE(s.cam->canLook);
        EXPECT_FALSE(s.skip->activeSelf());
        EXPECT_TRUE(s.shown("Menu"));
        EXPECT_EQ(render.fog, fogAtStart);
    }
}

TEST(GameGestorCinema, TheSkipButtonComesAfterItsDelayAndEndsTheCinematic) {
    DirectorScene s;
    s.director->CineEscena(3);
    EXPECT_TRUE(s.director->enCinematica);
    EXPECT_EQ(s.timeline->currentVideo, 3);
    EXPECT_TRUE(s.timeline->viendoCine);
    // The delay runs from this call, not from the start of the cinematic: the button is still
    // hidden at 2.0 seconds and shown at 2.2.
    s.director->activaSkipe();
    s.w.stepSeconds(2.0);
    EXPECT_FALSE(s.skip->activeSelf());
    s.w.stepSeconds(0.2);
    EXPECT_TRUE(s.skip->activeSelf());
    s.director->SaltarCinema();
    EXPECT_FALSE(s.skip->activeSelf());
    EXPECT_FALSE(s.timeline->viendoCine);
}

TEST(GameGestorCinema, WithoutACinematicPlayerTheModeIsLeftAtOnce) {
    DirectorScene s;
    // With no player there is no cinematic whose end could restore the interface, so CineEscena
    // must leave the mode within the same call. No step runs before the checks.
    s.director->camTrailer = nullptr;
    s.director->CineEscena(1);
    EXPECT_FALSE(s.director->enCinematica);
    EXPECT_TRUE(s.hudCanvas->enabled());
}

TEST(GameGestorCinema, AShortCutsceneWaitsForTheAIManagersLeave) {
    for (const bool allowed : {true, false}) {
        SCOPED_TRACE(allowed);
        DirectorScene s;
        // This flag on the AI manager decides whether the cutscene may take over. When it is
        // false, the start leaves the HUD and the camera look alone, and the matching end must
        // still be harmless.
        s.w.make("GestorIA").addComponent<GestorIA>().mePuedoEsconde = allowed;
        s.cam->canLook = true;
        s.director->IniciCutScn();
        EXPECT_EQ(s.hudCanvas->enabled(), !allowed);
        EXPECT_EQ(s.cam->canLook, !allowed);
        s.director->FinCutScene();
        EXPECT_TRUE(s.hudCanvas->enabled());
        EXPECT_TRUE(s.cam->canLook);
    }
}

// ---- deaths that are not catches ---------------------------------------------------------------

// Each death takes the captured player to the base after its own delay.
TEST(GameGestorDeaths, EachDeathTravelsToTheBaseAtItsTime) {
    // start is a pointer to a member function, so one loop can run the three deaths; cue names the
    // sound that must have played exactly once before the travel.
    struct Row {
        const char* name;
        void (GameGestor::*start)();
        double travelAt;
        const char* cue;
    };
    const Row rows[] = {
        {"fall", &GameGestor::DeadCaida, 3.4, "huesos"},
        {"gas", &GameGestor::Toxicando, 4.8, "huesos"},
        {"sleep", &GameGestor::SleepMe, 0.6, "Latidos"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        DirectorScene s(3);
        (s.director->*row.start)();
        // The travel must begin within a tenth of a second around travelAt. A fall, for instance,
        // is still in place at 3.35 seconds and changing maps at 3.45.
        s.w.stepSeconds(row.travelAt - 0.05);
        EXPECT_TRUE(s.sw->capturado);
        EXPECT_FALSE(s.sw->cambiandoMapa());
        EXPECT_EQ(s.w.services().audio.played(row.cue), 1);
        s.w.stepSeconds(0.1);
        EXPECT_TRUE(s.sw->cambiandoMapa());
        EXPECT_GT(s.fade->alpha(), 0.75f);  // going black, if not black yet
        s.w.stepSeconds(1.1);
        EXPECT_EQ(s.loaded, std::vector<std::string>{"3StBase"});
        EXPECT_EQ(s.sw->vidasGlobal, 1);  // the base's arrival counts the life
    }
}

TEST(GameGestorDeaths, TheGasTintsTheFadeGreenThenBlack) {
    DirectorScene s;
    // In the colour, x is red and y is green. The fade is green from the call itself and has lost
    // the green by 3.9 seconds, before the gas death travels at about 4.8.
    s.director->Toxicando();
    EXPECT_FLOAT_EQ(s.fadeImage->color.y, 1.0f);
    EXPECT_FLOAT_EQ(s.fadeImage->color.x, 0.0f);
    s.w.stepSeconds(3.9);
    EXPECT_FLOAT_EQ(s.fadeImage->color.y, 0.0f);
}

TEST(GameGestorDeaths, AFallOnTheWaterMapCountsTheLifeInPlace) {
    DirectorScene s(8);
    eng::GameObject& spawn = s.w.make("PuntoIni");
    spawn.transform().setPosition({5, 1, 5});
    KelCore& core = s.w.make("KelCore").addComponent<KelCore>();
    // The fall puts the player back at this point, so its position differs from the player's own
    // in order to make the move visible.
    core.puntoIni = &spawn;
    core.player = s.player;
    s.cam->playCaid = true;
    s.director->DeadCaida();
    // The life is counted within the call, from 1 to 2, and the player is not marked as captured
    // because there is no arrival at the base to count it.
    EXPECT_EQ(s.sw->vidasGlobal, 2);
    EXPECT_FALSE(s.sw->capturado);
    s.w.stepSeconds(1.1);
    EXPECT_FALSE(s.cam->playCaid);
    EXPECT_FLOAT_EQ(s.player->transform().position().x, 5.0f);
    s.w.stepSeconds(2.0);
    EXPECT_FALSE(s.sw->cambiandoMapa());
    EXPECT_TRUE(s.loaded.empty());
}

TEST(GameGestorDeaths, AFallInTheFoodMissionEndsTheMissionOnly) {
    DirectorScene s(4);
    s.sw->doMision = true;
    s.director->DeadCaida();
    // Five seconds is well past the 3.4 at which an ordinary fall leaves for the base, so a travel
    // would have shown by now.
    s.w.stepSeconds(5.0);
    EXPECT_FALSE(s.sw->capturado);
    EXPECT_FALSE(s.sw->cambiandoMapa());
    EXPECT_TRUE(s.loaded.empty());
}

TEST(GameGestorDeaths, TheRobotBumpGivesControlBackAfterItsLooks) {
    DirectorScene s;
    eng::GameObject& robot = s.w.make("Robot");
    robot.transform().setPosition({0, 1, 4});
    // The flag and the camera look are set by hand as a bump would find them. Control comes back
    // between 0.85 and 0.95 seconds after the call.
    s.salud->chocado = true;
    s.cam->canLook = true;
    s.director->ChocaRobot(&robot);
    EXPECT_EQ(s.w.services().audio.played("chocque"), 1);
    s.w.stepSeconds(0.85);
    EXPECT_TRUE(s.salud->chocado);
    s.w.stepSeconds(0.1);
    EXPECT_FALSE(s.salud->chocado);
    EXPECT_TRUE(s.cam->canLook);
    EXPECT_TRUE(s.hudCanvas->enabled());
}

// ---- boss bookkeeping ------------------------------------------------------------------------------

TEST(GameGestorBosses, TheMissionLevelIsOnlyEverRaised) {
    struct Row {
        int stored;
        int nivel;
        int expected;
    };
    for (const Row row : {Row{0, 2, 2}, Row{3, 2, 3}, Row{2, 3, 3}, Row{5, 3, 5}}) {
        // Packs both numbers into one label for a failure message: stored 3 with level 2 reads as
        // 32.
        SCOPED_TRACE(row.stored * 10 + row.nivel);
        DirectorScene s;
        SavedKeys saved(s.w.world());
        saved.set(keys::LevelDone, row.stored);
        s.director->SubeMision(row.nivel);
        EXPECT_EQ(saved.get(keys::LevelDone), row.expected);
    }
}

TEST(GameGestorBosses, BossDefeatsAreRecordedOnTheRun) {
    DirectorScene s;
    SavedKeys saved(s.w.world());
    s.director->kerHunter();
    EXPECT_TRUE(s.sw->kernHunter);
    EXPECT_EQ(saved.get(keys::LevelDone), 2);
    s.director->kerPeste();
    EXPECT_TRUE(s.sw->kernPeste);
    EXPECT_EQ(saved.get(keys::LevelDone), 3);
    // The hunter stands for level 2 and the plague for 3, so reporting the hunter again afterwards
    // must not pull the stored level back down.
    s.director->kerHunter();
    EXPECT_EQ(saved.get(keys::LevelDone), 3);
    s.director->kerBoss();
    EXPECT_TRUE(s.sw->kernBosSmi);
    s.director->EscenaNoSkip(2);
    EXPECT_EQ(saved.get(keys::SewerDone), 1);
    EXPECT_EQ(s.timeline->currentVideo, 2);
}

TEST(GameGestorBosses, TheSeventhClockDefeatsTheShootingBossOnce) {
    DirectorScene s;
    for (int i = 0; i < 6; ++i) s.director->RotoReloj();
    EXPECT_FALSE(s.director->bossDerrotado);
    EXPECT_EQ(s.countLogged("Derrotado"), 0);
    // Three more calls make nine. The counter keeps going past the seventh, but the defeat is
    // logged once, so clocks broken afterwards do not repeat it.
    for (int i = 0; i < 3; ++i) s.director->RotoReloj();
    EXPECT_TRUE(s.director->bossDerrotado);
    EXPECT_EQ(s.director->relojesRotos, 9);
    EXPECT_EQ(s.countLogged("Derrotado"), 1);
    EXPECT_EQ(s.countLogged("MeCaigo"), 6);
}

TEST(GameGestorBosses, TheMissionCardChoosesTheFoodMapsBoss) {
    for (const int card : {0, 1}) {
        SCOPED_TRACE(card);
        DirectorScene s(4);
        eng::GameObject& peste = s.w.make("StBoss1");
        eng::GameObject& tempo = s.w.make("StBoss2");
        s.director->StBoss1 = &peste;
        s.director->StBoss2 = &tempo;
        SavedKeys(s.w.world()).set(keys::carta4enUSO, card);
        // The card is read from the saved keys and copied to carta4. Card 1 activates StBoss2 and
        // makes it Boss1; with 0 that role goes to StBoss1, and the other object is switched off.
        s.director->CheckTempo();
        EXPECT_EQ(s.director->carta4, card);
        EXPECT_EQ(peste.activeSelf(), card != 1);
        EXPECT_EQ(tempo.activeSelf(), card == 1);
        EXPECT_EQ(s.director->Boss1.get(), card == 1 ? &tempo : &peste);
    }
}

TEST(GameGestorBosses, TheWaterMapUsesItsOwnCard) {
    for (const int card : {0, 1}) {
        SCOPED_TRACE(card);
        DirectorScene s(8);
        eng::GameObject& cyborg = s.w.make("StBoss3");
        eng::GameObject& tempo = s.w.make("StDrTempo");
        s.director->StBoss3 = &cyborg;
        s.director->StDrTempo = &tempo;
        // Here the card comes from the director's own field. The saved key is set to the opposite
        // value, so reading it by mistake would pick the wrong boss and fail the checks.
        s.director->carta4 = card;
        SavedKeys(s.w.world()).set(keys::carta4enUSO, 1 - card);  // not read on this map
        s.director->CheckTempoWater();
        EXPECT_EQ(cyborg.activeSelf(), card != 1);
        EXPECT_EQ(tempo.activeSelf(), card == 1);
        // With card 1 the StBoss3 reference itself is redirected to the object in StDrTempo, so
        // code that goes through StBoss3 reaches whichever boss is active.
        EXPECT_EQ(s.director->StBoss3.get(), card == 1 ? &tempo : &cyborg);
    }
}

// ---- lifecycle -----------------------------------------------------------------------------------------

TEST(GameGestorLifecycle, TheDirectorSetsThePlatformAndFindsTheHudControls) {
    DirectorScene s;
    EXPECT_EQ(s.w->app().targetFrameRate, 60);
    EXPECT_TRUE(s.w->app().screenNeverSleeps);
    EXPECT_EQ(s.director->btnMenu.get(), s.control("Menu"));
    EXPECT_EQ(s.director->btnLanzaRat.get(), s.control("DameRata"));
    eng::GameObject& second = s.w.make("OtherDirector");
    second.addComponent<GameGestor>();
    // The reference has to be taken before the step: it turns false when its object is destroyed,
    // whereas the plain reference above would then dangle.
    const eng::Ref<eng::GameObject> secondRef(&second);  // the object itself is gone after the step
    s.w.step();
    EXPECT_EQ(GameGestor::Instance, s.director);
    EXPECT_FALSE(secondRef) << "the second director destroyed its own object";
    EXPECT_EQ(s.countLogged("Repetido."), 1);
}

TEST(GameGestorLifecycle, LevelsReachTheOperationsByName) {
    DirectorScene s;
    std::string error;
    // Operations are found by their name as a string, so renaming a method without its
    // registration fails here and not at compile time. The error text is printed when a call is
    // refused.
    EXPECT_TRUE(s.w.registry().invoke(*s.director, "CambioAudio", true, &error)) << error;
    EXPECT_FALSE(s.director->suenaGamePlay);
    EXPECT_TRUE(s.w.registry().invoke(*s.director, "SacaTexto", std::string("welcome1"), &error)) << error;
    EXPECT_EQ(s.message->text, s.text("welcome1"));
    // Operations without a parameter are invoked with an empty argument. The two calls are checked
    // through the world's time scale, 0 while paused and 1 after.
    EXPECT_TRUE(s.w.registry().invoke(*s.director, "PauseGame", {}, &error)) << error;
    EXPECT_FLOAT_EQ(s.w->time().timeScale, 0.0f);
    EXPECT_TRUE(s.w.registry().invoke(*s.director, "ResumeGame", {}, &error)) << error;
    EXPECT_FLOAT_EQ(s.w->time().timeScale, 1.0f);
}

}  // namespace
}  // namespace corvalt::test
