// The highlight table (discovery, the spiral latch, occupied docks) and the
// HUD record the manager refills each frame.

#include <gtest/gtest.h>

#include "interaction_scene.h"

namespace corvalt::test {
namespace {

// One frame of being looked at is enough: it sets hasBeenDiscovered and starts a delay that runs
// on after the player turns away. The checks at 2.9 s and 3.1 s (2.9 + 0.2) bracket the 3 s, so a
// shorter or longer delay fails on one side or the other.
TEST(Highlight, LookingAtAnObjectDiscoversItAndASwitchOffObjectLosesItsBoxThreeSecondsLater) {
    InteractionScene s;
    auto& sign = s.add<InteractableStaticScript>("Cartel", 1.5f);
    sign.deactiveOnDiscover = true;
    s.finish();
    s.w.step();
    EXPECT_TRUE(sign.hasBeenDiscovered);
    s.lookAway();
    s.w.stepSeconds(2.9);
    auto* box = sign.gameObject().getComponent<eng::BoxCollider>();
    EXPECT_TRUE(box->enabled());
    s.w.stepSeconds(0.2);
    EXPECT_FALSE(box->enabled()) << "looked at for one frame, still switched off 3 s later";
    // With its collider disabled the object can no longer be targeted, so looking straight at it
    // again yields no current interactable.
    s.lookAt(sign.gameObject());
    s.w.step();
    EXPECT_EQ(s.manager->currentInteractable(), nullptr);
}

// The latch follows the view: one frame on the spiral sets it and one frame away clears it. The
// spiral is targeted without going through discovery, which is why hasBeenDiscovered stays false.
TEST(Highlight, ASpiralLatchesTheHypnosisOnAndLookingAwayLatchesItOff) {
    InteractionScene s;
    auto& spiral = s.add<InteractableSpiralScript>("Espiral", 1.5f);
    s.finish();
    s.w.step();
    EXPECT_TRUE(s.latch->latched());
    EXPECT_FALSE(spiral.hasBeenDiscovered) << "a spiral is latched, never highlighted";
    s.lookAway();
    s.w.step();
    EXPECT_FALSE(s.latch->latched());
}

TEST(Highlight, AnOccupiedDockIsNeverHighlighted) {
    InteractionScene s;
    auto& d = s.dock("Armario", 1.5f, {0, 1, 3});
    s.lookAway();
    s.finish();
    d.occupied = true;
    // The target is set by hand and the highlight update called directly, with no frame stepped in
    // between, so targeting cannot replace it while the player faces away. Only occupied changes
    // between the two calls, so it alone accounts for false turning into true.
    s.manager->currentInteractableObject = &d;
    s.manager->updateObjectHighlights();
    EXPECT_FALSE(d.hasBeenDiscovered);
    d.occupied = false;
    s.manager->updateObjectHighlights();
    EXPECT_TRUE(d.hasBeenDiscovered);
}

TEST(Highlight, WhileHoldingOnlyActivationsThatAllowItAreHighlighted) {
    InteractionScene s;
    auto& can = s.pickup("Lata", 1.2f, -1.0f);
    auto& refusing = s.add<KelInteraccionActivar>("Refusing", 1.5f, kInteractableLayer, 0.0f);
    refusing.canInteractWithWhileHoldingObject = false;
    auto& allowing = s.add<KelInteraccionActivar>("Allowing", 1.2f, kInteractableLayer, 1.0f);
    // Facing away before the scene is finished keeps Refusing, which stands straight ahead, from
    // being discovered while the hand is still empty. The flag is not reset here, so an early
    // discovery would spoil the later check.
    s.lookAway();
    s.finish();
    // The can has to be in hand before either activation is looked at, because
    // canInteractWithWhileHoldingObject matters only while something is held. The three objects
    // stand at -1, 0 and 1 sideways, so each look picks out one of them.
    s.lookAt(can.gameObject());
    s.tap("Interact");
    s.lookAt(refusing.gameObject());
    s.w.step();
    EXPECT_FALSE(refusing.hasBeenDiscovered);
    s.lookAt(allowing.gameObject());
    s.w.step();
    EXPECT_TRUE(allowing.hasBeenDiscovered);
}

TEST(Highlight, HoldingAnUnsupportedTypeIsReported) {
    InteractionScene s;
    auto& odd = s.add<AnyTypeInteractable>("Raro", 1.5f);
    odd.interactionType = eInteractionType::DOCK;
    s.finish();
    // Assigning the held object directly bypasses the pickup path and puts a DOCK type in hand,
    // which brings the highlight update to its report for types it does not handle.
    s.manager->currentHeldObject = &odd.gameObject();
    s.manager->updateObjectHighlights();
    EXPECT_TRUE(s.w.logged().contains("VekInteractionManagerScript.updateControlHints():: Player is holding object "
                                      "of type 'DOCK' which is not implemented."));
}

TEST(HudData, DescribesTheLookedAtItemAndThePutBackWhileHolding) {
    InteractionScene s;
    auto table = std::make_shared<eng::LocalisationTable>();
    table->languages = {"English"};
    table->terms["item.key"] = {std::string("Brass key")};
    table->terms["hint.can"] = {std::string("A tin can")};
    table->terms["put.can"] = {std::string("Put the can back")};
    // The table must be in place before finish(), since hints are translated when the objects
    // start. A hint started without it would keep its key as text.
    s.w.services().localisation.setTable(table);

    auto& key = s.item("Llave", 1.5f, eInventoryItems::KEY1, 0.0f);
    key.itemName = "item.key";
    auto& can = s.pickup("Lata", 1.2f, -1.0f);
    can.interactionString = "hint.can";
    can.putBackString = "put.can";
    auto& spot = s.place("LataPlace", 1.2f, "Lata", 1.0f);
    s.finish();

    s.lookAt(key.gameObject());
    s.w.step();
    KelHUDData d = s.manager->GetHUDData();
    EXPECT_EQ(d.heldType, eInteractionType::NULL_TYPE);
    EXPECT_EQ(d.lookedAtType, eInteractionType::INVENTORY);
    EXPECT_TRUE(d.lookedAtInventoryPickupPermitted);
    EXPECT_EQ(d.lookedAtInventoryItemName, "Brass key");

    s.lookAt(can.gameObject());
    s.w.step();
    d = s.manager->GetHUDData();
    EXPECT_EQ(d.lookedAtType, eInteractionType::PICKUP);
    EXPECT_EQ(d.lookedAtInteractionString, "A tin can");
    EXPECT_FALSE(d.lookedAtPickupInteractionsAllowedWhenHoldingObject);
    // The record is refilled, not rebuilt: looking at a pickup writes the pickup fields and leaves
    // the item name from the previous target. A reader must therefore check lookedAtType before
    // using a field that belongs to one kind.
    EXPECT_EQ(d.lookedAtInventoryItemName, "Brass key") << "fields of another kind keep their values";

    s.tap("Interact");
    s.lookAt(spot.gameObject());
    s.w.step();
    d = s.manager->GetHUDData();
    EXPECT_EQ(d.heldType, eInteractionType::PICKUP);
    EXPECT_EQ(d.heldObjectInteractionString, "A tin can");
    // A matching place counts as the looked-at type only through the held can, and its text comes
    // from the can's putBackString, not from the place. With no interactable under the view, the
    // hint and the stale item name are both emptied.
    EXPECT_EQ(d.lookedAtType, eInteractionType::PUT_BACK);
    EXPECT_EQ(d.lookedAtPickupPutbackString, "Put the can back");
    EXPECT_EQ(d.lookedAtInteractionString, "") << "nothing interactable is looked at";
    EXPECT_EQ(d.lookedAtInventoryItemName, "");

    s.lookAway();
    s.w.step();
    d = s.manager->GetHUDData();
    EXPECT_EQ(d.lookedAtType, eInteractionType::NULL_TYPE);
    EXPECT_EQ(d.lookedAtPickupPutbackString, "");
}

TEST(HudData, ThePutBackTextOfAHeldItemIsItsName) {
    InteractionScene s;
    auto& key = s.item("Llave", 1.2f, eInventoryItems::KEY1, -1.0f);
    // No localisation table is set here, so the name is used as it stands. The place has no text
    // of its own; the held item's name serves both as the held name and as the put-back text.
    key.itemName = "Brass key";
    auto& spot = s.place("LlavePlace", 1.2f, "Llave", 1.0f);
    s.finish();
    s.lookAt(key.gameObject());
    s.tap("Interact");
    s.lookAt(spot.gameObject());
    s.w.step();
    EXPECT_EQ(s.manager->GetHUDData().heldObjectInventoryItemName, "Brass key");
    EXPECT_EQ(s.manager->GetHUDData().lookedAtPickupPutbackString, "Brass key");
}

TEST(HudData, DockFieldsFollowTheDockAndTheMove) {
    InteractionScene s;
    auto& d = s.dock("Armario", 1.5f, {0, 1, 3});
    d.dockHintText = "Esconderse";
    d.unDockHintText = "Salir";
    s.finish();
    s.w.step();
    EXPECT_EQ(s.manager->GetHUDData().lookedAtDockHint, "Esconderse");
    EXPECT_FALSE(s.manager->GetHUDData().lookedAtDockOccupied);
    s.control->playerFrozen = false;
    s.tap("Interact");
    // The record is read while the glide is still running: dockedRightNow is already true from the
    // start of the move, and only dockTransitionHappeningRightNow tells a move from a finished
    // dock. Three seconds later the first still holds and the second has cleared.
    KelHUDData data = s.manager->GetHUDData();
    EXPECT_TRUE(data.dockedRightNow);
    EXPECT_TRUE(data.dockTransitionHappeningRightNow);
    EXPECT_EQ(data.currentDockHint, "Esconderse");
    EXPECT_EQ(data.currentUndockHint, "Salir");
    s.w.stepSeconds(3);
    EXPECT_FALSE(s.manager->GetHUDData().dockTransitionHappeningRightNow);
    EXPECT_TRUE(s.manager->GetHUDData().dockedRightNow);
}

TEST(HudData, TheHudTakesTheRecordEachFrameInEveryState) {
    InteractionScene s;
    s.add<InteractableStaticScript>("Cartel", 1.5f);
    s.finish();
    s.w.step(2);
    EXPECT_EQ(s.hud->myHUDData.lookedAtType, eInteractionType::STATIC);
    // Suspending stops targeting but not the hand-over of the record, so the HUD keeps STATIC
    // although the player has turned away. After EndCutscene targeting runs again and the type
    // falls to NULL_TYPE. The interface is hidden and shown by the same pair of calls.
    s.manager->BeginCutscene(true);
    s.lookAway();
    s.w.step(2);
    EXPECT_EQ(s.hud->myHUDData.lookedAtType, eInteractionType::STATIC) << "targeting is off while suspended";
    EXPECT_TRUE(s.hud->manuallyHidingInterface);
    s.manager->EndCutscene(true);
    s.w.step(2);
    EXPECT_EQ(s.hud->myHUDData.lookedAtType, eInteractionType::NULL_TYPE);
    EXPECT_FALSE(s.hud->manuallyHidingInterface);
}

TEST(DebugData, SixStringsForLookedAtPutBackAndHeld) {
    InteractionScene s;
    auto& can = s.pickup("Lata", 1.2f, -1.0f);
    auto& spot = s.place("LataPlace", 1.2f, "Lata", 1.0f);
    s.finish();
    s.lookAt(can.gameObject());
    s.w.step();
    auto dbg = s.manager->FetchCurrentInteractionDebugData();
    // The six strings are three name and type pairs, in the order looked at, put back, held. A
    // pair with nothing to report is two empty strings, so taking the can moves "Lata", "PICKUP"
    // from the first pair to the last.
    EXPECT_EQ(dbg, (std::array<std::string, 6>{"Lata", "PICKUP", "", "", "", ""}));
    s.tap("Interact");
    s.lookAt(spot.gameObject());
    s.w.step();
    dbg = s.manager->FetchCurrentInteractionDebugData();
    EXPECT_EQ(dbg, (std::array<std::string, 6>{"", "", "LataPlace", "PUT_BACK", "Lata", "PICKUP"}));
}

}  // namespace
}  // namespace corvalt::test
