// What the player is looking at: the ray through the centre of the view, each
// object's own reach, put-back targets, and what the interact button acts on.

#include <gtest/gtest.h>

#include "interaction_scene.h"

namespace corvalt::test {
namespace {

TEST(Targeting, AnObjectIsTargetedOnlyWithinItsOwnInteractionDistance) {
    InteractionScene s;
    auto& nearBox = s.add<InteractableStaticScript>("Near", 1.2f, kInteractableLayer, -1.0f);
    auto& farBox = s.add<InteractableStaticScript>("Far", 6.0f, kInteractableLayer, 3.0f);
    farBox.interactionDistance = 2.0f;
    s.finish();

    // The near box is targeted first, so the nullptr expected after turning to the far box shows a
    // release and not merely a target that was never set.
    s.lookAt(nearBox.gameObject());
    s.w.step();
    EXPECT_EQ(s.manager->currentInteractable(), &nearBox);

    // The ray is unlimited and hits the far box, but it is out of its reach:
    // nothing is targeted and the near one is released.
    s.lookAt(farBox.gameObject());
    s.w.step();
    EXPECT_EQ(s.manager->currentInteractable(), nullptr);
    EXPECT_EQ(s.manager->GetHUDData().lookedAtType, eInteractionType::NULL_TYPE);

    // Neither the box nor the view moves. Raising the reach from 2 to 8 is enough to gain the
    // target on the next step, so the distance must be read afresh and not kept from an earlier
    // look.
    farBox.interactionDistance = 8.0f;
    s.w.step();
    EXPECT_EQ(s.manager->currentInteractable(), &farBox);
}

TEST(Targeting, ObjectsOffTheInteractionMaskAreSeenThrough) {
    InteractionScene s;
    // The glass at 1.0 stands in front of this target at 1.8. A ray that stopped at every layer
    // would end on the glass and target nothing.
    auto& behind = s.add<InteractableStaticScript>("Behind", 1.8f);
    auto& wall = s.box("Glass", 1.0f, 0);  // layer 0 is not in the mask
    (void)wall;
    s.finish();
    s.w.step();
    EXPECT_EQ(s.manager->currentInteractable(), &behind);
}

TEST(Targeting, PutBackTargetOnlyWhileHoldingAMatchingObjectWithinThePlaceDistance) {
    InteractionScene s;
    auto& can = s.pickup("Lata", 1.2f, -1.0f);
    // The place accepts an object by name: "Lata" matches the pickup above, while the second place
    // asks for "Botella", which this scene does not contain.
    auto& spot = s.place("LataPlace", 1.2f, "Lata", 1.0f);
    auto& otherSpot = s.place("BotellaPlace", 1.5f, "Botella", 0.0f);
    s.finish();

    // Holding nothing: a put-back place targets nothing.
    s.lookAt(spot.gameObject());
    s.w.step();
    EXPECT_EQ(s.manager->currentPutback(), nullptr);
    EXPECT_EQ(s.manager->GetHUDData().lookedAtType, eInteractionType::NULL_TYPE);

    s.lookAt(can.gameObject());
    s.tap("Interact");
    // The remaining checks need the can in hand, because an empty hand also gives no put-back
    // target and would let them pass for the wrong reason.
    ASSERT_EQ(s.manager->getHeldObject(), &can.gameObject());

    s.lookAt(spot.gameObject());
    s.w.step();
    EXPECT_EQ(s.manager->currentPutback(), &spot.gameObject());
    EXPECT_EQ(s.manager->GetHUDData().lookedAtType, eInteractionType::PUT_BACK);

    s.lookAt(otherSpot.gameObject());
    s.w.step();
    EXPECT_EQ(s.manager->currentPutback(), nullptr) << "the place wants another object";

    s.lookAt(spot.gameObject());
    // The view is back on the matching place and the can is still held, so only the distance can
    // explain the lost target: 0.5 falls short of a place set up at 1.2.
    spot.setInteractionDistance(0.5f);
    s.w.step();
    EXPECT_EQ(s.manager->currentPutback(), nullptr) << "beyond the place's own distance";
}

TEST(Targeting, LookingAtAnInteractableDropsThePutBackTargetSoInteractActsOnIt) {
    InteractionScene s;
    auto& can = s.pickup("Lata", 1.2f, -1.0f);
    auto& spot = s.place("LataPlace", 1.2f, "Lata", 1.0f);
    auto& lever = s.add<KelInteraccionActivar>("Lever", 1.5f, kInteractableLayer, 0.0f);
    lever.eventFireType = eEventFireType::EVERYTIME;
    int pulls = 0;
    lever.ActivationEvent.addListener([&] { ++pulls; });
    s.finish();

    s.lookAt(can.gameObject());
    s.tap("Interact");
    s.lookAt(spot.gameObject());
    s.w.step();
    // The put-back target must exist before the view turns to the lever, or the test could not
    // show it being dropped.
    ASSERT_EQ(s.manager->currentPutback(), &spot.gameObject());

    s.lookAt(lever.gameObject());
    s.w.step();
    EXPECT_EQ(s.manager->currentPutback(), nullptr);
    EXPECT_EQ(s.manager->GetHUDData().lookedAtType, eInteractionType::ACTIVATE);
    // With a leftover put-back target this press would set the can down on its place and leave the
    // lever unpulled.
    s.tap("Interact");
    EXPECT_EQ(pulls, 1);
    EXPECT_EQ(s.manager->getHeldObject(), &can.gameObject()) << "the can stays in hand, not on the place";
}

TEST(Targeting, AnOutOfReachInteractableAlsoDropsThePutBackTarget) {
    InteractionScene s;
    auto& can = s.pickup("Lata", 1.2f, -1.0f);
    auto& spot = s.place("LataPlace", 1.2f, "Lata", 1.0f);
    // Set at 9.0 and left with its default interaction distance, which has to stay shorter than
    // that for the sign to count as out of reach.
    auto& far = s.add<InteractableStaticScript>("FarSign", 9.0f, kInteractableLayer, 0.0f);
    s.finish();

    s.lookAt(can.gameObject());
    s.tap("Interact");
    s.lookAt(spot.gameObject());
    s.w.step();
    ASSERT_EQ(s.manager->currentPutback(), &spot.gameObject());
    s.lookAt(far.gameObject());
    // The ray meets an object that cannot be used, so the press has nothing to act on. Had the old
    // put-back target survived, the can would move to the place; both the hand and the position
    // are checked for that.
    s.tap("Interact");
    EXPECT_EQ(s.manager->getHeldObject(), &can.gameObject());
    EXPECT_NE(can.transform().position(), spot.transform().position());
}

TEST(Targeting, OnScreenInteractKeepsTheButtonsGuards) {
    InteractionScene s;
    auto& can = s.pickup("Lata", 1.5f);
    s.finish();
    s.w.step();
    ASSERT_EQ(s.manager->currentInteractable(), &can);

    s.manager->BeginCutscene(false);
    // Two names differ only in their first letter: GetHeldObject() performs the on-screen
    // interact, while getHeldObject() reports what is in the hand. The guards are raised and
    // lifted one at a time, so each refusal has a single cause, and the final call with none
    // raised picks the can up.
    s.manager->GetHeldObject();
    EXPECT_EQ(s.manager->getHeldObject(), nullptr) << "suspended: the target is stale";
    s.manager->EndCutscene(false);

    s.manager->openMenu();
    s.manager->GetHeldObject();
    EXPECT_EQ(s.manager->getHeldObject(), nullptr) << "in the menu";
    s.manager->closeMenu();

    s.manager->dockingInProgress = true;
    s.manager->GetHeldObject();
    EXPECT_EQ(s.manager->getHeldObject(), nullptr) << "while a dock move runs";
    s.manager->dockingInProgress = false;

    s.manager->GetHeldObject();
    EXPECT_EQ(s.manager->getHeldObject(), &can.gameObject());
}

TEST(Targeting, TheHeldObjectFollowsTheHand) {
    InteractionScene s;
    auto& can = s.pickup("Lata", 1.5f);
    can.pickupRotationOffset = {0, 90, 0};
    s.finish();
    s.tap("Interact");
    ASSERT_EQ(s.manager->getHeldObject(), &can.gameObject());
    // While carried, the can sits on the examine layer and its colliders are triggers, so it does
    // not push against the scene or the player.
    EXPECT_EQ(can.gameObject().layer(), kExamineLayer);
    for (auto* c : can.gameObject().getComponents<eng::Collider>()) EXPECT_TRUE(c->isTrigger);

    s.camera->transform().setRotation(eng::fromEuler({0, 40, 0}));
    // The can may trail the hand, so it gets 40 frames to settle. The rotation is allowed one
    // degree of error, far looser than the position.
    s.w.step(40);
    const eng::Vec3 handAt = s.hand->transform().position();
    EXPECT_NEAR(eng::distance(can.transform().position(), handAt), 0.0f, 1e-4f);
    // The offset is multiplied on the right, so it applies in the hand's own frame: a hand turned
    // 40 degrees about y wants the can at 130.
    const eng::Quat want = s.hand->transform().rotation() * eng::fromEuler({0, 90, 0});
    EXPECT_LT(eng::angleBetween(can.transform().rotation(), want), 1.0f);
}

}  // namespace
}  // namespace corvalt::test
