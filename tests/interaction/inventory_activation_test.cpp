// The inventory's stacks and take-out operations, the activation's item
// rules at their edges, event triggers and the pickup's impact cue.

#include <gtest/gtest.h>

#include "engine/audio/audio.h"
#include "interaction_scene.h"

namespace corvalt::test {
namespace {

// Exercises storing, taking out, consuming and listing inventory items, then activations that need
// items, event triggers and what a thrown pickup does on landing. Most tests add objects while the
// scene's batch is still open, call finish() to make them live, and then call the manager or the
// inventory directly instead of aiming and pressing. Inventory operations look an entry up by the
// instance id of its object, which this helper supplies as an int. Frames are stepped between an
// action and its check where the result may need one.
int idOf(const InteractableInventoryItemScript& item) { return static_cast<int>(item.gameObject().instanceId()); }

// Must be called before finish(), while the batch is open. The index sets both the name and the
// sideways place: 0, 1 and 2 stand at x = -1.0, -0.7 and -0.4, and 4 and 5 at 0.2 and 0.5. Sharing
// one type and one template is what lets several of them form a stack.
InteractableInventoryItemScript& battery(InteractionScene& s, int i) {
    auto& b = s.item("Bateria (" + std::to_string(i) + ")", 1.2f, eInventoryItems::BATTERY, -1.0f + 0.3f * i);
    b.stackable = true;
    b.stackTemplate = "templates/Battery";
    return b;
}

// ---- stacks and taking out -----------------------------------------------------------------

TEST(InventoryStack, TakingOneOutGivesCopiesUntilTheLastWhichIsTheStoredObjectItself) {
    InteractionScene s;
    std::vector<InteractableInventoryItemScript*> b;
    for (int i = 0; i < 3; ++i) b.push_back(&battery(s, i));
    s.finish();
    // The storing order matters: the first battery becomes the object that stands for the whole
    // stack, and the later ones only raise its count.
    for (auto* x : b) s.manager->putObjectIntoInventory(x, false);
    s.w.step();
    // One id serves for every removal below, because the entry keeps the first battery's id while
    // the stack shrinks.
    const int stored = idOf(*b[0]);

    struct Row {
        int countAfter;
        bool isStoredObject;
        std::size_t entriesAfter;
    };
    // With three stored, the first removal leaves 2 and the second leaves 1, both handing out
    // copies while the entry stays. The third leaves 0, hands out the stored battery and removes
    // the entry.
    for (const Row r : {Row{2, false, 1}, Row{1, false, 1}, Row{0, true, 0}}) {
        InteractableInventoryItemScript* out = s.inventory->removeInventoryItem(stored);
        ASSERT_NE(out, nullptr);
        // Only the pointer tells a copy from the stored object, since both carry the same name.
        EXPECT_EQ(out == b[0], r.isStoredObject);
        EXPECT_EQ(out->gameObject().name(), "Bateria (0)") << "a copy keeps the name";
        EXPECT_EQ(s.inventory->inventoryQuantity(eInventoryItems::BATTERY), r.countAfter);
        EXPECT_EQ(s.inventory->inventoryItems.size(), r.entriesAfter);
    }
    // The entry went with the last battery, so the same id now finds nothing and the answer is
    // null.
    EXPECT_EQ(s.inventory->removeInventoryItem(stored), nullptr);
}

// Uses up exactly what is stored, 2 of 2, so the stack reaches zero. The third battery is held
// back until afterwards, to show that a new stack starts from a clean count.
TEST(InventoryStack, UsingUpTheLastOfAStackDestroysItAndTheNextStoreMakesOneEntry) {
    InteractionScene s;
    auto& first = battery(s, 0);
    auto& second = battery(s, 1);
    auto& third = battery(s, 2);
    s.finish();
    s.manager->putObjectIntoInventory(&first, false);
    s.manager->putObjectIntoInventory(&second, false);
    // A Ref turns false once its object is destroyed, so it can be tested after the battery is
    // gone, when the reference `first` must no longer be used.
    eng::Ref<eng::GameObject> firstRef(&first.gameObject());
    s.inventory->destroyInventoryItemsOfType(eInventoryItems::BATTERY, 2);
    // The step comes before the checks, so the object need not be gone at the moment of the call.
    s.w.step();
    EXPECT_TRUE(s.inventory->inventoryItems.empty());
    EXPECT_FALSE(firstRef) << "the entry's object went with the last of the stack";

    s.manager->putObjectIntoInventory(&third, false);
    EXPECT_EQ(s.inventory->inventoryItems.size(), 1u);
    // A count left over from the two used batteries would show here as more than 1.
    EXPECT_EQ(s.inventory->inventoryQuantity(eInventoryItems::BATTERY), 1);
}

TEST(InventoryTakeOut, AnUnknownIdIsNamedByTheOperationThatAskedAndAnswersMinusOne) {
    InteractionScene s;
    s.finish();
    using Op = int (InventoryManagerScript::*)(int);
    // The three operations share one signature, so a member pointer can run each in turn. The text
    // beside it is the name that must appear in that operation's own log message.
    const std::pair<Op, const char*> rows[] = {
        {&InventoryManagerScript::dropItemFromInventory, "dropItemFromInventory"},
        {&InventoryManagerScript::holdItemFromInventory, "holdItemFromInventory"},
        {&InventoryManagerScript::consumeItemFromInventory, "consumeItemFromInventory"},
    };
    for (const auto& [op, name] : rows) {
        // Nothing was stored, so any id is unknown here; 4242 only has to come back in the
        // message.
        EXPECT_EQ((s.inventory->*op)(4242), -1);
        EXPECT_TRUE(s.w.logged().contains(std::string("VekInventoryManagerScript.") + name +
                                          "() could not find inventory item with instanceID '4242'"))
            << name;
    }
    EXPECT_TRUE(s.inventory->getInventoryData().empty());
}

TEST(InventoryTakeOut, HoldingFromTheInventoryPutsTheItemInHandAndAnswersWhatIsLeft) {
    InteractionScene s;
    auto& key = s.item("Llave", 1.2f, eInventoryItems::KEY1, -1.0f);
    s.finish();
    s.manager->putObjectIntoInventory(&key, false);
    // The answer is the quantity left: one key stored, one taken, so 0.
    EXPECT_EQ(s.inventory->holdItemFromInventory(idOf(key)), 0);
    EXPECT_EQ(s.manager->getHeldObject(), &key.gameObject());
    EXPECT_TRUE(key.gameObject().activeSelf());
    // The scene gives the manager this hand as its pickup location, so a held item becomes its
    // child.
    EXPECT_EQ(key.gameObject().parent(), s.hand);
}

TEST(InventoryTakeOut, WhatCannotBeThrownWithAnEnemyInFrontStaysInTheInventory) {
    struct Row {
        const char* name;
        bool holdAPickupFirst;  // hold: the pickup in hand must be thrown first
    };
    // Both rows end in a blocked throw. Dropping must throw the key itself, while holding must
    // first throw the can to free the hand.
    for (const Row r : {Row{"drop", false}, Row{"hold over a held pickup", true}}) {
        SCOPED_TRACE(r.name);
        InteractionScene s;
        auto& key = s.item("Llave", 1.2f, eInventoryItems::KEY1, -1.0f);
        auto& can = s.pickup("Lata", 1.2f, 1.0f);
        // The box is 0.4 deep and centred at z = 0.45, so it spans 0.25 to 0.65 in front of the
        // eye, nearer than the toss point at 0.8. Layer 20 is outside the manager's interaction
        // mask.
        eng::GameObject& hunter = s.box("Hunter", 0.45f, 20, 0.0f);
        s.lookAway();
        s.finish();
        s.manager->putObjectIntoInventory(&key, false);
        if (r.holdAPickupFirst) {
            // The can is 1.0 to the side and 1.2 ahead, so the line to it is at x = 0.21 where the
            // hunter's front face begins. The face ends at x = 0.2, so the view of the can is just
            // clear.
            s.lookAt(can.gameObject());
            s.tap("Interact");
            ASSERT_EQ(s.manager->getHeldObject(), &can.gameObject());
        }
        s.lookAt(hunter);
        // The manager gets one frame with the hunter in view before the operation is asked for.
        s.w.step();
        if (r.holdAPickupFirst)
            s.inventory->holdItemFromInventory(idOf(key));
        else
            s.inventory->dropItemFromInventory(idOf(key));
        EXPECT_TRUE(s.w.logged().contains("nolaunch"));
        EXPECT_EQ(s.inventory->inventoryQuantity(eInventoryItems::KEY1), 1) << "not lost";
        ASSERT_EQ(s.inventory->inventoryItems.size(), 1u);
        EXPECT_FALSE(key.gameObject().activeSelf());
        // A refused throw leaves the hand as it was: the can is still held in the second row, and
        // nothing is held in the first.
        EXPECT_EQ(s.manager->getHeldObject(), r.holdAPickupFirst ? &can.gameObject() : nullptr);
    }
}

TEST(InventoryTakeOut, ConsumingRunsTheConsumerOrDestroysAnItemWithout) {
    InteractionScene s;
    auto& pill = s.item("Pastilla", 1.2f, eInventoryItems::ANT1, -1.0f);
    pill.canBeConsumed = true;
    auto& consumer = pill.gameObject().addComponent<InventoryConsumer>();
    auto& plain = s.item("Libro", 1.2f, eInventoryItems::LIBRO, 1.0f);
    s.finish();
    eng::Ref<eng::GameObject> pillRef(&pill.gameObject());
    eng::Ref<eng::GameObject> plainRef(&plain.gameObject());
    s.manager->putObjectIntoInventory(&pill, false);
    s.manager->putObjectIntoInventory(&plain, false);

    // With a consumer attached, the call starts the effect and answers the quantity left, but the
    // object lives on until the consumer reports that it has finished.
    EXPECT_EQ(s.inventory->consumeItemFromInventory(idOf(pill)), 0);
    EXPECT_TRUE(consumer.consumptionStarted);
    // Passing frames alone must not end the consumption; only finishConsumption() below does.
    s.w.step(2);
    EXPECT_TRUE(pillRef) << "its effect has not finished";
    consumer.finishConsumption();
    s.w.step(2);
    EXPECT_FALSE(pillRef);

    // This item has no consumer to run an effect, so consuming it logs a message and destroys it.
    s.inventory->consumeItemFromInventory(idOf(plain));
    EXPECT_TRUE(s.w.logged().contains("VekInteractionManagerScript.consumeObjectFromInventory() asked to consume item "
                                      "'Libro' but this item has no VekInventoryConsumer attached. Destroying item "
                                      "instead!"));
    s.w.step();
    EXPECT_FALSE(plainRef);
}

TEST(InventoryView, RecordsComeSortedByTypeWithTheCountOfTheirType) {
    InteractionScene s;
    auto& key = s.item("Llave", 1.2f, eInventoryItems::KEY1, -1.0f);
    auto& card = s.item("Tarjeta", 1.2f, eInventoryItems::KEYCARD, 0.0f);
    auto& b0 = battery(s, 4);
    auto& b1 = battery(s, 5);
    key.canBeHeld = true;
    s.finish();
    // The storing order, key, battery, card, battery, differs on purpose from the expected card,
    // battery, key, so a list in storing order would fail.
    for (auto* x : {&key, &b0, &card, &b1}) s.manager->putObjectIntoInventory(x, false);
    const auto data = s.inventory->getInventoryData();
    // Four items give three records, because the two batteries share the first one's entry.
    ASSERT_EQ(data.size(), 3u);
    EXPECT_EQ(data[0].InstanceID, idOf(card));
    EXPECT_EQ(data[1].InstanceID, idOf(b0));
    EXPECT_EQ(data[1].Quantity, 2);
    EXPECT_TRUE(data[1].Stackable);
    EXPECT_EQ(data[2].InstanceID, idOf(key));
    EXPECT_TRUE(data[2].CanBeHeld);
}

// ---- activation at its edges ------------------------------------------------------------------

struct Lock {
    KelInteraccionActivar* act = nullptr;
    int opened = 0;
};

// The listener keeps a reference to the caller's Lock, so that Lock must stay in place for as long
// as the event can fire. This is why it is passed in and not built here and returned by value.
Lock& addLock(InteractionScene& s, Lock& lock, eEventFireType fire, int quantity) {
    lock.act = &s.add<KelInteraccionActivar>("Lock", 1.5f);
    lock.act->requiereObjetoInventario = true;
    lock.act->requiredItemType = eInventoryItems::KEY1;
    lock.act->requiredInventoryQuantity = quantity;
    lock.act->requiredToBeInHand = eInventoryRequirementMode::IN_INVENTORY;
    // Each successful use takes the required quantity out of the inventory, which the tests read
    // back as the count left.
    lock.act->removeOnUse = true;
    lock.act->eventFireType = fire;
    lock.act->ActivationEvent.addListener([&lock] { ++lock.opened; });
    return lock;
}

TEST(ActivationItems, ExactlyTheQuantityHeldFiresAndConsumesIt) {
    InteractionScene s;
    auto& a = s.item("Llave", 1.2f, eInventoryItems::KEY1, -1.0f);
    auto& b = s.item("Llave (1)", 1.2f, eInventoryItems::KEY1, 1.0f);
    Lock lock;
    // Two keys are needed and two are stored, the exact limit: a check for more than the required
    // quantity would keep the lock shut.
    addLock(s, lock, eEventFireType::EVERYTIME, 2);
    s.finish();
    s.manager->putObjectIntoInventory(&a, false);
    s.manager->putObjectIntoInventory(&b, false);
    s.manager->attemptActivation(&lock.act->gameObject());
    EXPECT_EQ(lock.opened, 1);
    EXPECT_EQ(s.inventory->inventoryQuantity(eInventoryItems::KEY1), 0);
    EXPECT_TRUE(s.inventory->inventoryItems.empty());
}

TEST(ActivationItems, ASpentOneTimeActivationTakesNoMoreItems) {
    InteractionScene s;
    auto& a = s.item("Llave", 1.2f, eInventoryItems::KEY1, -1.0f);
    auto& b = s.item("Llave (1)", 1.2f, eInventoryItems::KEY1, 1.0f);
    Lock lock;
    addLock(s, lock, eEventFireType::ONCE, 1);
    s.finish();
    s.manager->putObjectIntoInventory(&a, false);
    s.manager->putObjectIntoInventory(&b, false);
    s.manager->attemptActivation(&lock.act->gameObject());
    // The first attempt spends the activation and one key. The second must stop before taking
    // items, or the count would fall from 1 to 0 with nothing opened.
    s.manager->attemptActivation(&lock.act->gameObject());
    EXPECT_EQ(lock.opened, 1);
    EXPECT_EQ(s.inventory->inventoryQuantity(eInventoryItems::KEY1), 1) << "the second key is kept";
}

TEST(ActivationItems, WithoutAnInventoryARequirementOfNothingFiresAndNothingIsConsumed) {
    InteractionScene s;
    Lock lock;
    addLock(s, lock, eEventFireType::EVERYTIME, 0);
    s.finish();
    // From here the manager has no inventory to ask. A required quantity of 0 is met all the same,
    // and the removal set by addLock must cope with having nothing to remove from.
    s.manager->inventoryManager.reset();
    s.manager->attemptActivation(&lock.act->gameObject());
    EXPECT_EQ(lock.opened, 1);
}

TEST(ActivationSetUp, WarningsAtCreationAndStartAndTheStartToggle) {
    InteractionScene s;
    // Fields set inside the batch are in place before the component wakes, which the warnings made
    // at creation and start depend on.
    auto& hand = s.add<KelInteraccionActivar>("HandTwo", 1.5f);
    hand.requiereObjetoInventario = true;
    hand.requiredInventoryQuantity = 2;
    hand.requiredToBeInHand = eInventoryRequirementMode::IN_HAND;
    hand.requiredItemType = eInventoryItems::FUSIBLE;
    auto& both = s.add<KelInteraccionActivar>("Both", 1.5f, kInteractableLayer, 1.0f);
    both.toggleOnAtStart = true;
    both.toggleOffAtStart = true;
    auto& lamp = s.add<KelInteraccionActivar>("Lamp", 1.5f, kInteractableLayer, -1.0f);
    lamp.eventFireType = eEventFireType::TOGGLE;
    lamp.toggleOnAtStart = true;
    lamp.toggleOnInteractionString = "Apagar";
    int on = 0;
    // Added before finish(), because the start toggle fires during the set-up and a later listener
    // would miss it.
    lamp.ActivationEvent.addListener([&] { ++on; });
    s.finish();
    EXPECT_TRUE(s.w.logged().contains("VekInteractableActivateScript:: Object 'HandTwo' is configured to require more "
                                      "than one 'FUSIBLE' but also that the 'FUSIBLE's are in player's hand. Player can "
                                      "only activate with one object in hand at a time. This activation will not work "
                                      "correctly."));
    EXPECT_TRUE(s.w.logged().contains("VekInteractableActivateScript:: Object 'Both' has both Toggle On At Start and "
                                      "Toggle Off At Start set to true."));
    EXPECT_TRUE(s.w.logged().contains("Object 'Lamp' is of fire type 'TOGGLE', but has no DeactivationEvent "
                                      "specified. Consider using a different type."));
    EXPECT_TRUE(lamp.IsToggledOn());
    // Toggling on at the start runs the activation event once, just as a player's use would, and
    // switches the prompt to the toggled-on text.
    EXPECT_EQ(on, 1);
    EXPECT_EQ(lamp.InteractionString(), "Apagar");
}

// ---- event triggers -------------------------------------------------------------------------------

TEST(EventTrigger, ArmsAndDisarmsInOrderAndOnlyAnArmedOneFires) {
    TestWorld w;
    auto& a = w.make("A").addComponent<KelEventTrigger>();
    auto& b = w.make("B").addComponent<KelEventTrigger>();
    int fired = 0;
    a.ActivationEvent.addListener([&] { ++fired; });
    // Listing the trigger itself checks the order: arming comes first and disarming last, so it
    // ends disarmed. The empty reference must be skipped.
    a.triggersToArmOnActivation = {eng::Ref<KelEventTrigger>(&a), eng::Ref<KelEventTrigger>(&b),
                                   eng::Ref<KelEventTrigger>()};
    w.step();
    // The test gives the object no collider, yet after the first frame the component must have
    // one, set as a trigger.
    ASSERT_NE(a.myCollider.get(), nullptr);
    EXPECT_TRUE(a.myCollider->isTrigger);

    eng::GameObject& player = w.make("Player");
    player.setTag("Player");
    auto& body = player.addComponent<eng::BoxCollider>();
    // The callback is called by hand, so no real overlap or physics step is involved.
    a.onTriggerEnter(body);
    EXPECT_EQ(fired, 0) << "not armed";
    a.armTheTrigger();
    a.onTriggerEnter(body);
    EXPECT_EQ(fired, 1);
    EXPECT_TRUE(a.tripped);
    EXPECT_FALSE(a.armed) << "it armed itself, then disarmed on activation";
    EXPECT_TRUE(b.armed);
}

// ---- the pickup's impact cue ------------------------------------------------------------------

TEST(PickupImpact, SilentInItsFirstSecondThenOneCuePerLanding) {
    InteractionScene s;
    auto& can = s.pickup("Lata", 1.2f, -1.0f);
    can.impactSounds = "LataCae";
    can.esKinematic = false;
    s.finish();
    auto* body = can.gameObject().getComponent<eng::Rigidbody>();
    // The scene's helper makes the body kinematic, so both the pickup's own flag and the body are
    // switched for the can to count as a loose object.
    body->setKinematic(false);
    eng::Collision hit;
    hit.collider = s.floor->getComponent<eng::BoxCollider>();
    can.onCollisionEnter(hit);
    EXPECT_EQ(s.w.services().audio.played("LataCae"), 0) << "settling at the start";
    // 1.1 seconds takes the pickup past its silent first second, so the same hit now plays the
    // cue.
    s.w.stepSeconds(1.1);
    can.onCollisionEnter(hit);
    EXPECT_EQ(s.w.services().audio.played("LataCae"), 1);
}

}  // namespace
}  // namespace corvalt::test

namespace corvalt::test {
namespace {

// A stand-in for the lure doll's tool: counts what the pickup asks of it.
class CountingTool : public eng::Component, public ThrowableTool {
public:
    bool chgSoloPadre() const override { return soloPadre; }
    void DropSize() override { ++sized; }
    void AvisaPosicion() override { ++alerts; }
    bool soloPadre = false;
    int sized = 0;
    int alerts = 0;
};

// Follows two throws of one doll. Alerts go 0 on the boss, 1 on the floor, still 1 on the second
// floor hit, and 2 after the next pick-up and landing; the size effect counts 1 and then 2.
TEST(PickupLanding, OneAlertPerPickUpNoneOnABossAndTheDropEffectsOnEachThrow) {
    InteractionScene s;
    auto& doll = s.pickup("Muneco", 1.2f, -1.0f);
    doll.avisaTirado = true;
    doll.chgSize = true;
    doll.esKinematic = false;
    auto& tool = doll.gameObject().addComponent<CountingTool>();
    eng::GameObject& boss = s.box("Jefe", 5.0f, 0, 3.0f);
    boss.setTag("Boss");
    s.lookAway();
    s.finish();
    eng::Collision onFloor;
    onFloor.collider = s.floor->getComponent<eng::BoxCollider>();
    eng::Collision onBoss;
    onBoss.collider = boss.getComponent<eng::BoxCollider>();

    // A failed ASSERT leaves only this lambda, not the test, and needs it to return void.
    auto takeAndThrow = [&] {
        s.lookAt(doll.gameObject());
        s.tap("Interact");
        ASSERT_EQ(s.manager->getHeldObject(), &doll.gameObject());
        s.lookAway();
        // Gives the manager a frame with the view turned away, so nothing stands in front when the
        // object is thrown.
        s.w.step();
        s.manager->Depositar();
        ASSERT_EQ(s.manager->getHeldObject(), nullptr);
    };
    takeAndThrow();
    EXPECT_EQ(tool.sized, 1);
    doll.onCollisionEnter(onBoss);
    EXPECT_EQ(tool.alerts, 0) << "landing on a boss tells nobody";
    // The boss hit must not use up the alert, since this first floor hit still has to give one.
    doll.onCollisionEnter(onFloor);
    doll.onCollisionEnter(onFloor);
    EXPECT_EQ(tool.alerts, 1) << "one alert per pick-up";
    takeAndThrow();
    doll.onCollisionEnter(onFloor);
    EXPECT_EQ(tool.alerts, 2);
    EXPECT_EQ(tool.sized, 2);
}

}  // namespace
}  // namespace corvalt::test
