// A world of 2,000 static box colliders with nothing moving: the engine's
// physics step (its sync, Bullet's step, the write-back and the events)
// next to Bullet's own step of the very same dynamics world, driven bare.
// The engine's step should stay within 2x of the bare one.

#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/level/registry.h"
#include "engine/modules.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_internal.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/world.h"

namespace {

constexpr int kStatics = 2000;

struct Statics {
    eng::Log log;
    eng::TypeRegistry registry;
    std::unique_ptr<eng::World> world;
    eng::PhysicsWorld* physics = nullptr;
    Statics() {
        eng::registerEngineTypes(registry);
        world = std::make_unique<eng::World>(registry, log);
        std::uint32_t seed = 777;
        auto next = [&seed](float a, float b) {
            seed = seed * 1664525u + 1013904223u;
            return a + (b - a) * static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
        };
        for (int i = 0; i < kStatics; ++i) {
            auto& o = world->createObject("Wall");
            o.transform().setPosition({next(-100, 100), next(0, 5), next(-100, 100)});
            o.transform().setEulerAngles({0, next(0, 360), 0});
            o.addComponent<eng::BoxCollider>().size = {next(0.5f, 4), next(0.5f, 4), next(0.5f, 4)};
        }
        physics = world->system<eng::PhysicsWorld>();
        for (int i = 0; i < 10; ++i) world->step(eng::Time::kFixedDeltaTime);
    }
};

void BM_StillStatics_PhysicsStep(benchmark::State& state) {
    Statics s;
    for (auto _ : state) s.physics->fixedStep(*s.world, eng::Time::kFixedDeltaTime);
    state.counters["colliders"] = static_cast<double>(s.physics->colliderCount());
}
BENCHMARK(BM_StillStatics_PhysicsStep)->Unit(benchmark::kMicrosecond);

void BM_StillStatics_BulletStep(benchmark::State& state) {
    Statics s;
    btDiscreteDynamicsWorld& bullet = s.physics->impl().dynamics;
    const float dt = eng::Time::kFixedDeltaTime;
    for (auto _ : state) bullet.stepSimulation(dt, 0, dt);
    state.counters["colliders"] = static_cast<double>(bullet.getNumCollisionObjects());
}
BENCHMARK(BM_StillStatics_BulletStep)->Unit(benchmark::kMicrosecond);

}  // namespace
