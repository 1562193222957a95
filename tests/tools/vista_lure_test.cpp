// The stretch of floor a hunter watches: a doll set down in it is seen once,
// one in flight or in hand is not, and one set down again is seen again.

#include <gtest/gtest.h>

#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/world.h"
#include "game/ges_switch_lv.h"
#include "test_world.h"
#include "tools/vista_lure.h"

using corvalt::GesSwitchLV;
using corvalt::VistaLure;
using corvalt::test::TestWorld;

TEST(VistaLureTest, ADollSetDownInTheZoneIsSeenOnceEachTimeItIsSetDown) {
    TestWorld w;
    VistaLure* zone = nullptr;
    eng::GameObject* doll = nullptr;
    int seen = 0;
    w->addSceneBuilder("Zone", [&](eng::World& world, eng::Scene&) {
        world.createObject("Switcher").addComponent<GesSwitchLV>();
        eng::GameObject& z = world.createObject("Zone");
        z.addComponent<eng::BoxCollider>().size = {4, 2, 4};
        zone = &z.addComponent<VistaLure>();
        zone->onSeen.addListener([&seen] { ++seen; });
        doll = &world.createObject("Doll");
        doll->transform().setPosition({0, 0.5f, 0});
        doll->addComponent<eng::BoxCollider>().size = {0.3f, 1, 0.3f};
        auto& body = doll->addComponent<eng::Rigidbody>();
        body.isKinematic = true;
    });
    ASSERT_TRUE(w.load("Zone"));
    GesSwitchLV* sw = GesSwitchLV::Instance;
    EXPECT_TRUE(zone->getComponent<eng::BoxCollider>()->isTrigger) << "the zone is a trigger";

    w.stepSeconds(0.2);
    EXPECT_EQ(seen, 0) << "untagged: still in flight or in hand";
    doll->setTag("LureDoll");
    w.stepSeconds(0.2);
    EXPECT_EQ(seen, 0) << "tagged, but not set down";
    sw->lureInPose = true;  // it landed
    w.stepSeconds(0.5);
    EXPECT_EQ(seen, 1);
    w.stepSeconds(1.0);
    EXPECT_EQ(seen, 1) << "lying there, it is seen once";
    sw->lureInPose = false;  // taken up
    w.stepSeconds(0.2);
    sw->lureInPose = true;  // set down again
    w.stepSeconds(0.2);
    EXPECT_EQ(seen, 2);
}
