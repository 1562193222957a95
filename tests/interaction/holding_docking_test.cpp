// What 3.1 asks of holding, storing and docking: taking in hand and putting
// back onto the right place, the put-in-inventory button, and the dock moves
// the manager starts and finishes.

#include <gtest/gtest.h>

#include "interaction_scene.h"

namespace corvalt::test {
namespace {

// In these cases the name is cut at the first space or opening parenthesis: "Lata (1)" and
// "Lata(2)" both give "Lata", and so does "Lata roja". "Latas" has neither and stays whole, so it
// does not match "Lata". An empty name stays empty.
TEST(MatchString, ACopyMatchesItsBaseNameAndALongerNameDoesNot) {
    EXPECT_EQ(matchStringOf("Lata (1)"), "Lata");
    EXPECT_EQ(matchStringOf("Lata(2)"), "Lata");
    EXPECT_EQ(matchStringOf("Lata roja"), "Lata");
    EXPECT_EQ(matchStringOf("Latas"), "Latas");
    EXPECT_EQ(matchStringOf(""), "");
}

TEST(Holding, ACopyGoesBackOntoThePlaceMadeForItsBaseObject) {
    InteractionScene s;
    auto& copy = s.pickup("Lata (1)", 1.2f, -1.0f);
    copy.esKinematic = true;
    int putBacks = 0;
    copy.OnPutBackEvent.addListener([&] { ++putBacks; });
    eng::GameObject& base = s.box("Lata", 1.2f, 0, 3.0f);
    auto& spot = s.place("LataSpot", 1.2f, "", 1.0f);
    // The match name is left empty and the place given an object instead, so the name must be
    // derived at creation. The held copy, "Lata (1)", is a different object from this base and
    // matches only because both names reduce to "Lata".
    spot.myPickupObject = &base;
    // Turning the place by 30 degrees makes the rotation check below mean something: an object
    // that kept its own rotation when put back would fail it.
    spot.gameObject().transform().setRotation(eng::fromEuler({0, 30, 0}));
    s.finish();
    ASSERT_EQ(spot.objectNameToMatch, "Lata") << "taken from the place's object at creation";
    EXPECT_TRUE(spot.gameObject().getComponent<eng::BoxCollider>()->isTrigger);
    EXPECT_EQ(spot.gameObject().layer(), kPutBackLayer);

    s.lookAt(copy.gameObject());
    s.tap("Interact");
    ASSERT_TRUE(copy.isCurrentlyPickedUp());
    s.lookAt(spot.gameObject());
    s.tap("Interact");
    EXPECT_EQ(s.manager->getHeldObject(), nullptr);
    EXPECT_FALSE(copy.isCurrentlyPickedUp());
    EXPECT_NEAR(eng::distance(copy.transform().position(), spot.transform().position()), 0.0f, 1e-5f);
    EXPECT_LT(eng::angleBetween(copy.transform().rotation(), spot.transform().rotation()), 0.01f);
    // Putting back has to undo everything that holding changed: the parent, the layer, the
    // kinematic state asked for by esKinematic, and the trigger flag on the collider. One left
    // behind would keep the object attached to the hand, untargetable or without solid contact.
    EXPECT_EQ(copy.gameObject().parent(), nullptr);
    EXPECT_EQ(copy.gameObject().layer(), kPickupLayer);
    EXPECT_TRUE(copy.gameObject().getComponent<eng::Rigidbody>()->isKinematic);
    EXPECT_FALSE(copy.gameObject().getComponent<eng::BoxCollider>()->isTrigger) << "solid again at rest";
    EXPECT_EQ(putBacks, 1);
}

TEST(Holding, APlaceForALongerNameRefusesTheObject) {
    InteractionScene s;
    auto& can = s.pickup("Lata", 1.2f, -1.0f);
    s.place("LatasSpot", 1.2f, "Latas", 1.0f);
    s.finish();
    s.lookAt(can.gameObject());
    s.tap("Interact");
    // The place sits 1 to the side and 1.2 ahead, so the view is aimed at that point. The held
    // "Lata" is a prefix of the wanted "Latas", so this catches a comparison that accepts partial
    // names.
    s.lookAt({1.0f, kEyeHeight, 1.2f});
    s.w.step();
    EXPECT_EQ(s.manager->currentPutback(), nullptr);
}

TEST(Holding, TakingPlaysTheCueAndFiresTheOneTimeEventOnce) {
    InteractionScene s;
    auto& can = s.pickup("Lata", 1.5f);
    can.pickupSounds = "cogeLata";
    int taken = 0;
    can.OnPickupEvent.addListener([&] { ++taken; });
    s.finish();
    s.tap("Interact");
    ASSERT_TRUE(can.isCurrentlyPickedUp());
    s.manager->DropHeldObject();
    EXPECT_EQ(s.manager->getHeldObject(), nullptr);
    // Taking in hand is two steps: the manager moves the object to the hand, then the object runs
    // its own pickup side with doPickupPutdown. The cue belongs to each taking and so plays twice,
    // while the event is spent on the first and the count stays at 1.
    s.manager->moveObjectToPlayersHand(&can.gameObject());
    can.doPickupPutdown(false);  // taking again, as the interact action does
    EXPECT_EQ(taken, 1);
    EXPECT_EQ(s.w.services().audio.played("cogeLata"), 2);
}

TEST(Holding, AThrowLeavesTheHandFromTheTossPointWithTheImpulse) {
    InteractionScene s;
    auto& doll = s.pickup("Muneca", 1.5f);
    doll.gameObject().setTag("Doll");
    doll.esKinematic = false;
    int drops = 0;
    doll.OnDropEvent.addListener([&] { ++drops; });
    s.finish();
    s.tap("Interact");
    ASSERT_EQ(s.manager->getHeldObject(), &doll.gameObject());
    // Turning away leaves nothing close in front of the player, as an obstacle there can stop the
    // throw.
    s.lookAway();
    s.manager->Depositar();
    EXPECT_EQ(s.manager->getHeldObject(), nullptr);
    EXPECT_EQ(doll.gameObject().parent(), nullptr);
    // The release point is the toss point moved 0.1 up and 0.1 along the camera's view. It is
    // compared before any frame is stepped, because the impulse and gravity move the body from
    // then on.
    const eng::Vec3 expected = s.tossPoint->transform().position() + 0.1f * eng::axis::up +
                               0.1f * s.camera->transform().forward();
    EXPECT_NEAR(eng::distance(doll.transform().position(), expected), 0.0f, 1e-4f);
    EXPECT_FALSE(doll.gameObject().getComponent<eng::Rigidbody>()->isKinematic);
    EXPECT_FALSE(doll.gameObject().getComponent<eng::BoxCollider>()->isTrigger);
    // The throw replaces the "Doll" tag set above, so code that looks for the doll by its tag no
    // longer finds it after a throw.
    EXPECT_EQ(doll.gameObject().tag(), "Balistica");
    EXPECT_EQ(doll.gameObject().layer(), kPickupLayer);
    EXPECT_EQ(drops, 1);
    s.w.step(3);
    // Velocity is read after three frames so that physics has applied the impulse. The dot product
    // keeps only the speed along the view, and the loose bound of 1 leaves room for changes to the
    // throw strength.
    const eng::Vec3 v = doll.gameObject().getComponent<eng::Rigidbody>()->velocity();
    EXPECT_GT(glm::dot(v, s.camera->transform().forward()), 1.0f) << "thrown along the view";
}

TEST(Holding, NoThrowWithAnEnemyRightInFront) {
    InteractionScene s;
    auto& can = s.pickup("Lata", 1.2f, -1.0f);
    // The box stands 0.45 ahead, near enough to block the throw. The can is off to the side, so it
    // can be taken first and the view then turned to the obstacle.
    eng::GameObject& hunter = s.box("Hunter", 0.45f, 20, 0.0f);
    s.lookAway();
    s.finish();
    s.lookAt(can.gameObject());
    s.tap("Interact");
    ASSERT_EQ(s.manager->getHeldObject(), &can.gameObject());
    s.lookAt(hunter);
    s.w.step();
    s.manager->Depositar();
    EXPECT_EQ(s.manager->getHeldObject(), &can.gameObject()) << "the held can's own triggers do not count";
    EXPECT_TRUE(s.w.logged().contains("nolaunch"));
    // DropHeldObject goes through the same obstacle check, so a caller cannot assume the hand is
    // empty after it returns and should ask getHeldObject.
    s.manager->DropHeldObject();
    EXPECT_EQ(s.manager->getHeldObject(), &can.gameObject()) << "nor does a forced drop";
}

// ---- put in inventory ---------------------------------------------------------------------

// How often the store clip played on the interface sound source.
int storeSounds(InteractionScene& s) {
    int n = 0;
    for (const auto& e : s.w.services().audio.events())
        if (e.kind == eng::AudioEvent::Kind::VoicePlay && e.name == "inventoryClip") ++n;
    return n;
}

enum class HeldKind { Nothing, Pickup, Item };
enum class LookedKind { Nothing, Item, Static };
// At most one of the two expected flags is set in a row, since one press of the button stores at
// most one object.
struct StoreCase {
    const char* name;
    HeldKind held;
    LookedKind looked;
    bool heldStored;    // the held object went to the inventory
    bool lookedStored;  // the looked-at item did
};

// The looked-at item comes first: holding Llave while looking at Bateria stores Bateria and leaves
// Llave in hand. The held object is stored only if it is an item and the view offers no item
// instead. Pickups and statics are never stored, so a held pickup stays in hand in each of its
// rows.
const StoreCase kStoreCases[] = {
    {"HeldItemLookingAtNothing", HeldKind::Item, LookedKind::Nothing, true, false},
    {"HeldItemLookingAtAnItem", HeldKind::Item, LookedKind::Item, false, true},
    {"HeldItemLookingAtAStatic", HeldKind::Item, LookedKind::Static, true, false},
    {"HeldPickupLookingAtNothing", HeldKind::Pickup, LookedKind::Nothing, false, false},
    {"HeldPickupLookingAtAnItem", HeldKind::Pickup, LookedKind::Item, false, true},
    {"HeldPickupLookingAtAStatic", HeldKind::Pickup, LookedKind::Static, false, false},
    {"EmptyHandLookingAtAnItem", HeldKind::Nothing, LookedKind::Item, false, true},
    {"EmptyHandLookingAtAStatic", HeldKind::Nothing, LookedKind::Static, false, false},
};

class PutInInventory : public ::testing::TestWithParam<StoreCase> {};

TEST_P(PutInInventory, StoresWhatTheTableSays) {
    const StoreCase& c = GetParam();
    InteractionScene s;
    eng::GameObject* held = nullptr;
    if (c.held == HeldKind::Item) held = &s.item("Llave", 1.2f, eInventoryItems::KEY1, -1.0f).gameObject();
    if (c.held == HeldKind::Pickup) held = &s.pickup("Lata", 1.2f, -1.0f).gameObject();
    eng::GameObject* looked = nullptr;
    if (c.looked == LookedKind::Item) looked = &s.item("Bateria", 1.2f, eInventoryItems::BATTERY, 1.0f).gameObject();
    if (c.looked == LookedKind::Static)
        looked = &s.add<InteractableStaticScript>("Cartel", 1.2f, kInteractableLayer, 1.0f).gameObject();
    s.lookAway();
    s.finish();
    // The object must be taken before the view is set for the case, since taking needs the view on
    // it. The held object stands at -1 and the looked-at one at 1 sideways, so the two looks
    // cannot hit the same thing.
    if (held) {
        s.lookAt(*held);
        s.tap("Interact");
        ASSERT_EQ(s.manager->getHeldObject(), held);
    }
    if (looked)
        s.lookAt(*looked);
    else
        s.lookAway();
    // A frame has to pass so that targeting catches up with the new view; otherwise the button
    // could act on the target of the earlier look.
    s.w.step();
    s.tap("Put In Inventory");

    EXPECT_EQ(s.inventory->inventoryQuantity(eInventoryItems::KEY1), c.heldStored ? 1 : 0);
    EXPECT_EQ(s.inventory->inventoryQuantity(eInventoryItems::BATTERY), c.lookedStored ? 1 : 0);
    if (held) {
        // Comparing two booleans covers both outcomes: a stored object must have left the hand,
        // and one that was not stored must still be there.
        EXPECT_EQ(s.manager->getHeldObject() == held, !c.heldStored);
    }
    // A stored object is kept, not destroyed: it is inactive, parented to the stash and on the
    // examine layer. Only rows that hold an item set heldStored, so held is not null here.
    if (c.heldStored) {
        EXPECT_FALSE(held->activeSelf());
        EXPECT_EQ(held->parent(), s.stash);
        EXPECT_EQ(held->layer(), kExamineLayer);
    }
    if (c.lookedStored) {
        EXPECT_FALSE(looked->activeSelf());
    }
    EXPECT_EQ(storeSounds(s), (c.heldStored || c.lookedStored) ? 1 : 0);
}

// The row names become part of the test names, so they have to be unique and free of spaces and
// punctuation, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Table, PutInInventory, ::testing::ValuesIn(kStoreCases),
                         [](const ::testing::TestParamInfo<StoreCase>& p) { return std::string(p.param.name); });

TEST(Inventory, StackablesKeepOneObjectAndCountEveryStore) {
    InteractionScene s;
    std::vector<InteractableInventoryItemScript*> batteries;
    for (int i = 0; i < 3; ++i) {
        auto& b = s.item("Bateria (" + std::to_string(i) + ")", 1.2f, eInventoryItems::BATTERY, -1.0f + i);
        b.stackable = true;
        batteries.push_back(&b);
    }
    s.finish();
    // References are used because two of the batteries are about to be destroyed: an eng::Ref then
    // tests false, whereas the raw pointers in batteries would dangle.
    std::vector<eng::Ref<eng::GameObject>> refs;
    for (auto* b : batteries) refs.emplace_back(&b->gameObject());
    for (auto* b : batteries) s.manager->putObjectIntoInventory(b, false);
    // The frame lets the destruction of the surplus objects take effect before the references are
    // tested. The first battery stays as the inactive object that stands for the stack, while the
    // quantity counts all three stores.
    s.w.step();
    EXPECT_EQ(s.inventory->inventoryQuantity(eInventoryItems::BATTERY), 3);
    ASSERT_EQ(s.inventory->inventoryItems.size(), 1u);
    EXPECT_TRUE(refs[0]);
    EXPECT_FALSE(refs[0]->activeSelf());
    EXPECT_FALSE(refs[1]);
    EXPECT_FALSE(refs[2]);

    // Taking 2 from 3 leaves 1, so only the count changes and the object that stands for the stack
    // has to survive.
    s.inventory->destroyInventoryItemsOfType(eInventoryItems::BATTERY, 2);
    s.w.step();
    EXPECT_EQ(s.inventory->inventoryQuantity(eInventoryItems::BATTERY), 1);
    EXPECT_TRUE(refs[0]) << "no object destroyed while the stack lasts";

    s.w.logged().clear();
    // Asking for 4 when 1 is left is refused as a whole rather than cut down to 1. Asking for 0 of
    // a kind that was never stored is no shortfall, so it leaves the log empty.
    s.inventory->destroyInventoryItemsOfType(eInventoryItems::BATTERY, 4);
    EXPECT_TRUE(s.w.logged().contains("VekInventoryManagerScript.destroyInventoryItemsOfType() asked to destroy 4 "
                                      "items of type 'BATTERY', but there are only 1 items. Doing nothing."));
    s.w.logged().clear();
    s.inventory->destroyInventoryItemsOfType(eInventoryItems::KEYCARD, 0);
    EXPECT_TRUE(s.w.logged().lines().empty());
}

TEST(Inventory, AnItemMarkedStraightToTheInventorySkipsTheHand) {
    InteractionScene s;
    auto& coin = s.item("Moneda", 1.5f, eInventoryItems::MONEDA);
    // With this flag the interact action stores the object directly, so it counts as stored
    // although the hand stays empty throughout.
    coin.directoInventario = true;
    s.finish();
    s.tap("Interact");
    EXPECT_EQ(s.manager->getHeldObject(), nullptr);
    EXPECT_EQ(s.inventory->inventoryQuantity(eInventoryItems::MONEDA), 1);
    EXPECT_FALSE(coin.gameObject().activeSelf());
    EXPECT_EQ(storeSounds(s), 1) << "the store sound on the interface source";
}

// ---- docking ------------------------------------------------------------------------------------

TEST(Docking, AnInstantDockFinishesTheFrameAfterItStarts) {
    // Starting and finishing are separate even without a glide. The player is moved, the dock
    // occupied and its collider disabled in the frame of the tap, but the finished event and the
    // end of dockingInProgress come one frame later. Listeners record the frame numbers, so the
    // gap is checked as exactly one.
    InteractionScene s;
    auto& wardrobe = s.dock("Armario", 1.5f, {0, 1, 3});
    wardrobe.smoothDock = false;
    int started = 0, finished = 0;
    std::uint32_t startFrame = 0, finishFrame = 0;
    wardrobe.DockStartedEvent.addListener([&] {
        ++started;
        startFrame = s.w->time().currentFrame();
    });
    wardrobe.DockFinishedEvent.addListener([&] {
        ++finished;
        finishFrame = s.w->time().currentFrame();
    });
    s.finish();
    s.tap("Interact");
    EXPECT_EQ(started, 1);
    EXPECT_EQ(finished, 0);
    EXPECT_TRUE(wardrobe.isOccupied());
    EXPECT_FALSE(wardrobe.gameObject().getComponent<eng::BoxCollider>()->enabled());
    EXPECT_NEAR(eng::distance(s.playerPosition(), {0, 1, 3}), 0.0f, 1e-4f);
    s.w.step();
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(finishFrame, startFrame + 1);
    EXPECT_FALSE(s.manager->dockingInProgress);
    EXPECT_EQ(s.manager->getCurrentDockForSaveGame(), &wardrobe);
}

TEST(Docking, GettingUpGlidesBackToTheExactSpotTheDockStartedFrom) {
    InteractionScene s;
    auto& wardrobe = s.dock("Armario", 1.5f, {0.5f, 1, 3});
    int unDocked = 0;
    wardrobe.UnDockFinishedEvent.addListener([&] { ++unDocked; });
    s.finish();
    s.control->playerFrozen = false;
    s.w.step(5);
    // The spot is recorded just before the tap, after five frames with the player unfrozen, so it
    // is the position the dock move starts from. The dock is off centre at 0.5, so a return to the
    // dock or to the middle line would show.
    const eng::Vec3 before = s.playerPosition();
    s.tap("Interact");
    s.w.stepSeconds(3);
    ASSERT_FALSE(s.manager->dockingInProgress);
    ASSERT_TRUE(s.control->playerDocked);

    s.tap("Close");
    // The dock is given up when the move out begins, not when it ends: it is free and its collider
    // enabled while the player is still gliding. The manager's current dock and the player's
    // docked flag are checked as cleared after the move.
    EXPECT_TRUE(s.manager->dockingInProgress);
    EXPECT_FALSE(wardrobe.isOccupied());
    EXPECT_TRUE(wardrobe.gameObject().getComponent<eng::BoxCollider>()->enabled());
    s.w.stepSeconds(3);
    EXPECT_FALSE(s.manager->dockingInProgress);
    EXPECT_EQ(s.manager->getCurrentDockForSaveGame(), nullptr);
    EXPECT_EQ(unDocked, 1);
    EXPECT_FALSE(s.control->playerDocked);
    // Where he stood, not near the dock (he stays crouched, so only the
    // ground position is compared).
    EXPECT_NEAR(eng::horizontalDistance(s.playerPosition(), before), 0.0f, 1e-3f);
}

TEST(Docking, TheCloseAndGetUpButtonsDoNothingWhenNotDocked) {
    InteractionScene s;
    s.finish();
    s.tap("Close");
    // The button and the direct call are separate ways to get up, and both must leave the state at
    // IDLE when there is no dock to leave.
    s.manager->Levantate();
    EXPECT_FALSE(s.manager->dockingInProgress);
    EXPECT_EQ(s.manager->currentDockActionType, ePlayerDockingState::IDLE);
}

TEST(Docking, AFinishedMoveOfNoKnownKindIsReported) {
    InteractionScene s;
    s.finish();
    // No real move is running, so the next frame takes this one as finished and finds IDLE, which
    // is neither docking nor getting up. Besides logging the line it must clear dockingInProgress,
    // or the manager would stay stuck in a move that never ends.
    s.manager->dockingInProgress = true;
    s.manager->currentDockActionType = ePlayerDockingState::IDLE;
    s.w.step();
    EXPECT_TRUE(s.w.logged().contains(InteractionManagerScript::kDockActionLine));
    EXPECT_FALSE(s.manager->dockingInProgress);
}

TEST(Docking, ADockWithoutItsPointsIsReportedAtCreation) {
    InteractionScene s;
    // The component is added bare, without the points a working dock needs. The fault is reported
    // at creation, before anyone tries to use the dock.
    s.add<InteractableDockScript>("Silla", 1.5f);
    s.finish();
    EXPECT_TRUE(s.w.logged().contains("VekInteractableDockScript:: Object 'Silla' does not have a dock transform or "
                                      "focus transform defined. Docking here will not work!"));
}

}  // namespace
}  // namespace corvalt::test
