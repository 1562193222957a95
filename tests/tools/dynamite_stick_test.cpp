// A stick of dynamite: thrown, it sets its blast off where it first lands and
// is gone; one settling untouched on its crate never goes off.

#include <gtest/gtest.h>

#include <string>

#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/world.h"
#include "interaction/pickup.h"
#include "test_world.h"
#include "tools/cartucho_dinamita.h"
#include "tools/dinamita.h"

using corvalt::CartuchoDinamita;
using corvalt::test::TestWorld;

namespace {

// Drives one stick through simulated seconds above a floor and judges the outcome by what stands
// in the scene. build() has to run first, since it fills the pointers to the stick and its pickup
// script; blasts() then counts the explosions by their Dinamita component. The tests differ in
// whether the stick was picked up and dropped before it fell, and in whether it was given a blast.
class StickTest : public ::testing::Test {
protected:
    TestWorld w;
    CartuchoDinamita* stick = nullptr;
    corvalt::InteractablePickupScript* pickup = nullptr;

    // A stick 1 m above a floor, falling onto it.
    void build(const std::string& blast) {
        // blast is copied into the builder, so the builder does not depend on build()'s argument
        // staying alive.
        w->addSceneBuilder("Stick", [this, blast](eng::World& world, eng::Scene&) {
            eng::GameObject& floor = world.createObject("Floor");
            floor.transform().setPosition({0, -0.5f, 0});
            floor.addComponent<eng::BoxCollider>().size = {10, 1, 10};
            eng::GameObject& s = world.createObject("Stick");
            s.transform().setPosition({1, 1, 2});
            s.addComponent<eng::BoxCollider>().size = {0.07f, 0.3f, 0.07f};
            s.addComponent<eng::Rigidbody>();
            pickup = &s.addComponent<corvalt::InteractablePickupScript>();
            pickup->avisaTirado = true;
            stick = &s.addComponent<CartuchoDinamita>();
            stick->blast.name = blast;
        });
        ASSERT_TRUE(w.load("Stick"));
        w.services().tracer.enable("tools");
    }
    // Looks at the scene's roots alone; a blast hung under another object would not be counted.
    int blasts() {
        int n = 0;
        for (const auto& o : w->activeScene().roots())
            if (o->getComponent<corvalt::Dinamita>()) ++n;
        return n;
    }
};

}  // namespace

TEST_F(StickTest, AThrownStickGoesOffWhereItLandsOnce) {
    build("templates/DynamiteBlast");
    pickup->doPickupPutdown(false);  // taken in hand
    pickup->drop();                  // and thrown
    w.stepSeconds(1.0);
    ASSERT_EQ(blasts(), 1);
    // The stick is expected to be switched off, not destroyed: this check and the call below still
    // go through its pointer.
    EXPECT_FALSE(stick->gameObject().activeSelf()) << "the stick is gone";
    stick->AvisaPosicion();
    EXPECT_EQ(blasts(), 1) << "a stick goes off once";
}

TEST_F(StickTest, AStickNeverPickedUpSettlesWithoutGoingOff) {
    build("templates/DynamiteBlast");
    // Under ordinary gravity the 0.85 m between the stick's lower end and the floor takes about
    // 0.42 s, so a second covers both landing and settling.
    w.stepSeconds(1.0);
    EXPECT_EQ(blasts(), 0);
    EXPECT_TRUE(stick->gameObject().activeSelf());
}

TEST_F(StickTest, AStickWithoutABlastSaysSoAndStays) {
    build("");
    stick->Explota();
    w.step();
    EXPECT_EQ(blasts(), 0);
    bool said = false;
    for (const auto& l : w.logged().lines()) said = said || l.text.find("has no blast template") != std::string::npos;
    EXPECT_TRUE(said);
}
