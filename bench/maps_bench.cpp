// The frame of every playable map next to the libraries' floor under it.
//
// A playable map is a scene of levels/ that has a player (an object tagged
// "Player") and a navigation section; the benchmark finds them itself, so a
// new map joins without an edit here.
//
//   BM_MapFrame/SCENE   the World's whole headless step, once the map has
//                       arrived and settled (8 s of frames after the load);
//   BM_MapFloor/SCENE   the same map's own Bullet world stepped bare at the
//                       frame's share of fixed steps, plus its own dtCrowd
//                       updated bare: what Bullet and Detour alone would cost;
//   BM_MapRays/SCENE    the frame's rays cast bare in Bullet, outside the
//                       floor: the rest of what the frame spends in Bullet.
//
// The ratio frame / floor is the engine layer's own weight; it should stay
// at most 2.

#include <DetourCrowd.h>
#include <benchmark/benchmark.h>

#include <string>

#include "engine/physics/physics_internal.h"
#include "engine/physics/physics_world.h"
#include "engine/render/components.h"
#include "map_fixture.h"

namespace {

using bench::kFrame;
using bench::Map;

// One measured frame, kept out of line so that a profiler can be told to
// count only these (valgrind --tool=callgrind --toggle-collect='*stepFrame*'),
// not the load and the settling before them.
[[gnu::noinline]] void stepFrame(eng::World& world) { world.step(kFrame); }

void mapFrame(benchmark::State& state, const std::string& scene) {
    Map map(scene);
    map.settle();
    const auto* physics = map.world->system<eng::PhysicsWorld>();
    const std::uint64_t rays = physics->raycastCount();
    for (auto _ : state) stepFrame(*map.world);
    // Bullet work the floor leaves out: the look ray and the senses' rays
    // each cast against what they meet.
    state.counters["rays_per_frame"] = benchmark::Counter(static_cast<double>(physics->raycastCount() - rays),
                                                          benchmark::Counter::kAvgIterations);
}

// One frame of the floor, out of line for the same reason.
[[gnu::noinline]] void stepFloor(btDiscreteDynamicsWorld& bullet, dtCrowd* crowd, float fixed, float& owed) {
    owed += kFrame;
    while (owed >= fixed) {
        bullet.stepSimulation(fixed, 0, fixed);
        owed -= fixed;
    }
    if (crowd) crowd->update(kFrame, nullptr);
}

void mapFloor(benchmark::State& state, const std::string& scene) {
    Map map(scene);
    map.settle();
    btDiscreteDynamicsWorld& bullet = map.world->system<eng::PhysicsWorld>()->impl().dynamics;
    dtCrowd* crowd = map.world->system<eng::Navigation>()->crowd();
    const float fixed = map.world->time().fixedDeltaTime;
    float owed = 0;
    for (auto _ : state) stepFloor(bullet, crowd, fixed, owed);
    int agents = 0;
    for (int i = 0; crowd && i < crowd->getAgentCount(); ++i) agents += crowd->getAgent(i)->active ? 1 : 0;
    state.counters["agents"] = agents;
    // What the floor stands on: a map with few objects and no crowd has a
    // floor far below any frame that runs a player, a HUD and a look ray.
    state.counters["bullet_objects"] = bullet.getNumCollisionObjects();
}

// The rays of BM_MapFrame/SCENE by themselves: as many bare Bullet rays a
// frame as the frame casts (counted over 10 s first), along the camera's
// look ray to the world's bounds. Not part of the floor; what the frame
// spends in Bullet besides it.
void mapRays(benchmark::State& state, const std::string& scene) {
    Map map(scene);
    map.settle();
    auto* physics = map.world->system<eng::PhysicsWorld>();
    const std::uint64_t before = physics->raycastCount();
    constexpr int kCounted = 600;
    for (int i = 0; i < kCounted; ++i) map.world->step(kFrame);
    const double raysPerFrame = static_cast<double>(physics->raycastCount() - before) / kCounted;
    const auto* camera = map.world->findObjectOfType<eng::Camera>();
    if (!camera) {
        state.SkipWithError("the map has no camera");
        return;
    }
    const eng::Camera::Ray look = camera->viewportPointToRay({0.5f, 0.5f});
    btDiscreteDynamicsWorld& bullet = physics->impl().dynamics;
    btVector3 lo, hi;
    physics->impl().broadphase.getBroadphaseAabb(lo, hi);
    const float reach = glm::length(eng::toVec(hi) - eng::toVec(lo));
    const btVector3 from = eng::toBt(look.origin), to = eng::toBt(look.origin + look.direction * reach);
    double owed = 0;
    for (auto _ : state) {
        for (owed += raysPerFrame; owed >= 1; owed -= 1) {
            btCollisionWorld::ClosestRayResultCallback cb(from, to);
            bullet.rayTest(from, to, cb);
            benchmark::DoNotOptimize(cb.hasHit());
        }
    }
    state.counters["rays_per_frame"] = raysPerFrame;
}

const bool registered = [] {
    eng::Log log;
    eng::TypeRegistry registry;
    corvalt::app::registerAllTypes(registry);
    const eng::LevelLibrary levels(corvalt::app::defaultRoot(), registry, log);
    for (const std::string& scene : levels.sceneNames()) {
        if (!Map(scene).playable()) continue;
        benchmark::RegisterBenchmark(("BM_MapFrame/" + scene).c_str(), mapFrame, scene)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("BM_MapFloor/" + scene).c_str(), mapFloor, scene)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("BM_MapRays/" + scene).c_str(), mapRays, scene)
            ->Unit(benchmark::kMicrosecond);
    }
    return true;
}();

}  // namespace
