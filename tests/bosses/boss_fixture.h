/*
 * Builds a scene around one boss and hands the tests raw pointers into it. build() registers a
 * scene builder that works from a BossSetup, loads that scene, enters the new controller in the AI
 * manager's list and checks that its agent stands on the navmesh. After that the tests change the
 * controller directly or advance frames until a condition holds. The extra hook has to be set
 * before build(), because it runs during the load. Another build() points boss at the new scene's
 * controller, while playerObj is written only when a player is asked for.
 */
#pragma once
// A state-machine boss on a small floor built in code: a walkable slab, the
// player standing still (frozen, as at the start of a night), the camera rig
// and the AI manager. The boss runs data/bosses/stalker.json unless a test
// gives it another machine, and its origin is a metre above its feet, like
// the player's.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "enemies/anim_controller.h"
#include "enemies/boss_states.h"
#include "enemies/ctrl_jumpscare.h"
#include "enemies/gestor_ia.h"
#include "enemies/state_controller.h"
#include "engine/anim/animator.h"
#include "engine/level/assets.h"
#include "engine/nav/nav_agent.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/scene/world.h"
#include "engine_nav/nav_fixture.h"
#include "game/saved_keys.h"
#include "player/control_player.h"
#include "player/keli_player.h"
#include "player/salud.h"
#include "test_world.h"

namespace corvalt::test {

// With the defaults the boss looks along +z straight at the player, 8 m ahead. waypoints and waits
// are paired by index.
struct BossSetup {
    int dificil = 2;
    eng::Vec3 bossAt{0, 1, 0};
    float bossYaw = 0;  // 0 looks along +z
    eng::Vec3 playerAt{0, 1, 8};
    std::vector<eng::Vec3> waypoints{{0, 0, -6}, {0, 0, 0}, {6, 0, -6}};
    std::vector<float> waits{0, 0, 0};
    bool withPlayer = true;
    std::string machine = "data/bosses/stalker.json";
};

class BossTest : public ::testing::Test {
  protected:
    TestWorld w;
    StateController* boss = nullptr;
    eng::GameObject* playerObj = nullptr;
    // Called after the floor is made and before the camera rig, the player and the boss.
    std::function<void(eng::World&)> extra;

    // The nav box and the collider get the same size, so the ground the agent walks on and the
    // ground physics hits agree.
    static eng::GameObject& box(eng::World& world, const std::string& name, eng::Vec3 centre, eng::Vec3 size,
                                bool walkable = true) {
        eng::GameObject& o = navBox(world, name, centre, size, walkable);
        o.addComponent<eng::BoxCollider>().size = size;
        return o;
    }

    // A failed ASSERT here returns from build() only; the calling test carries on unless it checks
    // for itself.
    void build(const BossSetup& s) {
        // These numbers must match the setLayer() calls in the builder below.
        w->layers().set(10, "Player");
        w->layers().set(20, "Enemy");
        // Saved before the load, so the difficulty is already there when the scene's components
        // start.
        SavedKeys(w.world()).set(keys::Dificil, s.dificil);
        // A test may build several times in one world, so each scene gets its own name:
        // BossScene1, then BossScene2.
        const std::string scene = "BossScene" + std::to_string(++builds_);
        // The setup is captured by value because the world keeps the builder, and a reference
        // could outlive the caller's object.
        w->addSceneBuilder(scene, [this, s](eng::World& world, eng::Scene&) {
            // The top face lies at -0.1 + 0.2 / 2 = 0, the height the waypoints use.
            box(world, "Floor", {0, -0.1f, 0}, {40, 0.2f, 40});
            if (extra) extra(world);
            world.instantiate("templates/CameraRig");
            world.createObject("AI").addComponent<GestorIA>();
            if (s.withPlayer) {
                eng::GameObject& p = world.createObject("ControlPlayer");
                p.setTag("Player");
                p.setLayer(10);
                p.transform().setPosition(s.playerAt);
                p.addComponent<eng::CharacterController>();
                p.addComponent<ControlPlayer>();
                p.addComponent<Salud>();
                auto& body = p.addComponent<KeliPlayer>();
                eng::GameObject& eyes = world.createObject("Eyes", &p);
                eyes.transform().setLocalPosition({0, 0.65f, 0});
                body.head = eng::Ref<eng::GameObject>(&eyes);
                playerObj = &p;
            }
            std::vector<eng::Ref<eng::GameObject>> points;
            for (std::size_t i = 0; i < s.waypoints.size(); ++i) {
                eng::GameObject& wp = world.createObject("WP" + std::to_string(i));
                wp.transform().setPosition(s.waypoints[i]);
                // A waits list shorter than waypoints is allowed: the points left over wait 0 s.
                wp.addComponent<WayPoint>().waitTime = i < s.waits.size() ? s.waits[i] : 0;
                points.emplace_back(&wp);
            }
            eng::GameObject& b = world.createObject("Boss");
            b.setLayer(20);
            b.transform().setPosition(s.bossAt);
            b.transform().setRotation(eng::fromEuler({0, s.bossYaw, 0}));
            auto& agent = b.addComponent<eng::NavAgent>();
            // Goes with bossAt.y = 1: the agent's base comes to 1 - 1 = 0, the top of the floor.
            agent.baseOffset = 1.0f;
            agent.radius = 0.4f;
            agent.stoppingDistance = 0.3f;
            b.addComponent<eng::CapsuleCollider>().radius = 0.4f;
            b.addComponent<eng::Animator>();
            eng::GameObject& eyes = world.createObject("Eyes", &b);
            eyes.transform().setLocalPosition({0, 0.6f, 0.2f});
            eng::GameObject& hips = world.createObject("Hips", &b);
            eng::GameObject& mount = world.createObject("CamMount", &b);
            mount.transform().setLocalPosition({0, 0.6f, 0.6f});
            auto& anim = b.addComponent<AnimController>();
            anim.acciones = {"andando", "correr", "atacar",      "aturdido",
                             "enPose",  "patada", "electrocuta", "Pose"};
            auto& jump = b.addComponent<CtrlJumpBoss>();
            jump.camaraEnfoca = eng::Ref<eng::GameObject>(&mount);
            // The component reads its machine from the asset store at load;
            // built in code it is given the store's shared object.
            auto& sc = b.addComponent<StateController>();
            eng::ReadContext ctx;
            eng::Problems problems;
            ctx.problems = &problems;
            sc.machine = world.assets()->load<BossMachine>(s.machine, ctx);
            // Not fatal, so the boss is still wired up and the loader's report appears in the test
            // output.
            EXPECT_TRUE(problems.empty()) << problems.text();
            sc.wayPointList = points;
            sc.eyes = eng::Ref<eng::GameObject>(&eyes);
            sc.hips = eng::Ref<eng::GameObject>(&hips);
            boss = &sc;
        });
        // The load runs the builder above, so boss is set only from here on.
        ASSERT_TRUE(w.load(scene));
        ASSERT_NE(boss, nullptr);
        ASSERT_NE(GestorIA::Instance, nullptr);
        // Entered by hand, and only after the load, since the manager's Instance comes from the
        // scene itself.
        GestorIA::Instance->Controllers.emplace_back(boss);
        ASSERT_TRUE(boss->agent && boss->agent->isOnNavMesh());
    }

    // The condition is tested before each step, so one that already holds costs no frame. The
    // frame count is cut to a whole number.
    bool stepUntil(const std::function<bool()>& done, double seconds) {
        const int frames = static_cast<int>(seconds / kFrame);
        for (int i = 0; i < frames; ++i) {
            if (done()) return true;
            w.step();
        }
        // Catches a condition that came true in the very last step.
        return done();
    }

    // Asks the machine the boss holds now, so after UsaMaquina() the answer comes from the new
    // one.
    State* state(const std::string& name) const { return boss->machine->state(name); }

  private:
    int builds_ = 0;
};

}  // namespace corvalt::test
