// The real sewer with a double door (the level's own template) set across
// the tunnel: a hunter chasing the player through it finds it closed, opens
// it and goes on after him. The doorway's trigger tagged "Puerta" carries
// the activator that swings the door, the way a level wires a door the
// hunters open on contact.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "enemies/enemy_ai.h"
#include "engine/nav/nav_agent.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/world.h"
#include "game/ges_switch_lv.h"
#include "game/saved_keys.h"
#include "interaction/activation.h"
#include "test_world.h"
#include "world/animated_doors.h"

namespace corvalt::test {
namespace {

using eng::Vec3;

TEST(SewerDoorChase, AHunterChasingThePlayerThroughAClosedDoorOpensIt) {
    TestWorld w;
    auto stepUntil = [&](const std::function<bool()>& done, double seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) {
            if (done()) return true;
            w.step();
        }
        return done();
    };
    SavedKeys(w.world()).set(keys::Dificil, 2);
    w.services().tracer.enable("all");
    ASSERT_TRUE(w.load("0Carga"));
    w.stepSeconds(1.5);
    ASSERT_NE(GesSwitchLV::Instance, nullptr);
    GesSwitchLV::Instance->LanzaMapa("2StSewer");
    ASSERT_TRUE(stepUntil([&] { return w.logged().contains("trace scenes: loaded 2StSewer"); }, 5));
    ASSERT_TRUE(stepUntil([&] { return w.logged().contains("trace cinematics: end 1"); }, 15));

    eng::GameObject* door = w->instantiate("templates/DoubleDoor", Vec3{0, 0, 16}, eng::identityQuat());
    ASSERT_NE(door, nullptr);
    DobleDoor* leaves = door->getComponent<DobleDoor>();
    ASSERT_NE(leaves, nullptr);
    eng::GameObject& doorway = w->createObject("Doorway");
    doorway.setTag("Puerta");
    doorway.transform().setPosition({0, 1, 16});
    auto& zone = doorway.addComponent<eng::BoxCollider>();
    zone.size = {3, 2, 1.6f};
    zone.setTrigger(true);
    auto& handle = doorway.addComponent<KelInteraccionActivar>();
    handle.eventFireType = eEventFireType::EVERYTIME;
    handle.ActivationEvent.addListener([&w, door] { w->registry().sendMessage(*door, "activateDoor"); });

    eng::GameObject* h = w->find("SewerHunter/Hunter");
    eng::GameObject* player = w->find("ControlPlayer");
    ASSERT_TRUE(h && player);
    EnemyAI* hunter = h->getComponent<EnemyAI>();
    ASSERT_NE(h->getComponent<eng::Rigidbody>(), nullptr) << "the doorway's trigger reports the hunter's body";
    player->transform().setPosition({0, 1, 21});
    hunter->agent->warp({0, 0, 10});
    hunter->transform().setRotation(eng::identityQuat());
    w->system<eng::PhysicsWorld>()->syncTransforms();
    hunter->EmpiezaMoverte();
    hunter->stopSequence("Esperando");
    // The chase under way: the player last seen beyond the door.
    hunter->playerDetected = true;
    hunter->estado = EnemyAI::enPersecucion;
    hunter->agent->setDestination({0, 0, 21});
    hunter->targetPosition = {0, 0.95f, 21};
    hunter->agent->speed = hunter->runSpeed;

    auto traced = [&](const std::string& text) {
        for (const auto& l : w.logged().lines())
            if (l.text.find(text) != std::string::npos) return true;
        return false;
    };
    ASSERT_TRUE(stepUntil([&] { return traced("trace hunters: Hunter opens a door"); }, 8));
    EXPECT_FALSE(traced("Hunter sees the player")) << "the closed door hid the player until then";
    EXPECT_TRUE(stepUntil([&] { return hunter->transform().position().z > 17.5f; }, 8))
        << "through the doorway, at z " << hunter->transform().position().z;
    EXPECT_NE(leaves->currentDoorState, eDoorState::CLOSED);
    // Through the open door the hunter sees him again and catches him.
    EXPECT_TRUE(stepUntil([&] { return traced("trace hunters: Hunter kill"); }, 8));
}

}  // namespace
}  // namespace corvalt::test
