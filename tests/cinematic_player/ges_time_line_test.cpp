// The cinematic player: every number of the table plays its slot and runs
// its end action once, whether skipped or ended by its own signal; numbers
// outside the table; a cinematic asked for while another plays; the audio
// fade after the base cinematic; the water ending's signals; the level-file
// wiring of an end signal.

#include <gtest/gtest.h>

#include <functional>

#include "cinema_scene.h"
#include "engine/audio/audio.h"

namespace corvalt::test {
namespace {

// Builds a fresh CinemaScene for a case, calls finish() on it, starts a cinematic through the
// director or the player, and then reads back what the scene recorded: trace and log lines,
// messages, counted calls and object states. The bulk of the checks sit in one table of rows,
// which a parameterised test walks twice, once per way of ending. The tests after it cover what
// the table can't express: replacement, missing slots, timing and calls by name. Time moves only
// when a test steps the world, at sixty steps a second, so checks made between two calls see the
// state before anything else has run.
enum class End { Skip, Signal };

// Ends the running cinematic the chosen way.
void endIt(CinemaScene& c, End how) {
    // The skip waits ten steps so that it lands in the middle of the cinematic, well before the
    // end signal.
    if (how == End::Skip) {
        c.s.w.step(10);
        c.s.director->SaltarCinema();
        return;
    }
    // Stops at the step in which viendoCine drops, so the row's checks see the state right after
    // the end. The limit of 120 steps is two seconds; if the signal doesn't come by then, the loop
    // still returns and the caller's check of viendoCine fails instead of the test hanging.
    for (int i = 0; i < 120 && c.player->viendoCine; ++i) c.s.w.step();
}

// One line of the table. n is the number asked for and playedAs the number the player reports and
// ends with; they differ for 20, which plays as 5. prepare runs before the scene's finish(),
// during runs one step after the start, and ended runs before any further step. An empty function
// is skipped for the first two, but ended is called without a test and must be filled in.
struct Row {
    int n;
    const char* slot;
    int playedAs;
    std::function<void(CinemaScene&)> prepare;  // before the cinematic; may be empty
    std::function<void(CinemaScene&)> during;   // while it plays; may be empty
    std::function<void(CinemaScene&)> ended;    // right after its end
};

// The common ending of a cinematic that leads into a night: its message was shown exactly once and
// the director's StartParty sequence is under way. A count of 2 would mean that the end action ran
// twice.
void nightWith(CinemaScene& c, const char* key) {
    EXPECT_EQ(c.shown(key), 1) << key;
    EXPECT_TRUE(c.s.director->isSequenceRunning("StartParty"));
}

// Built on the first call and then shared by the Skip and Signal runs. The lambdas capture nothing
// and work on the scene they are given, so one row can't carry state into another.
const std::vector<Row>& rows() {
    static const std::vector<Row> table = {
        {1, "vdIntro", 1, {}, {},
         [](CinemaScene& c) {
             nightWith(c, "welcome2");
             // The fade starts with the end action, so it needs a few steps before the alpha can
             // have moved away from 1.
             c.s.w.step(6);
             EXPECT_LT(c.cinemaFondo->alpha(), 1.0f);  // the cinema fade goes out
         }},
        {2, "vdStSewer", 2, {}, {},
         [](CinemaScene& c) {
             EXPECT_TRUE(c.logged("vamos a base"));
             EXPECT_TRUE(c.switcher->isSequenceRunning("CambiaEscena"));  // on its way to the base
             EXPECT_EQ(c.messages(), 0);
         }},
        {3, "vdStBase", 3, {}, {},
         [](CinemaScene& c) {
             EXPECT_TRUE(c.logged("cine1"));
             // The end action has only begun the fade here; its full course is followed in a test
             // of its own further down.
             EXPECT_TRUE(c.player->fadingAudio());
             nightWith(c, "welcome1");
         }},
        {4, "vdStFood", 4, {}, {},
         [](CinemaScene& c) {
             EXPECT_TRUE(c.logged("cinealimentos"));
             nightWith(c, "welcome4");
             EXPECT_EQ(c.food->count("Contador"), 0);  // not in mission mode
         }},
        {5, "vdStEnergy", 5, {}, {}, [](CinemaScene& c) { nightWith(c, "welcome3"); }},
        {6, "vdStWeapon", 6, {}, {},
         [](CinemaScene& c) {
             nightWith(c, "welcome5");
             EXPECT_EQ(c.gaia->count("Revisame"), 1);
         }},
        {7, "vdStCaida", 7, {}, {},
         [](CinemaScene& c) {
             EXPECT_TRUE(c.logged("cineCaida"));
             // The life count is checked together with its trace line, which pairs the lives left
             // with the hour, so a change to either one shows.
             EXPECT_EQ(c.switcher->vidasGlobal, 2);
             EXPECT_EQ(c.traced("lives", "2 (23:11)"), 1);
             EXPECT_EQ(c.shown("puz3Fall"), 1);
         }},
        {8, "vsStCapture", 8, {}, {},
         [](CinemaScene& c) {
             EXPECT_TRUE(c.logged("cinepture"));
             EXPECT_EQ(c.gaia->count("Revisame"), 1);
             EXPECT_EQ(c.switcher->vidasGlobal, 2);
             EXPECT_EQ(c.traced("lives", "2 (23:11)"), 1);
             EXPECT_EQ(c.shown("msgCapture"), 1);
             // The day line shows the new hour.
             const std::string day = c.s.dayLine->text;
             // The hour takes up the last five characters, as in 23:11. The subtraction is
             // unsigned, so the text has to be at least five characters long.
             EXPECT_EQ(day.substr(day.size() - 5), "23:11");
         }},
        {9, "videoComander", 9, {},
         [](CinemaScene& c) { EXPECT_FALSE(c.commander->activeSelf()); },
         [](CinemaScene& c) {
             nightWith(c, "welcome1");
             EXPECT_TRUE(c.switcher->vistoComander);
             EXPECT_TRUE(c.commander->activeSelf());
         }},
        {10, "videoHunter", 10, {}, {},
         [](CinemaScene& c) {
             EXPECT_EQ(c.messages(), 0);
             EXPECT_FALSE(c.s.director->isSequenceRunning("StartParty"));
             // This end action leaves the cinematic mode on, unlike that of 11 below, which
             // switches it off.
             EXPECT_TRUE(c.s.director->enCinematica);  // the level event ends the mode itself
         }},
        {11, "vdLibera100", 11, {}, {},
         [](CinemaScene& c) {
             EXPECT_FALSE(c.s.director->enCinematica);
             EXPECT_EQ(c.messages(), 0);
         }},
        {12, "vdNewEnding", 12, {}, {},
         [](CinemaScene& c) {
             EXPECT_EQ(c.gaia->count("Revisame"), 1);
             nightWith(c, "welcome5");
         }},
        {13, "video3Kernel", 13, {}, {}, [](CinemaScene& c) { nightWith(c, "VesGaia"); }},
        {14, "vsGameOver", 14, {}, {},
         [](CinemaScene& c) {
             EXPECT_TRUE(c.s.director->gameOver);
             EXPECT_FALSE(c.s.director->isSequenceRunning("StartParty"));
         }},
        {15, "videoRata", 15,
         [](CinemaScene& c) { c.s.fader->setAlpha(1.0f); }, {},
         [](CinemaScene& c) {
             EXPECT_FALSE(c.s.director->enCinematica);
             c.s.w.step(6);
             EXPECT_LT(c.s.fader->alpha(), 1.0f);  // the black fade goes out
         }},
        {16, "videoFinCorp", 16, {}, {},
         [](CinemaScene& c) {
             EXPECT_EQ(c.food->count("FinOkCine"), 1);
             EXPECT_EQ(c.messages(), 0);
         }},
        {17, "videoMision", 17, {}, {}, [](CinemaScene& c) { nightWith(c, "welcome1"); }},
        {18, "vdComanHero", 18, {}, {}, [](CinemaScene& c) { EXPECT_EQ(c.food->count("FinOkCine"), 1); }},
        {20, "vdStEnergy", 5, {}, {}, [](CinemaScene& c) { nightWith(c, "welcome3"); }},
        {21, "vdDrTempo", 21,
         [](CinemaScene& c) {
             // With following on, the camera director would pull the rig back to the eyes and undo
             // the position set while the cinematic plays.
             c.s.cam->siguePlayer = false;
         },
         [](CinemaScene& c) {
             EXPECT_FALSE(c.hud->enabled());
             // The cinematic leaves the camera somewhere else, turned.
             c.s.rig->transform().setPosition({3, 1.6f, 4});
             c.s.rig->transform().setRotation(eng::fromEuler({0, 40, 0}));
         },
         [](CinemaScene& c) {
             EXPECT_TRUE(c.hud->enabled());
             // The player is moved to where the cinematic left the rig, and the look yaw takes
             // over the rig's 40 degrees. Without that, the view would jump back when control
             // returns.
             EXPECT_NEAR(glm::length(c.s.player->transform().position() - eng::Vec3(3, 1.6f, 4)), 0.0f, 1e-3f);
             EXPECT_NEAR(c.s.cam->desiredX, 40.0f, 1e-3f);
             // Counts the changes to this playlist instead of looking for one, so that starting
             // the music twice also fails.
             int chase = 0;
             for (const eng::AudioEvent& e : c.s.w.services().audio.events())
                 if (e.kind == eng::AudioEvent::Kind::PlaylistChange && e.name == "Persecucion") ++chase;
             EXPECT_EQ(chase, 1);
         }},
        {22, "vdWater", 22, {},
         [](CinemaScene& c) {
             EXPECT_FALSE(c.hud->enabled());
             EXPECT_FALSE(c.waterAgent->enabled());
         },
         [](CinemaScene& c) {
             nightWith(c, "welcome7");
             EXPECT_TRUE(c.logged("terminado water"));
             // The table's scene is not the water map, so the boss must not be reset here. The
             // test for the water map expects one such call.
             EXPECT_EQ(c.waterBoss->count("VeteIni"), 0);  // only on the water map
         }},
    };
    return table;
}

// The parameter is the way of ending, so both ways are held to the same expected results.
class CinematicTable : public ::testing::TestWithParam<End> {};

TEST_P(CinematicTable, EachNumberPlaysItsSlotAndEndsOnce) {
    // Each row gets a scene of its own, because lives, messages and trace lines add up over a
    // scene's life. The scoped trace puts the number into a failure message, since all rows share
    // one test.
    for (const Row& row : rows()) {
        SCOPED_TRACE("cinematic " + std::to_string(row.n));
        CinemaScene c;
        if (row.prepare) row.prepare(c);
        c.finish();
        // Set away from the normal 60, so that the check after the end proves the field of view
        // was put back.
        c.s.camera->fieldOfView = 35.0f;

        c.s.director->CineEscena(row.n);
        eng::TimelineDirector* slot = c.slot(row.n);
        // An assertion that fails here leaves the whole test, so the rows after it are not run.
        ASSERT_NE(slot, nullptr);
        EXPECT_EQ(slot->gameObject().name(), row.slot);
        EXPECT_EQ(c.traced("cinematics", "start " + std::to_string(row.n) + " (" + row.slot + ")"), 1);
        EXPECT_TRUE(slot->isPlaying());
        EXPECT_TRUE(c.player->viendoCine);
        EXPECT_EQ(c.player->currentVideo, row.playedAs);
        EXPECT_TRUE(c.brain->enabled());
        c.s.w.step();
        if (row.during) row.during(c);

        endIt(c, GetParam());
        EXPECT_FALSE(c.player->viendoCine);
        EXPECT_FALSE(slot->isPlaying());
        EXPECT_FALSE(c.brain->enabled());
        EXPECT_FLOAT_EQ(c.s.camera->fieldOfView, 60.0f);
        // Uses playedAs and not n: a row for 20 has to end as 5.
        EXPECT_EQ(c.traced("cinematics", "end " + std::to_string(row.playedAs)), 1);
        row.ended(c);

        // A second end, by either way, and the time left to the signal after
        // a skip, change nothing (short of the level switcher's travel, which
        // would take the test into the real base).
        const std::size_t lines = c.s.w.logged().lines().size();
        // Lives are kept to show that a repeated end doesn't take another one.
        const int vidas = c.switcher->vidasGlobal;
        c.player->FinCine();
        c.s.director->SaltarCinema();
        EXPECT_EQ(c.s.w.logged().lines().size(), lines);
        // After a skip, about 0.2 seconds have passed; 0.9 more goes beyond the point near one
        // second where the end signal would have come.
        c.s.w.stepSeconds(0.9);
        // The text carries no number, so an end traced for any cinematic counts, and the total
        // must still be 1.
        EXPECT_EQ(c.traced("cinematics", "end "), 1);
        EXPECT_EQ(c.switcher->vidasGlobal, vidas);
        // No row expects more than one call on the food and gaia objects together, so a second
        // call means that an end action was repeated.
        EXPECT_LE(c.food->calls.size() + c.gaia->calls.size(), 1u);
    }
}

// The name function makes the two runs show up as Skip and Signal; without it they would be
// numbered.
INSTANTIATE_TEST_SUITE_P(BySkipAndBySignal, CinematicTable, ::testing::Values(End::Skip, End::Signal),
                         [](const ::testing::TestParamInfo<End>& p) { return p.param == End::Skip ? "Skip" : "Signal"; });

TEST(CinematicPlayer, UnknownNumbersLeaveCinematicModeAtOnce) {
    // Covers both edges of the table, 0 and 23, the gap at 19, a number far outside and a negative
    // one.
    for (int n : {0, 19, 23, 40, -1}) {
        SCOPED_TRACE(n);
        CinemaScene c;
        c.finish();
        c.s.director->CineEscena(n);
        EXPECT_EQ(c.traced("cinematics", "unknown " + std::to_string(n)), 1);
        EXPECT_EQ(c.traced("cinematics", "start "), 0);
        EXPECT_FALSE(c.player->viendoCine);
        EXPECT_FALSE(c.s.director->enCinematica);
        EXPECT_TRUE(c.s.cam->canLook);
        EXPECT_FALSE(c.brain->enabled());
        // 20 is left out because it has no slot of its own; it plays the one of 5.
        for (int k : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 21, 22})
            EXPECT_FALSE(c.slot(k)->isPlaying()) << k;
        // Nothing is running, so a skip ends nothing.
        c.s.director->SaltarCinema();
        EXPECT_EQ(c.traced("cinematics", "end "), 0);
    }
}

// The second cinematic starts at 0.5 seconds. At 1.1 it must still play although the first one's
// signal time has passed, and at 1.6 it has ended by its own signal. A stale signal from 3 would
// end 20 too early.
TEST(CinematicPlayer, ANewCinematicStopsTheOneThatPlays) {
    CinemaScene c;
    c.finish();
    c.s.director->CineEscena(3);
    c.s.w.stepSeconds(0.5);
    c.s.director->CineEscena(20);
    EXPECT_FALSE(c.slot(3)->isPlaying());
    EXPECT_TRUE(c.slot(5)->isPlaying());
    EXPECT_EQ(c.player->currentVideo, 5);
    // Past the moment the first one's end signal would have come.
    c.s.w.stepSeconds(0.6);
    EXPECT_TRUE(c.player->viendoCine);
    EXPECT_EQ(c.traced("cinematics", "end "), 0);
    c.s.w.stepSeconds(0.5);
    EXPECT_FALSE(c.player->viendoCine);
    EXPECT_EQ(c.traced("cinematics", "end 5"), 1);
    EXPECT_EQ(c.shown("welcome3"), 1);
    EXPECT_EQ(c.shown("welcome1"), 0);
    // The audio fade belongs to the end action of 3, which must not have run.
    EXPECT_FALSE(c.player->fadingAudio());
}

// A replaced cinematic's end action never runs: what it hid while playing
// must not stay hidden for good.
TEST(CinematicPlayer, AReplacedCinematicGivesBackWhatItHid) {
    // What each first cinematic is expected to hide. For 21 both are false, which checks that it
    // leaves the commander and the agent alone.
    struct Hidden {
        int first;
        bool commanderHidden, agentOff;
    };
    for (const Hidden& r : {Hidden{9, true, false}, Hidden{21, false, false}, Hidden{22, false, true}}) {
        SCOPED_TRACE(r.first);
        CinemaScene c;
        c.finish();
        c.s.director->CineEscena(r.first);
        c.s.w.stepSeconds(0.2);
        EXPECT_EQ(!c.commander->activeSelf(), r.commanderHidden);
        EXPECT_EQ(!c.waterAgent->enabled(), r.agentOff);
        c.s.director->CineEscena(10);  // a level event's cinematic in the middle
        // The HUD stays off because the new cinematic keeps the mode on, while the two objects
        // come back at once, without waiting for its end.
        EXPECT_FALSE(c.hud->enabled()) << "still in cinematic mode";
        EXPECT_TRUE(c.commander->activeSelf());
        EXPECT_TRUE(c.waterAgent->enabled());
        EXPECT_EQ(c.player->currentVideo, 10);
    }
}

TEST(CinematicPlayer, AMissingSlotIsNamedAndTheStoryGoesOn) {
    CinemaScene c;
    // With no director there is nothing that could send an end signal, so the end has to run
    // inside CineEscena itself; otherwise the game would wait in cinematic mode. No step is made
    // before the checks.
    c.player->vdStEnergy = nullptr;
    c.finish();
    c.s.director->CineEscena(5);
    EXPECT_TRUE(c.logged("GesTimeLine: Cinematics has no 'vdStEnergy' timeline director for cinematic 5"));
    EXPECT_FALSE(c.player->viendoCine);
    EXPECT_EQ(c.traced("cinematics", "end 5"), 1);
    EXPECT_EQ(c.shown("welcome3"), 1);
}

TEST(CinematicPlayer, TheBaseAudioFadesToNothingInTwoSecondsThenStopsAndKeepsItsVolume) {
    CinemaScene c;
    c.finish();
    ASSERT_TRUE(c.audio->isPlaying());
    c.s.director->CineEscena(3);
    c.s.director->SaltarCinema();
    // Each step must lower the volume, so a fade that jumps or stalls fails even if its end value
    // is right.
    float last = c.audio->volume;
    for (int i = 0; i < 60; ++i) {
        c.s.w.step();
        EXPECT_LT(c.audio->volume, last);
        last = c.audio->volume;
    }
    // From 0.8 over 120 steps, 60 steps leave 0.8 x 60 / 120 = 0.4. The tolerance of 0.02 is worth
    // three steps.
    EXPECT_NEAR(c.audio->volume, 0.4f, 0.02f);  // half way
    EXPECT_TRUE(c.audio->isPlaying());
    // Brings the count to 119 steps, just short of two seconds; the two steps after it go past the
    // end.
    c.s.w.step(59);
    EXPECT_TRUE(c.audio->isPlaying());
    c.s.w.step(2);
    EXPECT_FALSE(c.audio->isPlaying());
    // The volume returns to 0.8 once the source has stopped, so that its next use isn't silent.
    EXPECT_FLOAT_EQ(c.audio->volume, 0.8f);
    EXPECT_FALSE(c.player->fadingAudio());
}

// The counterpart of the table's row for 4, which expects no Contador call. The message is shown
// in both cases.
TEST(CinematicPlayer, FoodArrivalInMissionModeStartsTheCountdown) {
    CinemaScene c(4);
    c.finish();
    c.switcher->doMision = true;
    c.s.director->CineEscena(4);
    c.s.director->SaltarCinema();
    EXPECT_EQ(c.food->count("Contador"), 1);
    EXPECT_EQ(c.shown("welcome4"), 1);
}

TEST(CinematicPlayer, OnTheWaterMapTheNightStartResetsTheBossAndTheMusic) {
    CinemaScene c(8);
    c.finish();
    c.s.director->CineEscena(22);
    EXPECT_FALSE(c.waterAgent->enabled());
    c.s.director->SaltarCinema();
    EXPECT_TRUE(c.waterAgent->enabled());
    EXPECT_EQ(c.waterBoss->count("VeteIni"), 1);
    bool restarted = false;
    bool faded = false;
    for (const eng::AudioEvent& e : c.s.w.services().audio.events()) {
        if (e.kind == eng::AudioEvent::Kind::PlaylistRestart) restarted = true;
        // A fade counts only if it comes after a restart, because the order is part of what is
        // checked: the playlist starts again and then goes to full volume over one second.
        if (e.kind == eng::AudioEvent::Kind::PlaylistFade && restarted) {
            faded = true;
            EXPECT_FLOAT_EQ(e.volume, 1.0f);
            EXPECT_FLOAT_EQ(e.seconds, 1.0f);
        }
    }
    EXPECT_TRUE(restarted);
    EXPECT_TRUE(faded);
}

// Calls the signals in story order without stepping the world, so CambiaEscena is seen running but
// doesn't get to change the scene.
TEST(CinematicPlayer, WaterEndingSignals) {
    CinemaScene c(8);
    c.finish();
    c.player->ResetColor();
    EXPECT_EQ(c.mesh1->sharedMaterial(), c.mat1Ini);
    EXPECT_EQ(c.mesh2->sharedMaterial(), c.mat2Ini);

    c.player->FinBugenoWater();
    EXPECT_EQ(c.mesh1->sharedMaterial(), c.mat1end);
    EXPECT_EQ(c.mesh2->sharedMaterial(), c.mat2end);
    EXPECT_TRUE(c.s.director->enCinematica);
    EXPECT_TRUE(c.brain->enabled());
    EXPECT_TRUE(c.vdGVBueno->isPlaying());

    c.player->ComunTermina();
    EXPECT_FALSE(c.brain->enabled());
    // The end materials stay after ComunTermina; ResetColor is what puts the first ones back.
    c.player->ResetColor();
    EXPECT_EQ(c.mesh1->sharedMaterial(), c.mat1Ini);

    c.player->FinWater();
    EXPECT_TRUE(c.logged("esto es el nuevo final"));
    EXPECT_TRUE(c.switcher->isSequenceRunning("CambiaEscena"));

    c.player->TotalFin();
    EXPECT_EQ(c.food->count("FinOkCine"), 1);
}

// Calls by name are how timelines and level files reach the player, so a renamed or unregistered
// method would break them without a compile error.
TEST(CinematicPlayer, SignalsAndPlayIntroAreReachableByName) {
    CinemaScene c;
    c.finish();
    eng::TypeRegistry& r = c.s.w.registry();
    EXPECT_TRUE(r.invoke(*c.player, "ComunTermina"));
    EXPECT_TRUE(r.invoke(*c.player, "FinNuevo"));
    EXPECT_TRUE(r.invoke(*c.player, "TerminaIntro", std::string("welcome5")));
    EXPECT_EQ(c.shown("welcome5"), 1);
    EXPECT_TRUE(c.s.director->isSequenceRunning("StartParty"));

    // PlayIntro marks a cinematic as running and plays the director given.
    eng::GameObject& extra = c.s.w.make("Extra");
    auto& d = extra.addComponent<eng::TimelineDirector>();
    // Off, so that the director can only be playing because PlayIntro started it.
    d.playOnAwake = false;
    d.timeline = endingTimeline(1.0f);
    EXPECT_TRUE(r.invoke(*c.player, "PlayIntro", eng::Ref<eng::GameObject>(&extra)));
    EXPECT_TRUE(c.player->viendoCine);
    EXPECT_TRUE(d.isPlaying());
    // Without a director it still marks the cinematic and says so.
    c.player->viendoCine = false;
    c.player->PlayIntro(nullptr);
    EXPECT_TRUE(c.player->viendoCine);
    EXPECT_TRUE(c.logged("GesTimeLine: PlayIntro sin director"));
}

// The wiring the levels use: a named end signal and a receiver on the
// slot's director that calls the cinematic player by name.
TEST(CinematicPlayer, AnEndSignalWiredInALevelFileEndsTheCinematic) {
    TestWorld w(fixturesRoot().parent_path() / "cinematic_player" / "project");
    // Switched on before the level is loaded, so that the trace covers the cinematic from its
    // start.
    w.services().tracer.enable("cinematics");
    ASSERT_TRUE(w.load("CinemaWiring"));
    auto* player = w->findObjectOfType<GesTimeLine>();
    ASSERT_NE(player, nullptr);
    // Starts the cinematic on the player itself, without the director's CineEscena.
    player->PonTrailer(1);
    EXPECT_TRUE(player->vdIntro->isPlaying());
    // The signal in the level file is due between 0.4 and 0.6 seconds, so the two checks close in
    // on it from both sides.
    w.stepSeconds(0.4);
    EXPECT_TRUE(player->viendoCine);
    w.stepSeconds(0.2);
    EXPECT_FALSE(player->viendoCine);
    EXPECT_TRUE(w.logged().contains("trace cinematics: end 1"));
    EXPECT_EQ(w.logged().count("trace cinematics: end 1"), 1u);
}

}  // namespace
}  // namespace corvalt::test
