#pragma once
// Small scenes built in code for the physics tests: boxes, spheres and
// capsules placed by one call, and components that write down the physics
// events they receive.

#include <string>
#include <vector>

#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/world.h"
#include "test_world.h"

namespace corvalt::test {

class PhysicsScene {
public:
    PhysicsScene() = default;
    eng::World& world() { return w.world(); }
    eng::PhysicsWorld& physics() { return *w->system<eng::PhysicsWorld>(); }

    eng::GameObject& box(const std::string& name, const eng::Vec3& pos, const eng::Vec3& size, int layer = 0,
                         bool trigger = false) {
        eng::GameObject& o = w.make(name);
        o.setLayer(layer);
        o.transform().setPosition(pos);
        auto& c = o.addComponent<eng::BoxCollider>();
        c.size = size;
        c.isTrigger = trigger;
        return o;
    }
    eng::GameObject& sphere(const std::string& name, const eng::Vec3& pos, float radius, int layer = 0,
                            bool trigger = false) {
        eng::GameObject& o = w.make(name);
        o.setLayer(layer);
        o.transform().setPosition(pos);
        auto& c = o.addComponent<eng::SphereCollider>();
        c.radius = radius;
        c.isTrigger = trigger;
        return o;
    }
    // A box with a dynamic (or kinematic) body.
    eng::GameObject& crate(const std::string& name, const eng::Vec3& pos, const eng::Vec3& size, float mass = 1,
                           bool kinematic = false) {
        eng::GameObject& o = box(name, pos, size);
        auto& rb = o.addComponent<eng::Rigidbody>();
        rb.mass = mass;
        rb.isKinematic = kinematic;
        return o;
    }
    // A floor whose top is at y = 0.
    eng::GameObject& floor(float half = 20) { return box("Floor", {0, -0.5f, 0}, {2 * half, 1, 2 * half}); }

    eng::CharacterController& controller(const std::string& name, const eng::Vec3& feet, float height = 2,
                                         float radius = 0.5f) {
        eng::GameObject& o = w.make(name);
        o.transform().setPosition(feet);
        auto& cc = o.addComponent<eng::CharacterController>();
        cc.height = height;
        cc.radius = radius;
        cc.center = {0, height / 2, 0};  // the object stands at the feet
        return cc;
    }

    TestWorld w;
};

// Writes "enter Other", "stay Other", "exit Other", "collision Other" and
// "hit Other" into `events`, each naming the other object.
class EventLog : public eng::Component {
public:
    std::vector<std::string> events;
    std::vector<eng::ControllerHit> hits;
    std::vector<eng::Collision> collisions;
    void onTriggerEnter(eng::Collider& o) override { events.push_back("enter " + o.gameObject().name()); }
    void onTriggerStay(eng::Collider& o) override { events.push_back("stay " + o.gameObject().name()); }
    void onTriggerExit(eng::Collider& o) override { events.push_back("exit " + o.gameObject().name()); }
    void onCollisionEnter(const eng::Collision& c) override {
        events.push_back("collision " + c.gameObject().name());
        collisions.push_back(c);
    }
    void onControllerHit(const eng::ControllerHit& h) override {
        events.push_back("hit " + h.gameObject().name());
        hits.push_back(h);
    }
    int count(const std::string& e) const {
        int n = 0;
        for (const auto& x : events) n += x == e;
        return n;
    }
    void clear() {
        events.clear();
        hits.clear();
        collisions.clear();
    }
};

}  // namespace corvalt::test
