#pragma once
// Small navigation scenes built in code: floors and walls are NavStatic
// boxes, agents and obstacles are added by the tests.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_components.h"
#include "engine/nav/navigation.h"
#include "engine/scene/world.h"
#include "test_world.h"

namespace corvalt::test {

// A box with its top at `top`, centred on (x, z), `size` across.
inline eng::GameObject& navBox(eng::World& w, const std::string& name, eng::Vec3 centre, eng::Vec3 size,
                               bool walkable = true) {
    eng::GameObject& o = w.createObject(name);
    o.transform().setPosition(centre);
    auto& s = o.addComponent<eng::NavStatic>();
    s.size = size;
    s.walkable = walkable;
    return o;
}

// A floor slab whose top is at y = 0.
inline eng::GameObject& navFloor(eng::World& w, const std::string& name, eng::Vec3 centre, float sx, float sz) {
    return navBox(w, name, {centre.x, -0.1f, centre.z}, {sx, 0.2f, sz});
}

// A wall standing on y = 0, 2.5 m tall.
inline eng::GameObject& navWall(eng::World& w, const std::string& name, float x0, float z0, float x1, float z1) {
    return navBox(w, name, {(x0 + x1) * 0.5f, 1.25f, (z0 + z1) * 0.5f}, {x1 - x0, 2.5f, z1 - z0});
}

inline eng::NavAgent& navAgent(eng::World& w, const std::string& name, eng::Vec3 at) {
    eng::GameObject& o = w.createObject(name);
    o.transform().setPosition(at);
    return o.addComponent<eng::NavAgent>();
}

class NavTest : public ::testing::Test {
protected:
    TestWorld w;

    eng::Navigation& nav() { return *w->system<eng::Navigation>(); }

    // Builds and loads a scene; `section` becomes its "navigation" section.
    void load(const std::function<void(eng::World&)>& build, nlohmann::json section = nlohmann::json::object()) {
        w->addSceneBuilder("NavScene", [build, section](eng::World& world, eng::Scene& scene) {
            scene.setSection("navigation", section);
            build(world);
        });
        ASSERT_TRUE(w.load("NavScene"));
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

    static eng::Vec3 pos(const eng::NavAgent& a) { return a.transform().position(); }
};

}  // namespace corvalt::test
