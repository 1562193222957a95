#pragma once
// A hunter on a small floor built in code: a walkable, solid slab, walls
// that block both paths and sight, a player who stands still (frozen, as at
// the start of a night) and the camera rig. The hunter's origin is a metre
// above its feet, like the player's, so height gaps compare like with like.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "cinematics/simple_cam_controller.h"
#include "enemies/corro_mas.h"
#include "enemies/enemy_ai.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_components.h"
#include "engine/nav/navigation.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/render/components.h"
#include "engine/scene/world.h"
#include "game/saved_keys.h"
#include "player/control_player.h"
#include "player/keli_player.h"
#include "player/salud.h"
#include "engine_nav/nav_fixture.h"
#include "test_world.h"

namespace corvalt::test {

inline constexpr int kPlayerLayer = 10;
inline constexpr int kHiddenLayer = 2;

struct HunterSetup {
    int dificil = 2;
    eng::Vec3 hunterAt{0, 1, 0};
    float hunterYaw = 0;  // degrees; 0 looks along +z
    eng::Vec3 playerAt{0, 1, 8};
    std::vector<eng::Vec3> waypoints{{0, 0, -6}, {6, 0, -6}};
    bool withPlayer = true;
    bool withCameraRig = true;
    bool withBody = false;  // a drawn child with the visibility speed rule
    bool activate = false;
};

class HunterTest : public ::testing::Test {
protected:
    TestWorld w;
    EnemyAI* hunter = nullptr;
    eng::GameObject* playerObj = nullptr;
    ControlPlayer* controlPlayer = nullptr;
    std::function<void(eng::World&)> extra;  // more of the scene (walls, ledges)

    // A solid box: a NavStatic for the mesh and a BoxCollider for rays.
    static eng::GameObject& box(eng::World& world, const std::string& name, eng::Vec3 centre, eng::Vec3 size,
                                bool walkable = true) {
        eng::GameObject& o = navBox(world, name, centre, size, walkable);
        o.addComponent<eng::BoxCollider>().size = size;
        return o;
    }
    // A wall standing on the floor, `height` tall, from (x0, z0) to (x1, z1).
    static eng::GameObject& wall(eng::World& world, const std::string& name, float x0, float z0, float x1, float z1,
                                 float height = 2.5f) {
        return box(world, name, {(x0 + x1) * 0.5f, height * 0.5f, (z0 + z1) * 0.5f}, {x1 - x0, height, z1 - z0});
    }

    void build(const HunterSetup& s) {
        w->layers().set(kPlayerLayer, "Player");
        w->layers().set(8, "Puertas");
        w->layers().set(9, "guarida");
        w->layers().set(11, "Boss");
        w->layers().set(12, "Pared");
        SavedKeys(w.world()).set(keys::Dificil, s.dificil);
        const std::string scene = "HunterScene" + std::to_string(++builds_);
        w->addSceneBuilder(scene, [this, s](eng::World& world, eng::Scene&) {
            box(world, "Floor", {0, -0.1f, 0}, {40, 0.2f, 40});
            if (extra) extra(world);
            if (s.withCameraRig) world.instantiate("templates/CameraRig");
            if (s.withPlayer) {
                eng::GameObject& p = world.createObject("ControlPlayer");
                p.setTag("Player");
                p.setLayer(kPlayerLayer);
                p.transform().setPosition(s.playerAt);
                p.addComponent<eng::CharacterController>();
                controlPlayer = &p.addComponent<ControlPlayer>();
                p.addComponent<Salud>();
                auto& marker = p.addComponent<KeliPlayer>();
                const char* names[] = {"Eyes", "GenericSFX", "PickupPoint", "ExaminePoint", "Feet"};
                for (const char* n : names) world.createObject(n, &p);
                p.child("Eyes")->transform().setLocalPosition({0, 0.65f, 0});
                p.child("Feet")->transform().setLocalPosition({0, -1, 0});
                marker.head = eng::Ref<eng::GameObject>(p.child("Eyes"));
                playerObj = &p;
            }
            std::vector<eng::Ref<eng::GameObject>> points;
            for (std::size_t i = 0; i < s.waypoints.size(); ++i) {
                eng::GameObject& wp = world.createObject("Waypoint" + std::to_string(i));
                wp.transform().setPosition(s.waypoints[i]);
                points.emplace_back(&wp);
            }
            eng::GameObject& h = world.createObject("Hunter");
            h.transform().setPosition(s.hunterAt);
            h.transform().setRotation(eng::fromEuler({0, s.hunterYaw, 0}));
            h.setLayer(11);
            auto& agent = h.addComponent<eng::NavAgent>();
            agent.baseOffset = 1.0f;
            agent.radius = 0.4f;
            auto& capsule = h.addComponent<eng::CapsuleCollider>();
            capsule.radius = 0.4f;
            eng::GameObject& eyes = world.createObject("Eyes", &h);
            eyes.transform().setLocalPosition({0, 0.6f, 0.2f});
            eng::GameObject& mount = world.createObject("CamMount", &h);
            mount.transform().setLocalPosition({0, 0.6f, 0.6f});
            if (s.withBody) {
                eng::GameObject& body = world.createObject("Body", &h);
                body.addComponent<eng::MeshRenderer>().size = {0.8f, 2.0f, 0.8f};
                body.addComponent<CorroMas>();
            }
            auto& ai = h.addComponent<EnemyAI>();
            ai.soyHunter = true;
            ai.distanceToAttackFrom = 1.5f;
            ai.misOjos = eng::Ref<eng::GameObject>(&eyes);
            ai.camaraEnfoca = eng::Ref<eng::GameObject>(&mount);
            ai.sitioPatrol = points;
            ai.teVeo = "teVeo";
            ai.teGolpeo = "golpe";
            ai.randomSound = "grito";
            ai.myLayerMask.bits = eng::layerBit(0);
            hunter = &ai;
        });
        ASSERT_TRUE(w.load(scene));
        ASSERT_NE(hunter, nullptr);
        ASSERT_TRUE(hunter->agent && hunter->agent->isOnNavMesh());
        if (s.activate) hunter->EmpiezaMoverte();
    }

    // Steps until `done` holds or `seconds` pass; true when it held.
    bool stepUntil(const std::function<bool()>& done, double seconds) {
        const int frames = static_cast<int>(seconds / kFrame);
        for (int i = 0; i < frames; ++i) {
            if (done()) return true;
            w.step();
        }
        return done();
    }

    // Log lines that contain `text`.
    int lines(const std::string& text) {
        int n = 0;
        for (const auto& l : w.logged().lines())
            if (l.text.find(text) != std::string::npos) ++n;
        return n;
    }

    eng::Vec3 hunterPos() const { return hunter->transform().position(); }

private:
    int builds_ = 0;
};

}  // namespace corvalt::test
