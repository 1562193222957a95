// The state-machine bosses' frame cost in the food station ("4StFood"): the
// World's whole step with no boss, with StBoss1 as shipped, and with StBoss2
// woken beside it, both on their rounds of the kitchen; next to the bare
// DetourCrowd update of two agents on the same mesh.
//
// The saved difficulty is 2 (sight decisions every tick); the player stays at
// the hall's start, out of the bosses' view, so they patrol throughout.

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "app/runner.h"
#include "enemies/state_controller.h"
#include "engine/core/log.h"
#include "engine/level/level_library.h"
#include "engine/level/registry.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/navigation.h"
#include "engine/scene/world.h"
#include "engine/services/in_memory.h"
#include "game/game_gestor.h"
#include "map_fixture.h"

namespace {

using bench::kFrame;

struct FoodStation : bench::Map {
    std::vector<corvalt::StateController*> bosses;

    explicit FoodStation(int bossCount) : Map("4StFood", bench::hardest) {
        // The director holds both, the inactive one included.
        GameGestor* director = GameGestor::Instance;
        eng::GameObject* groups[] = {director ? director->StBoss1.get() : nullptr,
                                     director ? director->StBoss2.get() : nullptr};
        for (int i = 0; i < 2; ++i) {
            eng::GameObject* group = groups[i];
            if (!group) continue;
            group->setActive(i < bossCount);
            if (i >= bossCount) continue;
            if (eng::GameObject* b = group->child("Boss"))
                if (auto* c = b->getComponent<corvalt::StateController>()) bosses.push_back(c);
        }
        world->step(kFrame);  // the woken boss's start
        // The second boss starts its rounds half a kitchen away.
        if (bosses.size() > 1) {
            bosses[1]->agent->warp(bosses[1]->waypoint(3));
            bosses[1]->nextWayPoint = 3;
        }
        for (int i = 0; i < 6 * 60; ++i) world->step(kFrame);
    }
};

// arg: bosses on their rounds (1 is the scene as shipped).
void BM_FoodStationFrame(benchmark::State& state) {
    FoodStation food(static_cast<int>(state.range(0)));
    for (auto _ : state) food.world->step(kFrame);
    int chasing = 0;
    for (const corvalt::StateController* c : food.bosses) chasing += c->playerDetected ? 1 : 0;
    state.counters["bosses"] = static_cast<double>(food.bosses.size());
    state.counters["chasing"] = chasing;
}
BENCHMARK(BM_FoodStationFrame)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// Two agents as the library sees them on the food station's mesh, each sent
// between the kitchen's corners: dtCrowd::update alone.
void BM_FoodStationCrowdUpdate(benchmark::State& state) {
    FoodStation food(0);
    const eng::NavMesh* mesh = food.world->system<eng::Navigation>()->mesh();
    if (!mesh) {
        state.SkipWithError("the food station has no navigation mesh");
        return;
    }
    const std::vector<eng::Vec3> spots = {{17, 0, -2}, {16, 0, 4}, {10.5f, 0, 4}, {16, 0, -1}, {9.6f, 0, 0}};
    constexpr int n = 2;
    dtCrowd* crowd = dtAllocCrowd();
    crowd->init(n, mesh->settings().agentRadius * 2, mesh->detourMesh());
    dtCrowdAgentParams p{};
    p.radius = 0.4f;
    p.height = 1.9f;
    p.maxAcceleration = 8;
    p.maxSpeed = 2;
    p.collisionQueryRange = p.radius * 12;
    p.pathOptimizationRange = p.radius * 30;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    std::vector<std::size_t> next(n);
    auto send = [&](int idx) {
        next[idx] = (next[idx] + 1) % spots.size();
        eng::Vec3 at;
        const std::uint32_t ref = mesh->nearestPoly(spots[next[idx]], mesh->placementExtents(), &at);
        crowd->requestMoveTarget(idx, ref, &at.x);
    };
    for (int i = 0; i < n; ++i) {
        next[i] = static_cast<std::size_t>(i * 2);
        eng::Vec3 at;
        mesh->nearestPoly(spots[next[i]], mesh->placementExtents(), &at);
        crowd->addAgent(&at.x, &p);
        send(i);
    }
    for (auto _ : state) {
        for (int i = 0; i < n; ++i) {
            const dtCrowdAgent* ag = crowd->getAgent(i);
            if (ag->targetState == DT_CROWDAGENT_TARGET_VALID && dtVdist2D(ag->npos, ag->targetPos) < 0.5f)
                send(i);
        }
        crowd->update(kFrame, nullptr);
    }
    dtFreeCrowd(crowd);
    state.counters["agents"] = n;
}
BENCHMARK(BM_FoodStationCrowdUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace
