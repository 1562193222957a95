// Navigation costs on a level-sized mesh (40 x 40 m, walls and pillars):
// building the mesh, a crowd of agents per frame through the engine layer
// and, for comparison, the bare DetourCrowd update on the same mesh (the
// library floor later scenes are measured against), a path query and a
// carving obstacle switched on and off.

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "app/runner.h"
#include "engine/core/log.h"
#include "engine/level/registry.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_components.h"
#include "engine/nav/navigation.h"
#include "engine/scene/world.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

void box(eng::World& w, eng::Vec3 centre, eng::Vec3 size) {
    auto& o = w.createObject("Box");
    o.transform().setPosition(centre);
    o.addComponent<eng::NavStatic>().size = size;
}

struct Level {
    eng::Log log;
    eng::TypeRegistry registry;
    std::unique_ptr<eng::World> world;
    eng::Navigation* nav = nullptr;
    std::vector<eng::Vec3> spots;  // reachable places to send agents to
    std::uint32_t seed = 12345;

    Level() {
        corvalt::app::registerAllTypes(registry);
        world = std::make_unique<eng::World>(registry, log);
        eng::World& w = *world;
        box(w, {0, -0.1f, 0}, {40, 0.2f, 40});
        // Three rows of walls with doorways, and pillars between them.
        for (int row = -1; row <= 1; ++row) {
            const float z = static_cast<float>(row) * 10.0f;
            box(w, {-13, 1.25f, z}, {12, 2.5f, 0.3f});
            box(w, {3, 1.25f, z}, {14, 2.5f, 0.3f});
            box(w, {16.5f, 1.25f, z}, {5, 2.5f, 0.3f});
        }
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                box(w, {-15.0f + 10.0f * static_cast<float>(i), 1.0f, -15.0f + 10.0f * static_cast<float>(j)},
                    {1, 2, 1});
        box(w, {8, 0.15f, 5}, {3, 0.3f, 3});  // a step
        nav = w.system<eng::Navigation>();
        nav->rebuild();
        for (float x = -18; x <= 18; x += 3)
            for (float z = -18; z <= 18; z += 3)
                if (auto p = nav->nearestPoint({x, 0, z}, 0.5f)) spots.push_back(*p);
    }

    eng::Vec3 randomSpot() {
        seed = seed * 1664525u + 1013904223u;
        return spots[(seed >> 8) % spots.size()];
    }
};

void BM_NavMeshBuild(benchmark::State& state) {
    Level level;
    for (auto _ : state) benchmark::DoNotOptimize(level.nav->rebuild());
    state.counters["tiles"] = level.nav->mesh()->tileCount();
    state.counters["polys"] = level.nav->mesh()->polyCount();
}
BENCHMARK(BM_NavMeshBuild)->Unit(benchmark::kMillisecond);

// args: agents, avoidance (0 none, 2 medium). One World frame with nothing
// else in it; agents that arrive are sent somewhere else.
void BM_NavCrowdFrame(benchmark::State& state) {
    Level level;
    const int n = static_cast<int>(state.range(0));
    std::vector<eng::NavAgent*> agents;
    for (int i = 0; i < n; ++i) {
        auto& o = level.world->createObject("Agent");
        o.transform().setPosition(level.randomSpot());
        auto& a = o.addComponent<eng::NavAgent>();
        a.avoidance = static_cast<eng::NavAvoidance>(state.range(1));
        agents.push_back(&a);
    }
    for (eng::NavAgent* a : agents) a->setDestination(level.randomSpot());
    for (int i = 0; i < 120; ++i) level.world->step(kFrame);  // past the first plans
    for (auto _ : state) {
        for (eng::NavAgent* a : agents)
            if (!a->pathPending() && a->remainingDistance() < 0.5f) a->setDestination(level.randomSpot());
        level.world->step(kFrame);
    }
    state.counters["agents"] = n;
}
BENCHMARK(BM_NavCrowdFrame)
    ->Args({8, 0})
    ->Args({32, 0})
    ->Args({128, 0})
    ->Args({8, 2})
    ->Args({32, 2})
    ->Args({128, 2})
    ->Unit(benchmark::kMicrosecond);

// The same crowd as the library sees it: dtCrowd::update alone.
void BM_DetourCrowdUpdate(benchmark::State& state) {
    Level level;
    const int n = static_cast<int>(state.range(0));
    const eng::NavMesh& mesh = *level.nav->mesh();
    dtCrowd* crowd = dtAllocCrowd();
    crowd->init(n, mesh.settings().agentRadius * 2, mesh.detourMesh());
    dtCrowdAgentParams p{};
    p.radius = mesh.settings().agentRadius;
    p.height = mesh.settings().agentHeight;
    p.maxAcceleration = 8;
    p.maxSpeed = 3.5f;
    p.collisionQueryRange = p.radius * 12;
    p.pathOptimizationRange = p.radius * 30;
    p.separationWeight = 2;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO | DT_CROWD_SEPARATION;
    if (state.range(1)) p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
    p.obstacleAvoidanceType = 1;
    auto send = [&](int idx) {
        eng::Vec3 at;
        const std::uint32_t ref = mesh.nearestPoly(level.randomSpot(), mesh.placementExtents(), &at);
        crowd->requestMoveTarget(idx, ref, &at.x);
    };
    for (int i = 0; i < n; ++i) {
        const eng::Vec3 at = level.randomSpot();
        crowd->addAgent(&at.x, &p);
        send(i);
    }
    for (int i = 0; i < 120; ++i) crowd->update(kFrame, nullptr);
    for (auto _ : state) {
        for (int i = 0; i < n; ++i) {
            const dtCrowdAgent* ag = crowd->getAgent(i);
            if (ag->targetState == DT_CROWDAGENT_TARGET_VALID &&
                dtVdist2D(ag->npos, ag->targetPos) < 0.5f)
                send(i);
        }
        crowd->update(kFrame, nullptr);
    }
    dtFreeCrowd(crowd);
    state.counters["agents"] = n;
}
BENCHMARK(BM_DetourCrowdUpdate)
    ->Args({8, 0})
    ->Args({32, 0})
    ->Args({128, 0})
    ->Args({8, 1})
    ->Args({32, 1})
    ->Args({128, 1})
    ->Unit(benchmark::kMicrosecond);

void BM_NavFindPath(benchmark::State& state) {
    Level level;
    for (auto _ : state) benchmark::DoNotOptimize(level.nav->findPath({-18, 0, -18}, {18, 0, 18}));
}
BENCHMARK(BM_NavFindPath)->Unit(benchmark::kMicrosecond);

// A door's obstacle switched on, then off: frames until the mesh is
// current again, both ways.
void BM_NavObstacleToggle(benchmark::State& state) {
    Level level;
    auto& o = level.world->createObject("Door");
    o.transform().setPosition({-5.5f, 1, 0});
    auto& ob = o.addComponent<eng::NavObstacle>();
    ob.size = {3, 2, 0.3f};
    level.world->step(kFrame);
    for (auto _ : state) {
        ob.carving = !ob.carving;
        do level.world->step(kFrame);
        while (!level.nav->upToDate());
    }
}
BENCHMARK(BM_NavObstacleToggle)->Unit(benchmark::kMicrosecond);

}  // namespace
