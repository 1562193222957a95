// The player's hazards: the catch, the capture by map (in place or carried
// off to the prison map), the zones he stands in (hiding, gas, hint zones)
// and the patrol robots he walks into.

#include <gtest/gtest.h>

#include <string>

#include "enemies/basic_ai.h"
#include "engine/core/trace.h"
#include "game/ges_switch_lv.h"
#include "interaction/interaction_scene.h"
#include "interaction/kel_core.h"
#include "spine_scene.h"

namespace corvalt::test {
namespace {

using eng::Vec3;

// Counts the fixed physics steps, to compare with what a zone repeats in them.
class StepProbe : public eng::Component {
public:
    // One world step need not equal one physics step, so tests that count zone messages compare
    // against this number.
    void physicsStep() override { ++steps; }
    int steps = 0;
};

// Stands in for the head look-at where the effects module registers none.
class HeadLookProbe : public eng::Component {
public:
    static void describe(eng::TypeBuilder<HeadLookProbe>& /*t*/) {}
};

// The spine scene plus what a capture reaches: the scene core with its start
// point at the player's feet, and the level switcher. The player stands at
// the origin; zones are trigger boxes placed apart along x, entered and left
// by teleporting the player.
class HazardScene {
public:
    // Leaves finish() to the caller, so that a test can still add zones, components and saved
    // settings that must exist when the scene starts.
    explicit HazardScene(int map = 1) {
        start = &s.w.make("PuntoIni");
        start->transform().setPosition({0, 1, 0});
        eng::GameObject& coreObject = s.w.make("KelCore");
        core = &coreObject.addComponent<KelCore>();
        core->puntoIni = start;
        core->player = s.player;
        sw = &s.w.make("GesSwitchLV").addComponent<GesSwitchLV>();
        probe = &s.w.make("Probe").addComponent<StepProbe>();
        s.director->mapaNow = map;
        // Trace lines into the captured log: the director traces every message.
        s.w->services().trace = &s.w.services().tracer;
        // messages() reads these trace lines from the log; without this channel it would count
        // nothing.
        s.w.services().tracer.enable("messages");
    }

    // The tests place zones ten units apart or more along x, so one teleport puts the player in
    // one zone at most. Some zones are recognised by name and others by tag, so both are given.
    eng::GameObject& zone(const std::string& name, const std::string& tag, float x) {
        return s.box(name, {x, 1, 0}, {2, 3, 2}, tag, true);
    }
    void finish() { s.finish(); }
    void teleport(float x, float z = 0) { s.cc->teleport({x, 1, z}); }
    // Runs world steps until at least n more physics steps have passed. With the probe at 40 and n
    // = 3 it stops once the probe reads 43 or more.
    void stepPhysics(int n = 1) {
        const int target = probe->steps + n;
        while (probe->steps < target) s.w.step();
    }
    int messages(const std::string& key) {
        // The space after the key keeps a longer key with the same beginning from being counted,
        // and the match must be at the start of the line.
        const std::string head = "trace messages: " + key + " ";
        int n = 0;
        for (const eng::LogLine& line : s.w.logged().lines())
            if (line.text.rfind(head, 0) == 0) ++n;
        return n;
    }

    SpineScene s;
    eng::GameObject* start = nullptr;
    KelCore* core = nullptr;
    GesSwitchLV* sw = nullptr;
    StepProbe* probe = nullptr;
};

// Matches a whole line, not a part of one: the capture test relies on "nos capturan" being absent
// while "nos capturan en mapa 1" is logged.
bool logHas(SpineScene& s, const std::string& line) { return s.w.logged().contains(line); }

// ---- the catch ----------------------------------------------------------------------------------

TEST(SaludCatch, TakeDamageStandsThePlayerUpAndClearsTheMessage) {
    // Sets up three things for the catch to undo: crouching, a message on screen and the hypnosis
    // spiral. The checks follow TakeDamage() with no step between, so it must undo them within the
    // call.
    HazardScene h;
    h.finish();
    h.s.cp->Sentarse();
    h.s.director->SacaTexto("msgHypno");
    h.s.cp->SacaEspiral(true);
    h.s.w.step();
    // Guards the test: if the player never sat down, the checks for standing below would pass for
    // nothing.
    ASSERT_TRUE(h.s.cp->isCrouching);

    h.s.salud->TakeDamage();

    EXPECT_FALSE(h.s.cp->isCrouching);
    EXPECT_FALSE(h.s.cp->crouchEnabled);
    EXPECT_FALSE(h.s.cp->hipnotizado);
    EXPECT_EQ(h.s.message->text, "");
}

TEST(SaludCatch, TakeDamageThrowsTheHeldObject) {
    InteractionScene room;
    // Salud is added before room.finish(), so it starts together with the rest of the interaction
    // scene.
    Salud& salud = room.player->addComponent<Salud>();
    auto& can = room.pickup("Lata", 1.5f);
    room.finish();
    room.tap("Interact");
    ASSERT_EQ(room.manager->getHeldObject(), &can.gameObject());

    salud.TakeDamage();

    // Both sides of the hold are checked: the manager must forget the object, and the object must
    // know it is no longer carried.
    EXPECT_EQ(room.manager->getHeldObject(), nullptr);
    EXPECT_FALSE(can.isCurrentlyPickedUp());
}

// ---- the capture by map -----------------------------------------------------------------------

TEST(SaludCapture, ByMapEitherCountsTheLifeInPlaceOrCarriesThePlayerToThePrison) {
    struct Case {
        int map;
        bool inPlace;
    };
    // Maps 1, 6 and 8 return the player to the start and count the life there; 3, 4, 5 and 7 send
    // him to the prison map.
    const Case table[] = {{1, true}, {6, true}, {8, true}, {3, false}, {4, false}, {5, false}, {7, false}};
    for (const Case& c : table) {
        SCOPED_TRACE(testing::Message() << "map " << c.map);
        // A new scene for each map, since a capture leaves muriendo, capturado and the life count
        // changed.
        HazardScene h(c.map);
        h.finish();
        const int lives = h.sw->vidasGlobal;
        // The kill took the player off his layer and away from the start.
        h.s.player->setLayer(0);
        // Twenty units off on both axes makes the two outcomes easy to tell apart: an in-place
        // capture brings him back to 0, the other leaves him at 20.
        h.teleport(20, 20);

        h.s.salud->MueroRestart();

        EXPECT_TRUE(logHas(h.s, "nos capturan en mapa " + std::to_string(c.map)));
        EXPECT_TRUE(h.s.keli->muriendo);
        if (c.inPlace) {
            // Back at the start on the player layer, and the life counted at once.
            EXPECT_NEAR(h.s.player->transform().position().x, 0.0f, 0.01f);
            EXPECT_NEAR(h.s.player->transform().position().z, 0.0f, 0.01f);
            // The layer was set to 0 above, so this shows that the capture itself restores it.
            EXPECT_EQ(h.s.player->layer(), KelCore::kPlayerLayer);
            EXPECT_EQ(h.sw->vidasGlobal, lives + 1);
            EXPECT_FALSE(h.sw->capturado);
            EXPECT_FALSE(logHas(h.s, "nos capturan"));
        } else {
            EXPECT_TRUE(logHas(h.s, "nos capturan"));
            EXPECT_TRUE(h.sw->capturado);
            EXPECT_EQ(h.sw->vidasGlobal, lives);  // the prison's arrival counts it
            EXPECT_NEAR(h.s.player->transform().position().x, 20.0f, 0.01f);
        }

        // The capture takes three seconds. At 2.9 it must still be running, and 0.2 more brings
        // the time to 3.1, just past its end.
        h.s.w.stepSeconds(2.9);
        EXPECT_TRUE(h.s.keli->muriendo);
        EXPECT_FALSE(h.sw->cambiandoMapa());

        h.s.w.stepSeconds(0.2);
        if (c.inPlace) {
            EXPECT_FALSE(h.s.keli->muriendo);
            EXPECT_FALSE(h.sw->cambiandoMapa());
        } else {
            EXPECT_TRUE(h.sw->cambiandoMapa());  // "6STWeapon" is on its way
        }
    }
}

// Runs one map of each kind, because the repeated call must be ignored on both paths.
TEST(SaludCapture, ASecondCallWhileTheCaptureRunsIsIgnored) {
    for (const int map : {1, 3}) {
        SCOPED_TRACE(testing::Message() << "map " << map);
        HazardScene h(map);
        h.finish();
        const int lives = h.sw->vidasGlobal;
        h.s.salud->MueroRestart();
        h.s.w.stepSeconds(1.0);
        h.s.salud->MueroRestart();
        EXPECT_EQ(h.s.w.logged().count("nos capturan en mapa " + std::to_string(map)), 1u);
        // Map 1 counts its life at once and only for the first call; map 3 counts none here.
        EXPECT_EQ(h.sw->vidasGlobal, map == 1 ? lives + 1 : lives);
        // The total is 1.0 + 2.1 = 3.1 seconds since the first call. Had the second call restarted
        // the wait, map 1 would stay in capture until 4.0 and fail the next check.
        h.s.w.stepSeconds(2.1);
        // On map 3 the flag stays up, as the player is on his way to another map; on map 1 it must
        // be down again.
        EXPECT_EQ(h.s.keli->muriendo, map != 1);
    }
}

TEST(SaludCapture, AfterAnInPlaceCaptureTheNextCatchAndTheNextBlastCountAgain) {
    HazardScene h(1);
    h.finish();
    const int lives = h.sw->vidasGlobal;
    // Dynamite marks the player's own flag as well as starting the capture.
    h.s.salud->MueroRestart();
    // Salud keeps a muriendo of its own beside the one in KeliPlayer. Both have to be cleared at
    // the end, or a later catch or blast would be ignored.
    h.s.salud->muriendo = true;
    h.s.w.stepSeconds(3.1);
    EXPECT_FALSE(h.s.salud->muriendo);
    EXPECT_FALSE(h.s.keli->muriendo);

    h.s.salud->MueroRestart();
    // The first capture gave lives + 1; the second is accepted only because the flags came down.
    EXPECT_EQ(h.sw->vidasGlobal, lives + 2);
}

// ---- zones ---------------------------------------------------------------------------------------

TEST(SaludZones, TheHidingVolumeHidesWhileInsideAndUnhidesOnTheWayOut) {
    HazardScene h;
    h.zone("guarida", "Untagged", 10);
    h.zone("Box", "Untagged", 20);  // another name hides nobody
    h.finish();

    // The other box is visited first, while oculto still has its starting value, so nothing left
    // over from the hiding volume can blur the result.
    h.teleport(20);
    h.stepPhysics(3);
    EXPECT_FALSE(h.s.salud->oculto);

    h.teleport(10);
    h.stepPhysics(2);
    EXPECT_TRUE(h.s.salud->oculto);
    // Each step inside sets it again, whatever cleared it meanwhile.
    h.s.salud->oculto = false;
    h.stepPhysics(1);
    EXPECT_TRUE(h.s.salud->oculto);

    h.teleport(30);
    h.stepPhysics(2);
    EXPECT_FALSE(h.s.salud->oculto);
}

// The flag works as a latch: entering one tag sets it and entering the other clears it. The stop
// at x = 0, outside both zones, shows that it holds in between.
TEST(SaludZones, TheSafeZoneIsOnInsideTheBaseAndOffOutside) {
    HazardScene h;
    h.zone("Inside", "playerInside", 10);
    h.zone("Outside", "playerOutside", 20);
    h.finish();
    EXPECT_FALSE(h.s.salud->enSeguridad);

    h.teleport(10);
    h.stepPhysics(2);
    EXPECT_TRUE(h.s.salud->enSeguridad);
    h.teleport(0);
    h.stepPhysics(2);
    EXPECT_TRUE(h.s.salud->enSeguridad);  // leaving the inside zone changes nothing
    h.teleport(20);
    h.stepPhysics(2);
    EXPECT_FALSE(h.s.salud->enSeguridad);
}

TEST(SaludZones, HintZonesRepeatTheirMessageEveryPhysicsStepWhileInside) {
    struct Case {
        std::string tag;
        std::string key;
        int extraOnExit;
    };
    // Both tags repeat their hint while the player is inside, but only NoBateri sends it once more
    // as he leaves.
    const Case table[] = {{"NoBateri", "needPlutonio", 1}, {"Zonabomba", "bombaHere", 0}};
    for (const Case& c : table) {
        SCOPED_TRACE(c.tag);
        HazardScene h;
        h.zone("Hint", c.tag, 10);
        h.finish();

        h.teleport(10);
        h.stepPhysics(1);  // the entry
        ASSERT_EQ(h.messages(c.key), 1);
        EXPECT_EQ(logHas(h.s, "saliendo de base"), c.tag == "NoBateri");

        // Counting starts after the entry, so only the repeats are measured against the physics
        // steps of the next half second.
        const int before = h.messages(c.key);
        const int steps = h.probe->steps;
        h.s.w.stepSeconds(0.5);
        const int stepsInside = h.probe->steps - steps;
        // Keeps the equality below from passing on a handful of steps, or on none at all.
        ASSERT_GT(stepsInside, 20);
        EXPECT_EQ(h.messages(c.key) - before, stepsInside);

        const int inside = h.messages(c.key);
        h.teleport(30);
        h.stepPhysics(3);
        EXPECT_EQ(h.messages(c.key) - inside, c.extraOnExit);
        // Three more steps outside show that the exit message is sent once and the repeating has
        // stopped.
        h.stepPhysics(3);
        EXPECT_EQ(h.messages(c.key) - inside, c.extraOnExit);
    }
}

TEST(SaludZones, ACyborgLooksAtThePlayerOnlyWhileHeIsInItsZone) {
    HazardScene h;
    eng::TypeRegistry& registry = h.s.w.registry();
    // Registers the probe only when the name is free, so the test works with the real look-at
    // component as well as without it.
    if (!registry.find(Salud::kHeadLookType)) registry.add<HeadLookProbe>(Salud::kHeadLookType);
    const eng::TypeInfo& headLook = *registry.find(Salud::kHeadLookType);
    eng::Component& look = headLook.create(h.zone("Cyborg", "Cyborg", 10));
    // Carries the same component without the Cyborg tag, to show that the tag decides and not the
    // component.
    eng::Component& untagged = headLook.create(h.zone("Statue", "Untagged", 20));
    h.finish();
    // Both are switched off after finish(), so an enabled look-at later can only come from the
    // player entering the zone.
    look.setEnabled(false);
    untagged.setEnabled(false);

    h.teleport(10);
    h.stepPhysics(2);
    EXPECT_TRUE(look.enabled());
    h.teleport(0);
    h.stepPhysics(2);
    EXPECT_FALSE(look.enabled());
    h.teleport(20);
    h.stepPhysics(2);
    EXPECT_FALSE(untagged.enabled());
}

TEST(SaludZones, ACyborgWithNoHeadLookToTurnIsSaidOnce) {
    HazardScene h;
    h.zone("Cyborg", "Cyborg", 10);
    h.finish();
    // Two complete visits, each with an entry and an exit, give the warning several chances to
    // repeat.
    for (int visit = 0; visit < 2; ++visit) {
        h.teleport(10);
        h.stepPhysics(2);
        h.teleport(0);
        h.stepPhysics(2);
    }
    std::size_t said = 0;
    for (const auto& line : h.s.w.logged().lines())
        if (line.text.find("Salud:: cyborg 'Cyborg' has no LookAt") != std::string::npos) ++said;
    EXPECT_EQ(said, 1u);
}

// The zone copies the switcher's maskPuesta into tengoMask at entry and acts on that. Without the
// mask the player is poisoned, the director's Toxicando sequence runs, and his walking speed is
// 1.4 instead of 4.0 standing and 0.4 instead of 2.0 crouching.
TEST(SaludZones, GasPoisonsOnlyAPlayerWithoutTheMaskAsHeEnters) {
    for (const bool masked : {false, true}) {
        SCOPED_TRACE(masked ? "masked" : "bare");
        HazardScene h;
        h.zone("Gas", "GasToxico", 10);
        h.finish();
        h.sw->maskPuesta = masked;

        h.teleport(10);
        h.stepPhysics(2);

        EXPECT_EQ(h.s.salud->tengoMask, masked);
        EXPECT_EQ(h.s.cp->intoxik, !masked);
        EXPECT_EQ(h.s.director->isSequenceRunning("Toxicando"), !masked);
        EXPECT_FLOAT_EQ(h.s.cp->m_WalkSpeedStanding, masked ? 4.0f : 1.4f);
        EXPECT_FLOAT_EQ(h.s.cp->m_WalkSpeedCrouching, masked ? 2.0f : 0.4f);
    }
}

TEST(SaludZones, TakingTheMaskOffInsideTheGasPoisonsOnlyAtTheNextEntry) {
    HazardScene h;
    h.zone("Gas", "GasToxico", 10);
    h.finish();
    h.sw->maskPuesta = true;
    h.teleport(10);
    h.stepPhysics(2);
    ASSERT_TRUE(h.s.salud->tengoMask);

    // Only the switcher's flag changes here. The half second inside the gas shows that staying in
    // the zone does not read it again.
    h.sw->maskPuesta = false;
    h.s.w.stepSeconds(0.5);
    EXPECT_FALSE(h.s.cp->intoxik);
    EXPECT_FALSE(h.s.director->isSequenceRunning("Toxicando"));

    // He has to leave first: going out to x = 30 and back makes a new entry, which is where the
    // mask is looked at.
    h.teleport(30);
    h.stepPhysics(2);
    h.teleport(10);
    h.stepPhysics(2);
    EXPECT_FALSE(h.s.salud->tengoMask);
    EXPECT_TRUE(h.s.cp->intoxik);
    EXPECT_TRUE(h.s.director->isSequenceRunning("Toxicando"));
}

// ---- robots --------------------------------------------------------------------------------------

struct RobotScene {
    explicit RobotScene(int robotInmu) {
        // Saved before finish(), because Salud takes its immunity from this setting into choco
        // when the scene starts.
        h.s.w.prefs().setInt("robotInmu", robotInmu);
        robot = &h.zone("Robot", "Robot", 10);
        ai = &robot->addComponent<BasicAI>();
        h.s.salud->partis = eng::TemplateRef{"templates/Crate"};
        h.finish();
        // The player faces +x; the robot stands in front of him.
        h.s.player->transform().setRotation(eng::fromEuler({0, 90, 0}));
        // The camera's angle is set to the same 90 degrees as the body, so the two agree on the
        // facing that the push is measured against.
        h.s.cam->desiredX = 90.0f;
        h.s.w.step();
    }
    HazardScene h;
    eng::GameObject* robot = nullptr;
    BasicAI* ai = nullptr;
};

TEST(SaludRobot, ABumpPushesThePlayerBackAndTellsTheRobotAndTheDirector) {
    RobotScene r(0);
    // Half a unit short of the robot's centre, inside its trigger box.
    r.h.teleport(9.5f);
    r.h.stepPhysics(1);

    EXPECT_EQ(r.ai->choques, 1);
    EXPECT_TRUE(r.h.s.salud->chocado);
    EXPECT_TRUE(r.h.s.director->isSequenceRunning("ChocaRobot"));
    // Two units against his facing (+x): back along x, not along z.
    EXPECT_NEAR(r.h.s.player->transform().position().x, 7.5f, 0.15f);
    // The push takes him from 9.5 to 9.5 - 2 = 7.5 on x. One that ignored his rotation would show
    // up here as two units of z.
    EXPECT_NEAR(r.h.s.player->transform().position().z, 0.0f, 0.15f);
    eng::GameObject* effect = r.h.s.w->find("Crate");
    ASSERT_NE(effect, nullptr);
    // The effect belongs at the robot's x of 10, not at the player's 9.5 before the push or 7.5
    // after it.
    EXPECT_NEAR(effect->transform().position().x, 10.0f, 0.01f);

    // While the flag stands, walking into the robot again does nothing.
    r.h.teleport(9.5f);
    r.h.stepPhysics(1);
    EXPECT_EQ(r.ai->choques, 1);
}

TEST(SaludRobot, TheSavedImmunityKeepsRobotsHarmless) {
    RobotScene r(1);
    // The setting must have reached Salud, or the missing bump below would prove nothing.
    EXPECT_EQ(r.h.s.salud->choco, 1);
    r.h.teleport(9.5f);
    r.h.stepPhysics(2);
    EXPECT_EQ(r.ai->choques, 0);
    EXPECT_FALSE(r.h.s.salud->chocado);
    EXPECT_FALSE(r.h.s.director->isSequenceRunning("ChocaRobot"));
    // Still at 9.5, so he was not pushed at all.
    EXPECT_NEAR(r.h.s.player->transform().position().x, 9.5f, 0.15f);
    EXPECT_EQ(r.h.s.w->find("Crate"), nullptr);
}

TEST(SaludRobot, TheDirectorsBumpSequenceLetsTheNextRobotBumpAgain) {
    RobotScene r(0);
    r.h.teleport(9.5f);
    r.h.stepPhysics(1);
    ASSERT_TRUE(r.h.s.salud->chocado);
    // Takes him out of the robot's box while the sequence runs, so that coming back counts as a
    // new entry.
    r.h.teleport(30);
    // Long enough for ChocaRobot to run to the point where it lowers chocado; the test never
    // clears the flag itself.
    r.h.s.w.stepSeconds(1.5);
    EXPECT_FALSE(r.h.s.salud->chocado);
    r.h.teleport(9.5f);
    r.h.stepPhysics(1);
    EXPECT_EQ(r.ai->choques, 2);
}

TEST(SaludRobot, TheTestShotSpawnsTheBumpEffectAtThePlayer) {
    HazardScene h;
    h.finish();
    h.teleport(4, 3);
    // With no template set the call must do nothing; once partis is set, the same call spawns at
    // the player's feet position (4, 3).
    h.s.salud->TestShoot();
    EXPECT_EQ(h.s.w->find("Crate"), nullptr);  // nothing to spawn yet
    h.s.salud->partis = eng::TemplateRef{"templates/Crate"};
    h.s.salud->TestShoot();
    eng::GameObject* effect = h.s.w->find("Crate");
    ASSERT_NE(effect, nullptr);
    EXPECT_NEAR(effect->transform().position().x, 4.0f, 0.01f);
    EXPECT_NEAR(effect->transform().position().z, 3.0f, 0.01f);
}

}  // namespace
}  // namespace corvalt::test
