// The interactable objects themselves: hints and their translation, the
// small kinds, the helpers levels put on loose objects, and how level files
// write them.

#include <gtest/gtest.h>

#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "interaction_scene.h"
#include "test_world.h"

namespace corvalt::test {
namespace {

// Builds a table with English as its one language, so each key gets a single string. If a key is
// listed twice, the later text wins.
std::shared_ptr<eng::LocalisationTable> table(std::initializer_list<std::pair<const char*, const char*>> terms) {
    auto t = std::make_shared<eng::LocalisationTable>();
    t->languages = {"English"};
    for (const auto& [k, v] : terms) t->terms[k] = {std::string(v)};
    return t;
}

TEST(Hints, AreTranslatedAtStartAndOnlyWhenTheObjectAsks) {
    InteractionScene s;
    // The table goes in before finish(), because the first translation happens when the objects
    // start. Later calls to setInteractionString look the key up again.
    s.w.services().localisation.setTable(table({{"hint.door", "Old door"}, {"hint.new", "Locked"}}));
    auto& door = s.add<InteractableStaticScript>("Puerta", 1.5f);
    door.interactionString = "hint.door";
    auto& plain = s.add<InteractableStaticScript>("Placa", 1.5f, kInteractableLayer, 2.0f);
    plain.interactionString = "hint.door";
    // The flag does two things: it keeps the key from being translated at start, and it makes
    // setInteractionString leave the hint alone, as the last check shows.
    plain.updateFrase = false;
    auto& missing = s.add<InteractableStaticScript>("Nada", 1.5f, kInteractableLayer, 4.0f);
    missing.interactionString = "hint.none";
    s.finish();
    EXPECT_EQ(door.InteractionString(), "Old door");
    EXPECT_EQ(plain.InteractionString(), "hint.door");
    EXPECT_EQ(missing.InteractionString(), "hint.none") << "what the localisation layer gives for a missing key";

    door.setInteractionString("hint.new");
    EXPECT_EQ(door.InteractionString(), "Locked");
    plain.setInteractionString("hint.new");
    EXPECT_EQ(plain.InteractionString(), "hint.door") << "with updateFrase off the hint stays";
}

TEST(Hints, ASpiralAlwaysSaysHipnotizado) {
    InteractionScene s;
    auto& spiral = s.add<InteractableSpiralScript>("Espiral", 1.5f);
    s.finish();
    // Setting a hint on a spiral has no effect on what it returns, so level data cannot change
    // this text.
    spiral.setInteractionString("anything");
    EXPECT_EQ(spiral.InteractionString(), "Hipnotizado");
    EXPECT_EQ(spiral.getInteractionType(), eInteractionType::SPIRAL);
}

TEST(Hints, WithoutAnInteractionManagerAnObjectSaysSoAndStaysInert) {
    // A plain TestWorld is used because InteractionScene brings a manager with it. One frame is
    // enough for the object to look for the manager and report that it found none.
    TestWorld w;
    eng::GameObject& o = w.make("Suelta");
    o.addComponent<InteractableStaticScript>();
    w.step();
    EXPECT_TRUE(w.logged().contains(
        "BaseInteraccion:: Object 'Suelta' cannot find the interaction manager in the scene. It will not be "
        "interactable."));
}

TEST(Journal, OpeningHidesItFromTheRayAndClosingMarksItRead) {
    InteractionScene s;
    auto& journal = s.add<KelteractableJournalScript>("Diario", 1.5f);
    journal.interactionString = "Diary";
    // With updateFrase off, setInteractionString would be ignored, yet closing the journal still
    // changes the hint to "Diary (read)". The read hint therefore does not depend on this flag.
    journal.updateFrase = false;
    journal.postReadInteractionString = "Diary (read)";
    s.finish();
    s.tap("Interact");
    // The tap opens the journal, and a further frame lets targeting notice that it can no longer
    // be hit. The same wait is needed after closing before the journal is the current interactable
    // again.
    s.w.step();
    EXPECT_EQ(s.manager->currentInteractable(), nullptr) << "no longer targetable";
    std::string error;
    // Closing goes through the registry by method name, so the test also fails if
    // deactivateJournal is no longer registered under that name.
    ASSERT_TRUE(s.w.registry().invoke(journal, "deactivateJournal", {}, &error)) << error;
    EXPECT_TRUE(journal.hasBeenRead);
    EXPECT_EQ(journal.InteractionString(), "Diary (read)");
    s.w.step();
    EXPECT_EQ(s.manager->currentInteractable(), &journal);
}

TEST(Journal, AnEmptyPostReadHintKeepsTheHint) {
    InteractionScene s;
    auto& journal = s.add<KelteractableJournalScript>("Diario", 1.5f);
    journal.interactionString = "Diary";
    journal.updateFrase = false;
    s.finish();
    // postReadInteractionString is left empty here. Closing must treat that as nothing to change,
    // or a journal without a read text would lose its hint once read.
    journal.activateJournal();
    journal.deactivateJournal();
    EXPECT_EQ(journal.InteractionString(), "Diary");
}

TEST(Helpers, TimedDestroyTakesItsObjectAfterItsTime) {
    TestWorld w;
    eng::GameObject& debris = w.make("Debris");
    debris.addComponent<TimedDestroy>();
    const eng::Ref<eng::GameObject> ref(&debris);
    // The default time is left as it is, and the checks at 0.35 s and 0.45 s bracket it. The
    // reference tests false once the object is destroyed, so nothing reads a dangling pointer.
    w.stepSeconds(0.35);
    EXPECT_TRUE(ref);
    w.stepSeconds(0.1);
    EXPECT_FALSE(ref);
}

TEST(Helpers, ACarrierTakesAlongWhatFallsOnItButNotThePlayer) {
    TestWorld w;
    eng::GameObject& cart = w.make("Carro");
    // The cart is 4 wide and has no Rigidbody, so it stays put while both bodies fall onto it, one
    // at -1 and one at 1. They have the same size and start height, so the "Player" tag is what
    // separates the one that is parented from the one that is not.
    cart.addComponent<eng::BoxCollider>().size = {4, 0.2f, 4};
    cart.addComponent<CogeItems>();
    eng::GameObject& crate = w.make("Caja");
    crate.transform().setPosition({-1, 1, 0});
    crate.addComponent<eng::BoxCollider>().size = {0.5f, 0.5f, 0.5f};
    crate.addComponent<eng::Rigidbody>();
    eng::GameObject& body = w.make("Jugador");
    body.setTag("Player");
    body.transform().setPosition({1, 1, 0});
    body.addComponent<eng::BoxCollider>().size = {0.5f, 0.5f, 0.5f};
    body.addComponent<eng::Rigidbody>();
    w.stepSeconds(1.0);
    EXPECT_EQ(crate.parent(), &cart);
    EXPECT_EQ(body.parent(), nullptr);
}

TEST(Helpers, AnAutoPutBackPlaceCopiesTheShapeAsATriggerWithTheMatchAndReach) {
    InteractionScene s;
    eng::GameObject& o = s.w.make("Botella");
    o.transform().setPositionAndRotation({2, 1, 3}, eng::fromEuler({0, 45, 0}));
    auto& sphere = o.addComponent<eng::SphereCollider>();
    sphere.radius = 0.3f;
    o.addComponent<eng::BoxCollider>();  // the sphere comes first in the order of kinds
    auto& bottle = o.addComponent<InteractablePickupScript>();
    bottle.interactionDistance = 1.5f;
    // Generation at start is switched off so that the explicit call below is the one that makes
    // the place, after distance and shape are set.
    bottle.autoGeneratePutBackObject = false;
    s.finish();
    bottle.generatePutBackPlace();
    // The place is found by the object's name with "PutBackObject" added, so renaming the object
    // beforehand changes what to search for.
    eng::GameObject* place = s.w->find("BotellaPutBackObject");
    ASSERT_NE(place, nullptr);
    EXPECT_NEAR(eng::distance(place->transform().position(), {2, 1, 3}), 0.0f, 1e-5f);
    auto* copied = place->getComponent<eng::SphereCollider>();
    ASSERT_NE(copied, nullptr);
    // One collider is copied, not each one: the sphere is taken and the box left out. The copy is
    // a trigger, so the place can be targeted without blocking the bottle that returns to it.
    EXPECT_EQ(place->getComponent<eng::BoxCollider>(), nullptr);
    EXPECT_TRUE(copied->isTrigger);
    EXPECT_FLOAT_EQ(copied->radius, 0.3f);
    auto* spot = place->getComponent<DejarObjeto>();
    ASSERT_NE(spot, nullptr);
    EXPECT_EQ(spot->objectNameToMatch, "Botella");
    EXPECT_FLOAT_EQ(spot->getInteractionDistance(), 1.5f);
    EXPECT_EQ(place->layer(), kPutBackLayer);

    // An object with no collider still gets its place, but without a shape. The problem is logged
    // and the call goes on, so finding the place does not prove that it can be hit.
    eng::GameObject& shapeless = s.w.make("Humo");
    shapeless.addComponent<InteractablePickupScript>().generatePutBackPlace();
    EXPECT_TRUE(s.w.logged().contains("VekInteractablePickupScript:: Game Object 'Humo' is attempting to "
                                      "auto-generate a Put Back object for an unhandled Collider Type."));
    ASSERT_NE(s.w->find("HumoPutBackObject"), nullptr);
    EXPECT_EQ(s.w->find("HumoPutBackObject")->getComponent<eng::Collider>(), nullptr);
}

// ---- level files --------------------------------------------------------------------------

TEST(LevelFiles, LayerMasksAreWrittenByNameOrNumberAndUnknownNamesAreNamed) {
    // A mask can be a list of layer names and numbers or the finished mask as one number. Here
    // "Interactable" is layer 8 and 0 is layer 0, which gives 256 + 1 = 257, while 4096 is 1 <<
    // 12, the bit of "PutBackObject".
    TestWorld w;
    const char* good = R"({ "scene": "T", "layers": { "8": "Interactable", "12": "PutBackObject" },
      "objects": [ { "name": "M", "components": { "InteractionManagerScript": {
          "interactionLayerMask": ["Interactable", 0], "putbackLayerMask": 4096 } } } ] })";
    EXPECT_TRUE(w.levels().validateSceneText(good, "good.json").empty());
    // This scene declares no layers, so the name cannot be found, and 40 lies outside 0..31. Both
    // entries sit in one list and both must be reported, in order, so checking may not stop at the
    // first problem.
    const char* bad = R"({ "scene": "T", "objects": [ { "name": "M", "components": { "InteractionManagerScript": {
          "interactionLayerMask": ["Nowhere", 40] } } } ] })";
    const auto problems = w.levels().validateSceneText(bad, "bad.json");
    // This is an assertion that ends the test, because the lines after it index the first two
    // problems.
    ASSERT_EQ(problems.all().size(), 2u);
    EXPECT_NE(problems.all()[0].format().find("no layer named 'Nowhere'"), std::string::npos)
        << problems.all()[0].format();
    EXPECT_NE(problems.all()[1].format().find("expected a layer number 0..31"), std::string::npos)
        << problems.all()[1].format();
}

TEST(LevelFiles, EnumerationsAndEventsOfTheInteractionObjectsReadByName) {
    TestWorld w;
    // The text is only validated, not loaded. Lever carries its own LogMessage component, so the
    // target and op of both events name something that exists in the scene.
    const char* text = R"({ "scene": "T", "objects": [
      { "name": "Lever", "components": {
          "KelInteraccionActivar": { "eventFireType": "TOGGLE", "requiredItemType": "CUTLASER",
                                     "requiredToBeInHand": "IN_INVENTORY",
                                     "ActivationEvent": [ { "target": "Lever", "op": "LogMessage.Say", "arg": "on" } ],
                                     "DeactivationEvent": [ { "target": "Lever", "op": "LogMessage.Say", "arg": "off" } ] },
          "LogMessage": {} } },
      { "name": "Item", "components": { "Rigidbody": {}, "InteractableInventoryItemScript": {
          "inventoryItemType": "ANT2", "pickupRepeatMode": "REPEAT", "rotationLockType": "VERTICAL" } } } ] })";
    const auto problems = w.levels().validateSceneText(text, "enums.json");
    // Each problem becomes its own failure with its text, which shows which name was refused
    // instead of just that the list was not empty.
    for (const auto& p : problems.all()) ADD_FAILURE() << p.format();
    // The counterpart guards against a check that accepts any string: a value outside the
    // enumeration must produce a problem.
    const char* bad = R"({ "scene": "T", "objects": [ { "name": "Lever", "components": {
          "KelInteraccionActivar": { "eventFireType": "SOMETIMES" } } } ] })";
    EXPECT_FALSE(w.levels().validateSceneText(bad, "bad.json").empty());
}

}  // namespace
}  // namespace corvalt::test
