// The hunters' reactions on small scenes: their guards (what is ignored,
// what is taken) and how each hands the hunter back to its patrol.

#include "hunter_fixture.h"

#include "engine/physics/rigidbody.h"
#include "engine/services/in_memory.h"
#include "game/ges_switch_lv.h"
#include "interaction/activation.h"
#include "tools/dinamita.h"

using namespace corvalt::test;
using corvalt::EnemyAI;
using corvalt::GesSwitchLV;
using corvalt::KelInteraccionActivar;
using eng::Vec3;

namespace {

// Puts the hunter into small scenes, triggers one reaction at a time, then steps the world and
// reads its state, flags and log counts. A test first stores its scenery in `extra`.
// buildWithSwitcher adds a GesSwitchLV and builds the world, and after that the pointers filled by
// the scenery, such as those in Door, can be used. The tests call the hunter's handlers
// themselves, except the last one, where physics makes the contact. Where a test loops over cases,
// each case builds its scene anew, so pointers from the previous case must not be reused.
struct Door {
    eng::GameObject* object = nullptr;
    eng::BoxCollider* box = nullptr;
    KelInteraccionActivar* handle = nullptr;
};

// A wide door across the hunter's way at `z`, its handle a toggle so each
// activation shows in toggleOn.
Door makeDoor(eng::World& world, const std::string& tag, float z, bool trigger) {
    eng::GameObject& o = world.createObject("Door" + tag);
    o.setTag(tag);
    o.setLayer(8);
    // Centred at height 1.5 and 3 high, the door spans heights 0 to 3 and x from -3 to 3. It is
    // 0.1 thick, so its near face lies 0.05 before `z`, which callers that need an exact gap have
    // to add.
    o.transform().setPosition({0, 1.5f, z});
    Door d{&o, &o.addComponent<eng::BoxCollider>(), nullptr};
    d.box->size = {6, 3, 0.1f};
    d.box->setTrigger(trigger);
    d.handle = &o.addComponent<KelInteraccionActivar>();
    d.handle->eventFireType = corvalt::eEventFireType::TOGGLE;
    return d;
}

}  // namespace

class ReactionsTest : public HunterTest {
protected:
    // Null until buildWithSwitcher has run, and set again by each build, so it refers to the
    // current scene's switcher.
    GesSwitchLV* sw = nullptr;
    // Builds the scene with the switcher created ahead of the test's own scenery. Set `extra`
    // before calling this and fields of scene objects after it. The return type has to stay void
    // because ASSERT_NE returns from the function it stands in.
    void buildWithSwitcher(HunterSetup s = {}) {
        // The old function is copied because `extra` is replaced on the next line. A lambda that
        // read `extra` itself would end up calling itself without end.
        auto more = extra;
        extra = [more](eng::World& world) {
            world.createObject("Switcher").addComponent<GesSwitchLV>();
            if (more) more(world);
        };
        build(s);
        sw = GesSwitchLV::Instance;
        ASSERT_NE(sw, nullptr);
        // Tracing has to be on for the reactions to be counted by lines(). The log is cleared
        // afterwards so that nothing written during set-up enters those counts.
        w.services().tracer.enable("hunters");
        w.logged().clear();
    }
};

TEST_F(ReactionsTest, TheDoorProbeTakesOnlyNearClosedUnlockedDoors) {
    struct Case {
        const char* name;
        float gap;  // from the eyes to the door's face, straight ahead
        bool locked, open, opened;
    };
    // Only the first case opens. Each of the others breaks one condition and keeps the rest, so a
    // failure points to a single guard. With gap 0.2 the door's centre is at 0.2 + 0.2 + 0.05 =
    // 0.45 and its face at 0.40.
    const Case cases[] = {
        {"near and closed", 0.2f, false, false, true},
        {"within the rays but beyond 0.35 on every one", 0.45f, false, false, false},
        {"near but locked", 0.2f, true, false, false},
        {"near but already open", 0.2f, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Door door;
        // The eyes stand at z 0.2; the door's face is `gap` beyond them.
        extra = [&](eng::World& world) { door = makeDoor(world, "Puerta", 0.2f + c.gap + 0.05f, false); };
        buildWithSwitcher();
        // The handle exists only once the scene is built, so the lock and open flags are set here
        // and not in the scenery function.
        door.handle->requiereObjetoInventario = c.locked;
        door.handle->estaAbierto = c.open;
        hunter->estado = EnemyAI::enPatrol;
        hunter->CheckPuerta();
        // Read before any time passes: the probe itself switches the state, while the door's
        // toggle is checked after 1.5 s more.
        EXPECT_EQ(hunter->estado == EnemyAI::enAbriendo, c.opened);
        w.stepSeconds(1.5);
        EXPECT_EQ(door.handle->IsToggledOn(), c.opened);
        EXPECT_EQ(lines("opens a door"), c.opened ? 1 : 0);
        EXPECT_EQ(hunter->estado, EnemyAI::enPatrol) << "back to what it was doing";
        // isOpening is checked 3 s after the probe, later than the return to the patrol state,
        // which is already expected at 1.5 s.
        w.stepSeconds(1.5);
        EXPECT_FALSE(hunter->isOpening);
    }
}

TEST_F(ReactionsTest, DoorContactsOpenOnceInFiveSecondsAndNeverALockedDoor) {
    struct Case {
        const char* name;
        const char* tag;
        bool locked, cinematic, opened;
    };
    const Case cases[] = {
        {"DoorOtra", "DoorOtra", false, false, true},
        {"DoorOtra locked", "DoorOtra", true, false, false},
        {"DoorOtra during a kill scene", "DoorOtra", false, true, false},
        {"Puerta trigger", "Puerta", false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Door door;
        extra = [&](eng::World& world) { door = makeDoor(world, c.tag, 3.0f, true); };
        buildWithSwitcher();
        door.handle->requiereObjetoInventario = c.locked;
        hunter->isCinematica = c.cinematic;
        hunter->estado = EnemyAI::enPatrol;
        // Enter and stay arrive in the same instant and a further stay 1.5 s later, all inside the
        // five seconds. The handle toggles, so one activation leaves it on and two would leave it
        // off.
        hunter->onTriggerEnter(*door.box);
        hunter->onTriggerStay(*door.box);
        w.stepSeconds(1.5);
        hunter->onTriggerStay(*door.box);
        EXPECT_EQ(door.handle->IsToggledOn(), c.opened) << "a second contact would have closed it again";
    }
}

TEST_F(ReactionsTest, DynamiteKnocksOutAndOnlyTheFinalBossStaysDead) {
    struct Case {
        const char* name;
        bool finalBoss, revives;
    };
    // The two cases swap soyHunter and finalBoss, so just one flag is set at a time. The same
    // blast must set bossDead for the final boss alone, and only the hunter gets up again.
    for (const Case& c : {Case{"a hunter", false, true}, Case{"the final boss", true, false}}) {
        SCOPED_TRACE(c.name);
        HunterSetup s;
        s.activate = true;
        buildWithSwitcher(s);
        // Cleared first, so that a true value further down can only come from this blast.
        sw->bossDead = false;
        hunter->soyHunter = !c.finalBoss;
        hunter->finalBoss = c.finalBoss;
        eng::GameObject& blast = w->createObject("Blast");
        blast.setTag("Dinamita");
        auto& box = blast.addComponent<eng::BoxCollider>();
        box.setTrigger(true);
        hunter->onTriggerEnter(box);
        EXPECT_TRUE(hunter->resbalando);
        EXPECT_EQ(hunter->estado, EnemyAI::enReset);
        EXPECT_EQ(sw->bossDead, c.finalBoss) << "a hunter's knock-out does not kill the final boss";
        EXPECT_EQ(lines("knocked out by dynamite"), 1);
        hunter->onTriggerStay(box);
        EXPECT_EQ(lines("DeadDinamita"), 1) << "an enemy already down is not knocked out again";
        // Two looks around the end of the knock-out: at tiempoKO - 0.5 both enemies are still
        // down, and at tiempoKO + 2.5 the hunter must be up while the final boss remains in
        // enReset.
        w.stepSeconds(hunter->tiempoKO - 0.5);
        EXPECT_TRUE(hunter->resbalando) << "still down before tiempoKO";
        w.stepSeconds(3.0);
        EXPECT_EQ(!hunter->resbalando, c.revives);
        EXPECT_EQ(hunter->estado != EnemyAI::enReset, c.revives);
    }
}

TEST_F(ReactionsTest, DynamiteDuringAKillIsTakenOnlyWhileStayingInTheBlast) {
    buildWithSwitcher();
    eng::GameObject& blast = w->createObject("Blast");
    blast.setTag("Dinamita");
    auto& box = blast.addComponent<eng::BoxCollider>();
    // hasFiredOne puts the hunter in the middle of a kill. The enter contact is then dropped, but
    // the stay contact with the same box is taken, so the two handlers do not share the same
    // guard.
    hunter->hasFiredOne = true;
    hunter->onTriggerEnter(box);
    EXPECT_EQ(lines("DeadDinamita"), 0);
    hunter->onTriggerStay(box);
    EXPECT_EQ(lines("DeadDinamita"), 1);
}

TEST_F(ReactionsTest, ACanKnockOutLastsThreeSecondsFromThenOn) {
    HunterSetup s;
    s.activate = true;
    buildWithSwitcher(s);
    hunter->KOLata();
    // KOLata overwrites tiempoKO and nothing puts the old value back, which is why the dynamite
    // knock-out below also ends within 5.6 s.
    EXPECT_EQ(hunter->tiempoKO, 3);
    EXPECT_EQ(lines("knocked out by a can"), 1);
    w.stepSeconds(5.6);
    EXPECT_FALSE(hunter->resbalando);
    EXPECT_FALSE(hunter->isCinematica);
    EXPECT_EQ(lines("revives"), 1);
    // A later blast is as short.
    hunter->KODinamita();
    w.stepSeconds(5.6);
    EXPECT_FALSE(hunter->resbalando);
    // The log is not cleared between the two knock-outs, so the count covers both revivals.
    EXPECT_EQ(lines("revives"), 2);
}

TEST_F(ReactionsTest, AWeaponHitStunsForThirtyFiveSecondsButNotTheDead) {
    HunterSetup s;
    s.activate = true;
    buildWithSwitcher(s);
    hunter->MeHanDado();
    // The capsule is off while the hunter is down and must come back with the revival; the checks
    // at 34 s and 35.5 s enclose the 35 s stun.
    EXPECT_FALSE(hunter->miCapsula->enabled());
    EXPECT_EQ(hunter->estado, EnemyAI::enReset);
    w.stepSeconds(34);
    EXPECT_TRUE(hunter->resbalando);
    w.stepSeconds(1.5);
    EXPECT_FALSE(hunter->resbalando);
    EXPECT_TRUE(hunter->miCapsula->enabled());
    EXPECT_NE(hunter->estado, EnemyAI::enReset);

    // Electrocution makes the hunter dead. The log is cleared after it because the first hit
    // belongs to the living hunter; from here a hit and a can must leave no line at all.
    hunter->PlayElectro();
    w.logged().clear();
    hunter->MeHanDado();
    hunter->KOLata();
    EXPECT_EQ(lines("Herido!"), 0);
    EXPECT_EQ(lines("KOlata"), 0);
}

TEST_F(ReactionsTest, ElectrocutionMarksOnlyTheHuntersOwnFlag) {
    struct Case {
        const char* name;
        bool hunter, peste, mission;
        bool huntDead, kernPeste;
    };
    // huntDead belongs to the Hunter and kernPeste to Peste. In mission mode Peste's death sets
    // neither flag, though the enemy still ends up dead.
    const Case cases[] = {
        {"the Hunter", true, false, false, true, false},
        {"Peste", false, true, false, false, true},
        {"Peste in mission mode", false, true, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        buildWithSwitcher();
        sw->huntDead = false;
        sw->kernPeste = false;
        sw->doMision = c.mission;
        hunter->soyHunter = c.hunter;
        hunter->soyPeste = c.peste;
        // Both death calls are made in every case, so the check also covers DeadPeste on a hunter
        // that is not Peste: kernPeste has to stay false there.
        hunter->DeadPeste();
        hunter->PlayElectro();
        EXPECT_EQ(sw->huntDead, c.huntDead);
        EXPECT_EQ(sw->kernPeste, c.kernPeste);
        EXPECT_TRUE(hunter->isCinematica);
        // ResetPatrol is the usual way back to the patrol, so calling it shows that the
        // electrocuted enemy refuses to leave enReset.
        hunter->ResetPatrol();
        EXPECT_EQ(hunter->estado, EnemyAI::enReset) << "dead for the run";
    }
}

TEST_F(ReactionsTest, ReachingTheLureKicksItOrFiresTheTrap) {
    struct Case {
        const char* name;
        bool arco, zone, kicked, electrocuted;
    };
    const Case cases[] = {
        {"no arc: the kick", false, false, true, false},
        {"armed arc in the zone: the trap", true, true, false, true},
        {"armed arc outside the zone: waiting", true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng::GameObject* doll = nullptr;
        eng::GameObject* pieces = nullptr;
        eng::GameObject* zone = nullptr;
        // Runs inside the build and fills the three outer pointers by reference. The pieces start
        // inactive because their activation is the sign of a kick, and the zone stands far off at
        // (10, 10) so that only the direct call below enters it.
        extra = [&](eng::World& world) {
            doll = &world.createObject("LureDoll");
            doll->setTag("LureDoll");
            // Within kicking reach, clear of the hunter's capsule: the test
            // makes the contacts itself.
            doll->transform().setPosition({0, 0.2f, 1.0f});
            auto& dollBox = doll->addComponent<eng::BoxCollider>();
            dollBox.size = {0.2f, 0.2f, 0.2f};
            dollBox.setTrigger(true);
            doll->addComponent<eng::Rigidbody>();
            pieces = &world.createObject("Trozos");
            pieces->setActive(false);
            zone = &world.createObject("KillZone");
            zone->setTag("KillBoss");
            zone->transform().setPosition({10, 0, 10});
            zone->addComponent<eng::BoxCollider>().setTrigger(true);
        };
        buildWithSwitcher();
        hunter->lureDoll = eng::Ref<eng::GameObject>(doll);
        hunter->TrozosPieza = eng::Ref<eng::GameObject>(pieces);
        sw->lureInPose = true;
        sw->arcoListo = c.arco;
        // The zone contact has to come before the doll's, since reaching the lure is the moment
        // when the hunter chooses between kick, trap and waiting.
        if (c.zone) hunter->onTriggerEnter(*zone->getComponent<eng::BoxCollider>());
        hunter->onTriggerEnter(*doll->getComponent<eng::BoxCollider>());
        EXPECT_EQ(hunter->estado, EnemyAI::enReset);
        EXPECT_EQ(lines("electrocuted"), c.electrocuted ? 1 : 0);
        // By 26.5 s a kick has swapped the doll for its pieces, and one second later the hunter
        // must have left enReset. In the trap and waiting cases the doll is still active and the
        // hunter still in enReset.
        w.stepSeconds(26.5);
        EXPECT_EQ(!doll->activeSelf(), c.kicked);
        EXPECT_EQ(pieces->activeSelf(), c.kicked);
        if (c.kicked) {
            // Compared with the doll's present position and not with its starting point, so the
            // pieces must appear where the doll was when it was kicked.
            EXPECT_LT(glm::length(pieces->transform().position() - doll->transform().position()), 0.01f);
        }
        w.stepSeconds(1.0);
        EXPECT_EQ(hunter->estado != EnemyAI::enReset, c.kicked) << "the kick ends in the patrol";
        if (!c.kicked && !c.electrocuted) {
            // The zone was never entered in this case, so CheckDeNuevo fires the trap without
            // asking for it.
            hunter->CheckDeNuevo();
            EXPECT_EQ(lines("ahora la rematamos"), 1) << "a re-check electrocutes it wherever it stands";
        }
    }
}

TEST_F(ReactionsTest, TheLureSeenSendsTheHunterToInvestigateUnlessItSeesThePlayer) {
    for (bool seesPlayer : {false, true}) {
        SCOPED_TRACE(seesPlayer ? "player detected" : "alone");
        buildWithSwitcher();
        eng::GameObject& spot = w->createObject("LureSpot");
        spot.transform().setPosition({4, 0, 4});
        hunter->estado = EnemyAI::enPatrol;
        // A detected player takes precedence: VistaDoll then neither changes the state to
        // enInvestigar nor logs the sighting.
        hunter->playerDetected = seesPlayer;
        hunter->VistaDoll(&spot);
        EXPECT_EQ(hunter->estado == EnemyAI::enInvestigar, !seesPlayer);
        EXPECT_EQ(lines("sees the lure"), seesPlayer ? 0 : 1);
    }
}

TEST_F(ReactionsTest, AMarkedSpotFliesTheHunterToTheOtherFloor) {
    eng::GameObject* up = nullptr;
    eng::GameObject* mark = nullptr;
    extra = [&](eng::World& world) {
        up = &world.createObject("Piso1");
        up->transform().setPosition({3, 1, 3});
        mark = &world.createObject("SubeMe");
        mark->setTag("SubeMe");
        mark->addComponent<eng::BoxCollider>().setTrigger(true);
    };
    buildWithSwitcher();
    hunter->destPiso1 = eng::Ref<eng::GameObject>(up);
    hunter->onTriggerEnter(*mark->getComponent<eng::BoxCollider>());
    // pisoUno changes at the contact, before the hunter has moved, so it tells the floor it is
    // heading for and not the one it has reached.
    EXPECT_TRUE(hunter->pisoUno);
    w.stepSeconds(1.3);
    // The whole flight measures about 4.24, the length of (3, 0, 3). At 1.3 s the distance left
    // must lie between 0.5 and 3.74, which rules out both a jump to the goal and a hunter that has
    // not set off.
    const float half = glm::length(hunterPos() - Vec3{3, 1, 3});
    EXPECT_GT(half, 0.5f);
    EXPECT_LT(half, glm::length(Vec3{3, 0, 3}) - 0.5f) << "on its way";
    // Touching the mark again on the way does not start the flight over.
    hunter->onTriggerEnter(*mark->getComponent<eng::BoxCollider>());
    EXPECT_EQ(lines("flies up a floor"), 1);
    w.stepSeconds(1.5);
    EXPECT_LT(glm::length(hunterPos() - Vec3{3, 1, 3}), 0.05f);
    EXPECT_TRUE(hunter->agent->isStopped);
    // Without a destination the change is skipped with a warning.
    hunter->destPiso0 = {};
    // Retagging the same box turns it into the way down. With destPiso0 empty the hunter must keep
    // pisoUno, as it has not changed floor.
    mark->setTag("BajaMe");
    hunter->onTriggerEnter(*mark->getComponent<eng::BoxCollider>());
    EXPECT_TRUE(hunter->pisoUno);
    EXPECT_EQ(lines("destPiso0 is not set"), 1);
}

TEST_F(ReactionsTest, ABlastGoingOffAroundTheHunterKnocksItOutByItsTag) {
    eng::GameObject* stick = nullptr;
    extra = [&](eng::World& world) {
        stick = &world.createObject("Dynamite");
        stick->setActive(false);
        stick->transform().setPosition({0, 1, 0.5f});
        auto& box = stick->addComponent<eng::BoxCollider>();
        // The box reaches 1.5 to each side of (0, 1, 0.5), so the hunter is inside it from the
        // moment the stick is activated. The stick gets no tag here, and being inside the box
        // alone must not knock the hunter out.
        box.size = {3, 3, 3};
        box.setTrigger(true);
        stick->addComponent<corvalt::Dinamita>();
    };
    HunterSetup s;
    s.activate = true;
    buildWithSwitcher(s);
    // Contacts need a body on one side: the hunter's capsule rides a
    // kinematic one, as in the levels.
    hunter->gameObject().addComponent<eng::Rigidbody>().isKinematic = true;
    w.stepSeconds(0.2);
    // Activation lights the fuse: 0.3 s later nothing has happened, and by 0.7 s the blast has
    // knocked the hunter out once and the stick has switched itself off.
    stick->setActive(true);
    w.stepSeconds(0.3);
    EXPECT_FALSE(hunter->resbalando) << "the fuse is still burning";
    w.stepSeconds(0.4);
    EXPECT_TRUE(hunter->resbalando);
    EXPECT_EQ(lines("knocked out by dynamite"), 1);
    EXPECT_FALSE(stick->activeSelf());
}
