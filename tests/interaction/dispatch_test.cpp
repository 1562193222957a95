// The interact action, case by case: what is in hand, what is looked at,
// whether that object may be used while holding, and what must happen.

#include <gtest/gtest.h>

#include <string>

#include "interaction_scene.h"

namespace corvalt::test {
namespace {

// Each row of a table is played through a real scene: the test builds the object looked at, picks
// up the held one by a normal tap if there is one, then taps Interact once on the target. It
// compares every effect it can see with the expected outcome, so an effect that should not happen
// fails as surely as one that is missing. The separate tests after the table cover what a single
// tap cannot show: items used up by an activation, activations that fail, and hiding that is
// refused.
enum class Held { Nothing, Pickup, Item };
// Item and ItemNotPermitted build the same object and differ only in a flag set later. Static,
// Activate, Dock, AudioDiary and Drop take the row's permission for use while holding; the others
// keep the answer of their own class.
enum class Looked { Static, Spiral, Journal, Pickup, Item, ItemNotPermitted, Activate, Dock, AudioDiary, Drop };
enum class Outcome { Nothing, Interacted, TakenInHand, JournalOpened, Activated, Docked, Warned };

// allowedWhileHolding does not reach a spiral, journal, pickup or item, where it has no effect on
// the scene. The row for holding and looking at a spiral therefore relies on that class allowing
// the use by itself.
struct Case {
    const char* name;
    Held held;
    Looked looked;
    bool allowedWhileHolding;
    Outcome expect;
    // Read only when the expected outcome is Warned; rows with other outcomes leave it empty.
    const char* warning = "";
};

// The wording differs between an object that refuses use while holding, one that allows it, and an
// empty hand. Matching the text therefore shows which branch was taken, not just that something
// was logged.
constexpr const char* kNotAllowed =
    "VekInteractionManagerScript:: Unhandled eInteractionType 'DROP' for object that DOES NOT allow interaction "
    "when object being held. No case exists to manage this.";
constexpr const char* kAllowedSpiral =
    "VekInteractionManagerScript:: Unhandled eInteractionType 'SPIRAL' for object that allows interaction when "
    "object being held. No case exists to manage this.";
constexpr const char* kAllowedDrop =
    "VekInteractionManagerScript:: Unhandled eInteractionType 'DROP' for object that allows interaction when object "
    "being held. No case exists to manage this.";
constexpr const char* kAllowedDiary =
    "VekInteractionManagerScript:: Unhandled eInteractionType 'AUDIODIARY' for object that allows interaction when "
    "object being held. No case exists to manage this.";
constexpr const char* kEmptyHandSpiral =
    "VekInteractionManagerScript:: Unhandled eInteractionType 'SPIRAL'. No case exists to manage this (Which might be "
    "just fine, depending).";
constexpr const char* kEmptyHandDrop =
    "VekInteractionManagerScript:: Unhandled eInteractionType 'DROP'. No case exists to manage this (Which might be "
    "just fine, depending).";

// The rows are grouped by the two questions the dispatch asks: is something in hand, and does the
// object allow use while holding. A static is used in all three groups, even when it refuses,
// while a refusing activation, dock or diary is silently ignored.
const Case kCases[] = {
    // Holding nothing.
    {"EmptyHandTakesAPickup", Held::Nothing, Looked::Pickup, false, Outcome::TakenInHand},
    {"EmptyHandUsesAStatic", Held::Nothing, Looked::Static, true, Outcome::Interacted},
    {"EmptyHandOpensAJournal", Held::Nothing, Looked::Journal, false, Outcome::JournalOpened},
    {"EmptyHandActivates", Held::Nothing, Looked::Activate, false, Outcome::Activated},
    {"EmptyHandTakesAPermittedItemToTheHand", Held::Nothing, Looked::Item, false, Outcome::TakenInHand},
    {"EmptyHandLeavesAForbiddenItem", Held::Nothing, Looked::ItemNotPermitted, false, Outcome::Nothing},
    {"EmptyHandDocks", Held::Nothing, Looked::Dock, true, Outcome::Docked},
    {"EmptyHandSpiralIsUnhandled", Held::Nothing, Looked::Spiral, true, Outcome::Warned, kEmptyHandSpiral},
    {"EmptyHandDropIsUnhandled", Held::Nothing, Looked::Drop, false, Outcome::Warned, kEmptyHandDrop},
    // Holding, the object does not allow use while holding.
    {"HoldingStillUsesAStaticThatRefuses", Held::Pickup, Looked::Static, false, Outcome::Interacted},
    {"HoldingIgnoresAPickup", Held::Pickup, Looked::Pickup, false, Outcome::Nothing},
    {"HoldingIgnoresAJournal", Held::Pickup, Looked::Journal, false, Outcome::Nothing},
    {"HoldingIgnoresAnItem", Held::Item, Looked::Item, false, Outcome::Nothing},
    {"HoldingIgnoresARefusingActivation", Held::Pickup, Looked::Activate, false, Outcome::Nothing},
    {"HoldingIgnoresARefusingDock", Held::Pickup, Looked::Dock, false, Outcome::Nothing},
    {"HoldingIgnoresARefusingDiary", Held::Pickup, Looked::AudioDiary, false, Outcome::Nothing},
    {"HoldingWarnsOnARefusingDrop", Held::Pickup, Looked::Drop, false, Outcome::Warned, kNotAllowed},
    // Holding, the object allows use while holding.
    {"HoldingUsesAStatic", Held::Item, Looked::Static, true, Outcome::Interacted},
    {"HoldingActivates", Held::Pickup, Looked::Activate, true, Outcome::Activated},
    {"HoldingDocks", Held::Pickup, Looked::Dock, true, Outcome::Docked},
    {"HoldingWarnsOnASpiral", Held::Pickup, Looked::Spiral, true, Outcome::Warned, kAllowedSpiral},
    {"HoldingWarnsOnAnAllowingDrop", Held::Pickup, Looked::Drop, true, Outcome::Warned, kAllowedDrop},
    {"HoldingWarnsOnAnAllowingDiary", Held::Pickup, Looked::AudioDiary, true, Outcome::Warned, kAllowedDiary},
};

class Dispatch : public ::testing::TestWithParam<Case> {};

TEST_P(Dispatch, InteractDoesWhatTheTableSays) {
    const Case& c = GetParam();
    InteractionScene s;
    eng::GameObject* heldObject = nullptr;
    // The held object is placed apart from the target, so that looking at one does not select the
    // other.
    if (c.held == Held::Pickup) heldObject = &s.pickup("Lata", 1.2f, -1.0f).gameObject();
    if (c.held == Held::Item) heldObject = &s.item("Llave", 1.2f, eInventoryItems::KEY1, -1.0f).gameObject();

    BaseInteraccion* target = nullptr;
    int activations = 0;
    switch (c.looked) {
        case Looked::Static: {
            auto& st = s.add<CountingStatic>("Target", 1.5f);
            st.canInteractWithWhileHoldingObject = c.allowedWhileHolding;
            target = &st;
            break;
        }
        case Looked::Spiral: target = &s.add<InteractableSpiralScript>("Target", 1.5f); break;
        case Looked::Journal: target = &s.add<KelteractableJournalScript>("Target", 1.5f); break;
        case Looked::Pickup: target = &s.pickup("Target", 1.5f); break;
        case Looked::Item:
        case Looked::ItemNotPermitted: target = &s.item("Target", 1.5f, eInventoryItems::BATTERY); break;
        case Looked::Activate: {
            auto& act = s.add<KelInteraccionActivar>("Target", 1.5f);
            act.canInteractWithWhileHoldingObject = c.allowedWhileHolding;
            // With EVERYTIME each activation is counted, so an expected count of 1 also shows that
            // one tap does not activate twice.
            act.eventFireType = eEventFireType::EVERYTIME;
            act.ActivationEvent.addListener([&] { ++activations; });
            target = &act;
            break;
        }
        case Looked::Dock: {
            auto& d = s.dock("Target", 1.5f, {0, 1, 3});
            d.canInteractWithWhileHoldingObject = c.allowedWhileHolding;
            d.smoothDock = false;
            target = &d;
            break;
        }
        case Looked::AudioDiary:
        case Looked::Drop: {
            // This type lets the test choose both the reported interaction type and the
            // permission, which is all that the diary and drop rows need.
            auto& any = s.add<AnyTypeInteractable>("Target", 1.5f);
            any.interactionType = c.looked == Looked::Drop ? eInteractionType::DROP : eInteractionType::AUDIODIARY;
            any.allowed = c.allowedWhileHolding;
            target = &any;
            break;
        }
    }
    s.finish();
    // The flag is cleared after finish(), so nothing done while finishing the scene can set it
    // back. The cast is valid because this kind is always built by s.item().
    if (c.looked == Looked::ItemNotPermitted) static_cast<InteractableInventoryItemScript*>(target)->pickupPermitted = false;

    if (heldObject) {
        s.lookAt(*heldObject);
        s.tap("Interact");
        // The row makes no sense with an empty hand, so a failed pickup stops the test before the
        // real tap.
        ASSERT_EQ(s.manager->getHeldObject(), heldObject);
    }
    s.lookAt(target->gameObject());
    // The manager needs a step to notice what is now being looked at. The assertion after it makes
    // sure that an outcome of Nothing means a refusal and not a look that missed.
    s.w.step();
    ASSERT_EQ(s.manager->currentInteractable(), target);
    // Lines from building the scene and from the pickup must not count as warnings of the tap
    // under test.
    s.w.logged().clear();
    s.tap("Interact");

    // Null for every kind but Static. The count is then taken as 0, which is right for those rows
    // because none of them expects Interacted.
    const auto* counting = dynamic_cast<CountingStatic*>(target);
    const auto* box = target->gameObject().getComponent<eng::BoxCollider>();
    EXPECT_EQ(counting ? counting->interactions : 0, c.expect == Outcome::Interacted ? 1 : 0);
    // Compares two truths, so it also fails when the target ends up in hand unexpectedly. An
    // object held from before is not the target and gives false here.
    EXPECT_EQ(s.manager->getHeldObject() == &target->gameObject(), c.expect == Outcome::TakenInHand);
    if (c.looked == Looked::Journal) {
        // An opened journal is recognised by its switched-off collider; one that was ignored must
        // keep it enabled.
        EXPECT_EQ(!box->enabled(), c.expect == Outcome::JournalOpened);
    }
    EXPECT_EQ(activations, c.expect == Outcome::Activated ? 1 : 0);
    EXPECT_EQ(s.manager->getCurrentDockForSaveGame() == target, c.expect == Outcome::Docked);
    if (c.expect == Outcome::Warned) {
        EXPECT_TRUE(s.w.logged().contains(c.warning)) << c.warning;
    } else {
        // Other log lines are allowed; only a report of an unhandled type would contradict the
        // row.
        for (const auto& line : s.w.logged().lines())
            EXPECT_EQ(line.text.find("Unhandled"), std::string::npos) << line.text;
    }
    // Whatever else happens, the tap must not drop or swap the held object. Activation is left out
    // because it may use up what is in hand, as the next test shows.
    if (heldObject && c.expect != Outcome::Activated) {
        EXPECT_EQ(s.manager->getHeldObject(), heldObject);
    }
}

// The row's name becomes part of the test name, so it must be unique and consist of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Table, Dispatch, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& p) { return std::string(p.param.name); });

// Two keycards of the same type exist, one stored and one in hand. The hand must be emptied and
// the stored count must stay at 1, which shows that the activation takes the held card and does
// not also charge the inventory.
TEST(DispatchActivation, AnItemRequiredInHandIsConsumedFromTheHandAndTheInventoryIsUntouched) {
    InteractionScene s;
    auto& card = s.item("Tarjeta", 1.2f, eInventoryItems::KEYCARD, -1.0f);
    auto& stored = s.item("TarjetaGuardada", 1.2f, eInventoryItems::KEYCARD, 1.0f);
    auto& reader = s.add<KelInteraccionActivar>("Reader", 1.5f);
    reader.requiereObjetoInventario = true;
    reader.requiredItemType = eInventoryItems::KEYCARD;
    reader.removeOnUse = true;
    reader.eventFireType = eEventFireType::EVERYTIME;
    int opened = 0;
    reader.ActivationEvent.addListener([&] { ++opened; });
    s.finish();

    s.manager->putObjectIntoInventory(&stored, false);
    ASSERT_EQ(s.inventory->inventoryQuantity(eInventoryItems::KEYCARD), 1);
    s.lookAt(card.gameObject());
    s.tap("Interact");
    s.lookAt(reader.gameObject());
    // Lets the manager move its selection from the card to the reader; the second tap acts on what
    // is selected.
    s.w.step();
    s.tap("Interact");
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(s.manager->getHeldObject(), nullptr);
    EXPECT_EQ(s.inventory->inventoryQuantity(eInventoryItems::KEYCARD), 1);
}

// Three fuses are required and two are stored, so the attempt must fail as a whole: the failure
// event fires once, the shown text changes to the failure message, and the count stays 2 although
// removeOnUse is set.
TEST(DispatchActivation, TooFewStoredItemsFailAndConsumeNothing) {
    InteractionScene s;
    auto& a = s.item("Fusible", 1.2f, eInventoryItems::FUSIBLE, -1.0f);
    auto& b = s.item("Fusible (1)", 1.2f, eInventoryItems::FUSIBLE, 1.0f);
    auto& box = s.add<KelInteraccionActivar>("FuseBox", 1.5f);
    box.requiereObjetoInventario = true;
    box.requiredItemType = eInventoryItems::FUSIBLE;
    box.requiredInventoryQuantity = 3;
    // The items are looked for in the inventory, so the empty hand is not the reason for the
    // failure.
    box.requiredToBeInHand = eInventoryRequirementMode::IN_INVENTORY;
    box.removeOnUse = true;
    box.failedInteractionString = "Faltan fusibles";
    int failures = 0;
    box.ActivationFailureEvent.addListener([&] { ++failures; });
    s.finish();
    s.manager->putObjectIntoInventory(&a, false);
    s.manager->putObjectIntoInventory(&b, false);
    // Calling this directly skips the look and the tap, so the result depends on the requirement
    // alone.
    s.manager->attemptActivation(&box.gameObject());
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(box.InteractionString(), "Faltan fusibles");
    EXPECT_EQ(s.inventory->inventoryQuantity(eInventoryItems::FUSIBLE), 2);
}

// The manager checks what kind of object it was given and names it in the log instead of
// activating it.
TEST(DispatchActivation, ANonActivationTargetIsReported) {
    InteractionScene s;
    auto& sign = s.add<InteractableStaticScript>("Cartel", 1.5f);
    s.finish();
    s.manager->attemptActivation(&sign.gameObject());
    EXPECT_TRUE(s.w.logged().contains("VekInteractionManagerScript.attemptActivation():: Given non-Activate type "
                                      "object called 'Cartel'. No activation will take place."));
}

TEST(DispatchDocking, HidingRefusedWhileTheGateSaysNoShowsTheMessageAndNothingMoves) {
    // A component that also implements the gate interface, so it can live in the world as an
    // object while the test changes its answer through the reference.
    struct Gate : eng::Component, HidingGate {
        bool hidingAllowedNow() const override { return allowed; }
        bool allowed = false;
    };
    InteractionScene s;
    auto& wardrobe = s.dock("Armario", 1.5f, {0, 1, 3});
    Gate& gate = s.w.make("GestorIA").addComponent<Gate>();
    s.finish();
    // Compared for exact equality later, so even a small shift towards the dock would fail.
    const eng::Vec3 before = s.playerPosition();
    // The dock is reached from the starting view without lookAt; the step lets the manager select
    // it before the tap.
    s.w.step();
    s.tap("Interact");
    EXPECT_EQ(s.manager->getCurrentDockForSaveGame(), nullptr);
    EXPECT_FALSE(wardrobe.isOccupied());
    EXPECT_EQ(s.playerPosition(), before);
    EXPECT_TRUE(s.w.logged().contains("nohide"));

    // The same component now gives another answer and the same tap succeeds. So the gate is asked
    // at each attempt, and a refusal does not leave the dock unusable.
    gate.allowed = true;
    s.tap("Interact");
    EXPECT_EQ(s.manager->getCurrentDockForSaveGame(), &wardrobe);
}

}  // namespace
}  // namespace corvalt::test
