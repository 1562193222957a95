// Each kind of door, drawer and gate through its cycle on a small scene
// built in code: states, the handle, the obstacle, hints and cues.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/anim/animator.h"
#include "engine/anim/clip_player.h"
#include "engine/audio/audio.h"
#include "engine/nav/nav_components.h"
#include "engine/physics/collider.h"
#include "engine/scene/world.h"
#include "engine/ui/graphic.h"
#include "game/saved_keys.h"
#include "interaction/activation.h"
#include "test_world.h"
#include "world/animated_doors.h"
#include "world/moving_leaves.h"
#include "world/small_mechanisms.h"
#include "world/wardrobe.h"

namespace corvalt::test {
namespace {

using eng::Vec3;

// Loads a controller definition from the project tree, so these tests run on the data files
// themselves. Load problems are reported with EXPECT because gtest's ASSERT macros can't return
// from a non-void function; the test goes on with whatever load returned. A file that can't be
// opened gives the parser empty text.
std::shared_ptr<eng::AnimatorController> controllerFile(const std::string& rel) {
    std::ifstream in(projectRoot() / rel);
    std::stringstream ss;
    ss << in.rdbuf();
    eng::Problems problems;
    eng::ReadContext ctx;
    ctx.problems = &problems;
    ctx.file = rel;
    auto c = eng::AnimatorController::load(eng::Json::parse(ss.str(), nullptr, true, true), ctx);
    EXPECT_TRUE(problems.empty()) << problems.text();
    return c;
}

// Needs both flags, so a false result doesn't tell which of the two is off.
bool obstacleOn(const eng::NavObstacle& o) { return o.carving && o.enabled(); }

// ---- animated doors -------------------------------------------------------------------------

struct SimpleDoor {
    // The world comes first because every pointer below refers to something made in it; they are
    // borrowed and valid only while this fixture lives.
    TestWorld w;
    PuertaSimple* door = nullptr;
    KelInteraccionActivar* handle = nullptr;
    eng::BoxCollider* handleBox = nullptr;
    eng::NavObstacle* obs = nullptr;

    // With withHandle false, handle and handleBox stay null, so such a test may use only door and
    // obs.
    explicit SimpleDoor(bool withHandle = true) {
        w->beginBatch();
        eng::GameObject& d = w.make("Door");
        auto& anim = d.addComponent<eng::Animator>();
        anim.controller = controllerFile("data/anim/puerta_simple.json");
        obs = &d.addComponent<eng::NavObstacle>();
        // Starts switched off, so a later true from obstacleOn shows that the door itself turned
        // it on.
        obs->setEnabled(false);
        if (withHandle) {
            eng::GameObject& h = w.make("DoorHandle", &d);
            h.setTag("Puerta");
            handleBox = &h.addComponent<eng::BoxCollider>();
            handle = &h.addComponent<KelInteraccionActivar>();
        }
        // Added after the handle and inside the same batch. Nothing here gives the door its
        // handle; it has to find it by itself.
        door = &d.addComponent<PuertaSimple>();
        door->OpenDoorState = "Opening";
        door->CloseDoorState = "Closing";
        door->doorOpen = "DoorOpen";
        door->doorClose = "DoorClose";
        door->doorLocked = "DoorLocked";
        w->endBatch();
        // The tests look at the handle link and the log straight after construction, so the door's
        // start-up work has to be done within this step.
        w.step();
    }
};

TEST(AnimatedDoor, ASimpleDoorGoesRoundItsCycleCarvingFromOpeningUntilClosingStarts) {
    SimpleDoor s;
    // An ASSERT, since the handle checks below mean nothing if the door has linked itself to
    // another handle or to none.
    ASSERT_EQ(s.door->myDoorHandle.get(), s.handle);
    EXPECT_FALSE(obstacleOn(*s.obs));

    s.door->activateDoor();
    EXPECT_EQ(s.door->currentDoorState, eDoorState::OPENING);
    EXPECT_TRUE(obstacleOn(*s.obs));
    EXPECT_FALSE(s.handleBox->enabled()) << "no use of the handle while the door moves";
    EXPECT_EQ(s.w.services().audio.played("DoorOpen"), 1);

    s.door->activateDoor();  // while opening: nothing, and the handle stays off
    EXPECT_EQ(s.door->currentDoorState, eDoorState::OPENING);
    EXPECT_FALSE(s.handleBox->enabled());

    // 3 / 6 gives 0.5 s of movement, so 0.7 s leaves a margin of 0.2 s. A change of length or
    // speed in the controller data has to be matched here.
    s.w.stepSeconds(0.7);  // 3 s of state at speed 6
    EXPECT_EQ(s.door->currentDoorState, eDoorState::OPEN);
    EXPECT_TRUE(s.handle->estaAbierto);
    EXPECT_TRUE(s.handleBox->enabled());
    // The fixture tagged the handle "Puerta". The open door takes that tag away and the closed one
    // must give it back, as the last check of this test requires.
    EXPECT_EQ(s.handle->gameObject().tag(), "Untagged");
    EXPECT_TRUE(obstacleOn(*s.obs)) << "the open leaf keeps its space";

    s.door->activateDoor();
    EXPECT_EQ(s.door->currentDoorState, eDoorState::CLOSING);
    EXPECT_FALSE(obstacleOn(*s.obs));
    EXPECT_EQ(s.w.services().audio.played("DoorClose"), 1);
    // 3 / 4 gives 0.75 s, slower than opening, hence the longer step with 0.25 s to spare.
    s.w.stepSeconds(1.0);  // 3 s at speed 4
    EXPECT_EQ(s.door->currentDoorState, eDoorState::CLOSED);
    EXPECT_FALSE(s.handle->estaAbierto);
    EXPECT_EQ(s.handle->gameObject().tag(), "Puerta");
}

TEST(AnimatedDoor, AFailedUnlockKeepsItClosedAndTheDelayedUseComesFiveSecondsLater) {
    SimpleDoor s;
    s.door->doorOpenFailure();
    EXPECT_EQ(s.door->currentDoorState, eDoorState::CLOSED);
    EXPECT_EQ(s.w.services().audio.played("DoorLocked"), 1);

    // The failed unlock just before must not block this later use. The two steps bracket the
    // delay: at 4.9 s nothing has moved, at 5.1 s the door is under way. It is still OPENING then,
    // because only about 0.1 s of its 0.5 s movement has passed.
    s.door->activateDoorAndClose();
    s.w.stepSeconds(4.9);
    EXPECT_EQ(s.door->currentDoorState, eDoorState::CLOSED);
    s.w.stepSeconds(0.2);
    EXPECT_EQ(s.door->currentDoorState, eDoorState::OPENING);
}

TEST(AnimatedDoor, ADoorWithoutItsHandleSaysSoAndStillOpensAndCloses) {
    // The missing handle is reported during the fixture's own step, so the message is already in
    // the log here. The cycle then uses the same step lengths as the door with a handle.
    SimpleDoor s(false);
    EXPECT_TRUE(s.w.logged().contains("Falta el item DoorHandleDoor'. Para abrir lo necesitas!"));
    s.door->activateDoor();
    s.w.stepSeconds(0.7);
    EXPECT_EQ(s.door->currentDoorState, eDoorState::OPEN);
    s.door->activateDoor();
    s.w.stepSeconds(1.0);
    EXPECT_EQ(s.door->currentDoorState, eDoorState::CLOSED);
}

// This door has no animator, and no time is stepped after the first frame. The test calls
// setDoorOpen and setDoorClosed by hand to end each movement, and both obstacles must switch
// within the activateDoor call itself.
TEST(AnimatedDoor, ADoubleDoorSwitchesBothObstaclesAndFollowsItsEvents) {
    TestWorld w;
    eng::GameObject& d = w.make("Double");
    auto& a = d.addComponent<eng::NavObstacle>();
    auto& b = w.make("Leaf2", &d).addComponent<eng::NavObstacle>();
    auto& door = d.addComponent<DobleDoor>();
    door.obs = &a;
    door.obs2 = &b;
    w.step();
    door.activateDoor();
    EXPECT_EQ(door.currentDoorState, eDoorState::OPENING);
    EXPECT_TRUE(obstacleOn(a));
    EXPECT_TRUE(obstacleOn(b));
    door.setDoorOpen();
    EXPECT_TRUE(door.isOpen);
    door.activateDoor();
    EXPECT_FALSE(obstacleOn(a));
    EXPECT_FALSE(obstacleOn(b));
    door.setDoorClosed();
    EXPECT_FALSE(door.isOpen);
    EXPECT_EQ(door.currentDoorState, eDoorState::CLOSED);
}

// ---- leaves and drawers moved by code -------------------------------------------------------

TEST(MovingLeaf, AHingedLeafTurnsInSixTenthsCarvesWhileOpenAndIgnoresTapsMeanwhile) {
    TestWorld w;
    w->beginBatch();
    eng::GameObject& leaf = w.make("Leaf");
    auto& box = leaf.addComponent<eng::BoxCollider>();
    auto& obs = leaf.addComponent<eng::NavObstacle>();
    obs.setEnabled(false);
    auto& hint = leaf.addComponent<InteractableStaticScript>();
    auto& door = leaf.addComponent<AbreDoor>();
    // The leaf starts unrotated, so this is also the angle expected once it is open.
    door.rotaY = 90;
    door.miString = &hint;
    door.abrir = "OPENIT";
    door.cerrar = "CLOSEIT";
    w->endBatch();
    w.step();

    door.AbreCajon();
    // Half of the 0.6 s turn. The hint must already offer the next action while the leaf is still
    // moving and its collider is off.
    w.stepSeconds(0.3);
    EXPECT_TRUE(door.ocupado);
    EXPECT_FALSE(box.enabled());
    EXPECT_EQ(hint.InteractionString(), "Close");
    door.AbreCajon();  // ignored while it moves
    // Brings the total to 0.7 s, just past the end of the turn. Had the tap in the middle counted,
    // the leaf would not be resting open at 90 degrees now.
    w.stepSeconds(0.4);
    EXPECT_TRUE(door.abierto);
    EXPECT_FALSE(door.ocupado);
    EXPECT_TRUE(box.enabled());
    EXPECT_NEAR(leaf.transform().localEulerAngles().y, 90.0f, 0.5f);
    EXPECT_TRUE(obstacleOn(obs));

    door.AbreCajon();
    w.stepSeconds(0.7);
    EXPECT_FALSE(door.abierto);
    EXPECT_FALSE(obstacleOn(obs));
    EXPECT_EQ(hint.InteractionString(), "Open");
}

// The obstacle rule is the reverse of the hinged leaf's: this one carves when closed and frees the
// way when open.
TEST(MovingLeaf, ASlidingDoorCarvesWhileClosedAndAnAutomaticOneClosesItselfBusyMeanwhile) {
    TestWorld w;
    w->beginBatch();
    eng::GameObject& slab = w.make("Slide");
    auto& box = slab.addComponent<eng::BoxCollider>();
    auto& obs = slab.addComponent<eng::NavObstacle>();
    auto& door = slab.addComponent<TomaCajon>();
    door.destinoX = 1;
    door.destinoY = 0;
    door.destinoZ = 0;
    // With this set, one tap covers the whole round trip: open, wait seconWait seconds, close. The
    // door counts as busy and keeps its collider off until the end, even while it stands open.
    door.automatico = true;
    door.seconWait = 2;
    door.abreCajon = "Abre";
    door.cierraCajon = "Cierra";
    w->endBatch();
    w.step();

    door.AbreCajon();
    EXPECT_EQ(w.services().audio.played("Cierra"), 1) << "the cue of a closed door that starts to move";
    w.stepSeconds(0.7);
    EXPECT_TRUE(door.abierto);
    EXPECT_NEAR(slab.transform().localPosition().x, 1.0f, 1e-4f);
    EXPECT_FALSE(obstacleOn(obs)) << "open: the way is free";
    EXPECT_TRUE(door.ocupado);
    EXPECT_FALSE(box.enabled());
    door.AbreCajon();  // busy until it has closed again
    w.stepSeconds(2.0);
    // The steps add up to 0.7 + 2.0 + 0.8 = 3.5 s, which has to cover the opening, the 2 s wait
    // and the return. If the tap made while busy had been kept for later, the door would not be
    // closed and idle here.
    w.stepSeconds(0.8);
    EXPECT_FALSE(door.abierto);
    EXPECT_NEAR(slab.transform().localPosition().x, 0.0f, 1e-4f);
    EXPECT_TRUE(obstacleOn(obs));
    EXPECT_FALSE(door.ocupado);
    EXPECT_TRUE(box.enabled());
}

TEST(MovingLeaf, ATwoPointDrawerArrivesEarlyWhenShortAndSaysWhatTheNextTapDoes) {
    TestWorld w;
    w->beginBatch();
    eng::GameObject& drawer = w.make("Drawer");
    // The test never hands this to the drawer, yet its text must follow the drawer's state at the
    // end, so the drawer has to find it on its own object.
    auto& act = drawer.addComponent<KelInteraccionActivar>();
    auto& d = drawer.addComponent<TranslateCajon>();
    d.finala = {0, 0, 0.4f};
    d.tiempo = 1.0f;
    d.abreCajon = "drawerOpen";
    w->endBatch();
    w.step();

    d.AbreCajon();
    w.stepSeconds(0.7);  // 0.4 m at most elapsed/1 s: there since 0.4 s
    EXPECT_NEAR(drawer.transform().localPosition().z, 0.4f, 1e-4f);
    // Reaching the end point does not end the move: the drawer stays busy for the full tiempo of 1
    // s, although it has been in place since 0.4 s.
    EXPECT_TRUE(d.moviendo);
    d.AbreCajon();  // a second tap while it moves: the sound, no move
    // 1.1 s in total, past the 1 s of tiempo. Had the second tap started a move back, the drawer
    // would not be open and idle.
    w.stepSeconds(0.4);
    EXPECT_TRUE(d.abierto);
    EXPECT_FALSE(d.moviendo);
    EXPECT_EQ(act.InteractionString(), "Close");
}

// ---- the wardrobe ---------------------------------------------------------------------------

TEST(Wardrobe, EitherHandleOpensAndClosesBothLeavesAndAHandleWithoutCabinetDoesNothing) {
    TestWorld w;
    w->beginBatch();
    eng::GameObject& wardrobe = w.make("Wardrobe");
    auto& anim = wardrobe.addComponent<eng::Animator>();
    anim.controller = controllerFile("data/anim/door.json");
    eng::GameObject& left = w.make("LeftDoor", &wardrobe);
    eng::GameObject& right = w.make("RightDoor", &wardrobe);
    auto& hl = w.make("manivelaIzda", &left).addComponent<InteraccionMueble>();
    auto& hr = w.make("manivelaDcha", &right).addComponent<InteraccionMueble>();
    // Both references point at a leaf and not at the wardrobe that holds MuebleActivar. The
    // reference only has to be set; the handle reaches the wardrobe as its grandparent.
    hl.cabinet = &left;  // any reference stands for the grandparent
    hr.cabinet = &right;
    auto& m = wardrobe.addComponent<MuebleActivar>();
    m.abrir = "OPENIT";
    m.cerrar = "CLOSEIT";
    auto& loose = w.make("LooseHandle").addComponent<InteraccionMueble>();
    w->endBatch();
    w.step();

    hl.actuateDoors();
    w.stepSeconds(1.3);
    EXPECT_TRUE(m.isCabinetOpen());
    // One handle is used and the other one's text is read, here and again after closing, which
    // shows that both follow the single state of the wardrobe.
    EXPECT_EQ(hr.InteractionString(), "Close");
    hr.actuateDoors();
    w.stepSeconds(1.3);
    EXPECT_FALSE(m.isCabinetOpen());
    EXPECT_EQ(hl.InteractionString(), "Open");

    // This handle has no parent and no cabinet set. The call must return after logging a message
    // with the object's name.
    loose.actuateDoors();
    EXPECT_TRUE(w.logged().contains("InteraccionMueble:: 'LooseHandle' has no cabinet to open."));
}

// ---- curtain, grate, gate, cage -------------------------------------------------------------

TEST(Curtain, OpenAtStartClosedItBlocksSightAndItIsBusyForOneAndAHalfSeconds) {
    TestWorld w;
    w->beginBatch();
    eng::GameObject& c = w.make("Curtain");
    auto& clip = c.addComponent<eng::ClipPlayer>();
    clip.playAutomatically = false;
    // The clip moves nothing; only its length matters, as it sets how long the curtain is busy.
    clip.clips = {eng::AnimationClipDef{"Cortina", 1.5f, eng::ClipWrap::Once, {}}};
    eng::GameObject& box = w.make("Vision", &c);
    auto& curtain = c.addComponent<GiraCortina>();
    curtain.boxVision = &box;
    w->endBatch();
    w.step();
    EXPECT_TRUE(curtain.estaOpen);
    EXPECT_EQ(box.layer(), 12);
    // Only one frame has passed since the start, well inside the 1.5 s, so this switch must be
    // dropped, not delayed.
    curtain.SwithcEstado();  // busy since the start
    EXPECT_TRUE(curtain.estaOpen);
    w.stepSeconds(1.6);
    // At 1.6 s the busy time is over. The state and the layer of the vision box change within the
    // call, with no step before the checks.
    curtain.SwithcEstado();
    EXPECT_FALSE(curtain.estaOpen);
    EXPECT_EQ(box.layer(), 0);
}

TEST(Grate, TheFourthScrewOpensItAndAFifthChangesNothing) {
    TestWorld w;
    eng::GameObject& g = w.make("Grate");
    auto& box = g.addComponent<eng::BoxCollider>();
    auto& grate = g.addComponent<GestorRejilla>();
    w.step();
    // Three screws must leave the collider on, so the next call tests the exact threshold.
    for (int i = 0; i < 3; ++i) grate.CogeTrozo();
    EXPECT_TRUE(box.enabled());
    grate.CogeTrozo();
    EXPECT_FALSE(box.enabled());
    EXPECT_TRUE(w.logged().contains("gracias bro! 4"));
    // The count stops at 4 and the message is not logged again, so extra calls are harmless to the
    // state.
    grate.CogeTrozo();
    EXPECT_EQ(grate.tornillos, 4);
    EXPECT_FALSE(w.logged().contains("gracias bro! 5"));
}

TEST(WarehouseGate, TheCountdownLastsAsTheDifficultySaysThenDisarms) {
    struct Case {
        int dificil;
        int seconds;
    };
    // Each difficulty gets a fresh world, so the log and saved keys of one case can't satisfy the
    // checks of the other. The trace adds the difficulty to any failure message.
    for (const Case c : {Case{1, 60}, Case{2, 25}}) {
        SCOPED_TRACE(c.dificil);
        TestWorld w;
        // Stored before the gate exists, so the value is there whenever the gate reads it.
        SavedKeys(w.world()).set(keys::Dificil, c.dificil);
        w->beginBatch();
        eng::GameObject& g = w.make("Gate");
        auto& own = g.addComponent<eng::BoxCollider>();
        auto& good = w.make("Good").addComponent<eng::BoxCollider>();
        auto& fake = w.make("Fake").addComponent<eng::BoxCollider>();
        auto& text = w.make("Secs").addComponent<eng::Text>();
        auto& gate = g.addComponent<GestorPuerta>();
        gate.PulsadorBueno = &good;
        gate.PulsadorMalo = &fake;
        gate.tempSecon = &text;
        w->endBatch();
        w.step();
        // The gate itself has switched the real button off by now; the test never did.
        EXPECT_FALSE(good.enabled());

        gate.ActivaPulsador();
        EXPECT_TRUE(good.enabled());
        EXPECT_FALSE(fake.enabled());
        EXPECT_FALSE(own.enabled());
        // Stops 1.5 s before the end: 58.5 s for difficulty 1, 23.5 s for difficulty 2. The label
        // then reads "01", so the fraction is dropped, not rounded up.
        w.stepSeconds(c.seconds - 1.5);
        EXPECT_FALSE(w.logged().contains("puzz2iteERR"));
        EXPECT_EQ(text.text, "01");
        // Goes 0.5 s past the end. Running out must undo all three collider changes made by arming
        // and empty the label.
        w.stepSeconds(2.0);
        EXPECT_TRUE(w.logged().contains("puzz2iteERR"));
        EXPECT_FALSE(good.enabled());
        EXPECT_TRUE(fake.enabled());
        EXPECT_TRUE(own.enabled()) << "it can be armed again";
        EXPECT_EQ(text.text, "");
    }
}

TEST(WarehouseGate, TheRealButtonInTimeOpensItForGoodAndStopsTheCountdown) {
    TestWorld w;
    eng::GameObject& g = w.make("Gate");
    auto& obs = g.addComponent<eng::NavObstacle>();
    auto& text = w.make("Secs").addComponent<eng::Text>();
    // The two button references stay unset here, so arming and opening also have to work without
    // them.
    auto& gate = g.addComponent<GestorPuerta>();
    gate.tempSecon = &text;
    gate.obs = &obs;
    w.step();
    gate.ActivaPulsador();
    w.stepSeconds(3);
    gate.ConsiguePulsador(true);
    EXPECT_EQ(w.services().audio.played("Warehouse"), 1);
    EXPECT_TRUE(w.logged().contains("puzz2msg"));
    EXPECT_TRUE(obstacleOn(obs));
    // Longer than the 60 s of difficulty 1, so a countdown left running would have logged its
    // error by now.
    w.stepSeconds(70);
    EXPECT_FALSE(w.logged().contains("puzz2iteERR"));
    EXPECT_EQ(text.text, "");
}

// Stands in for the cage and keeps only the last value it was told. It is a component as well as a
// CageDoor because the relay is given just a game object and must find the interface on it.
class RecordingCage : public eng::Component, public CageDoor {
public:
    void setPuertaOpen(bool open) override { puertaOpen = open; }
    bool puertaOpen = false;
};

TEST(CageRelay, TheCageHearsWhetherItsLittleDoorIsOpen) {
    TestWorld w;
    eng::GameObject& cage = w.make("Cage");
    auto& c = cage.addComponent<RecordingCage>();
    auto& relay = w.make("CageDoor").addComponent<stateDoor>();
    relay.suDoor = &cage;
    w.step();
    relay.SetOpenDor();
    EXPECT_TRUE(relay.puertecita);
    // puertaOpen starts false, so this true can only come from the relay's call, and the false
    // further down only from the second one.
    EXPECT_TRUE(c.puertaOpen);
    relay.SetClosed();
    EXPECT_FALSE(relay.puertecita);
    EXPECT_FALSE(c.puertaOpen);
}

}  // namespace
}  // namespace corvalt::test
