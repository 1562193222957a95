// The hunters' frame cost in the real sewer ("2StSewer"): the World's whole
// step (physics, the scene's components, the crowd, the hunters' repeating
// steps and late step) with the scene's own hunter, with none, and with 4
// and 16 of them patrolling; next to the bare DetourCrowd update of the same
// number of agents on the sewer's mesh, the library floor of the crowd part.
//
// The saved difficulty is 2 (sight rays every senses step); the player waits
// in the chamber's far corner, out of every hunter's reach, so the hunters
// patrol for the whole measurement rather than end in a kill.

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "app/runner.h"
#include "enemies/enemy_ai.h"
#include "engine/core/log.h"
#include "engine/level/level_library.h"
#include "engine/level/registry.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/navigation.h"
#include "engine/physics/physics_internal.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/world.h"
#include "engine/services/in_memory.h"
#include "map_fixture.h"

namespace {

using bench::kFrame;

// Points of the sewer's patrol: the tunnel and the cistern.
const std::vector<eng::Vec3> kSpots = {{0, 0, 10}, {0, 0, 20}, {0, 0, 30}, {0, 0, 40}, {-3, 0, 51},
                                       {-1, 0, 15}, {1, 0, 25}, {-1, 0, 35}, {4, 0, 58}, {-6, 0, 48}};

struct Sewer : bench::Map {
    std::vector<corvalt::EnemyAI*> hunters;

    explicit Sewer(int hunterCount) : Map("2StSewer", bench::hardest) {
        if (eng::GameObject* own = world->find("SewerHunter/Hunter"))
            if (auto* ai = own->getComponent<corvalt::EnemyAI>()) hunters.push_back(ai);
        if (hunterCount == 0) {
            if (eng::GameObject* t = world->find("SewerHunter")) t->setActive(false);
            hunters.clear();
        }
        for (int i = 1; i < hunterCount; ++i) {
            eng::GameObject* t = world->instantiate("templates/SewerHunter");
            if (!t) break;
            if (eng::GameObject* h = t->child("Hunter"))
                if (auto* ai = h->getComponent<corvalt::EnemyAI>()) hunters.push_back(ai);
        }
        world->step(kFrame);  // the new hunters' start
        // Spread them over the patrol so they do not walk in one file.
        for (std::size_t i = 1; i < hunters.size(); ++i) {
            hunters[i]->agent->warp(kSpots[i % kSpots.size()]);
            hunters[i]->destPoint = static_cast<int>(i % hunters[i]->sitioPatrol.size());
        }
        if (eng::GameObject* player = world->find("ControlPlayer")) {
            player->transform().setPosition({-5, 1, -5});
            world->system<eng::PhysicsWorld>()->syncTransforms();
        }
        // Past the arrival, the activation (4 s) and the first plans.
        for (int i = 0; i < 8 * 60; ++i) world->step(kFrame);
    }
};

// arg: hunters in the sewer (1 is the scene as shipped; 0 has its hunter off).
void BM_SewerFrame(benchmark::State& state) {
    Sewer sewer(static_cast<int>(state.range(0)));
    for (auto _ : state) sewer.world->step(kFrame);
    int patrolling = 0, hunting = 0;
    for (const corvalt::EnemyAI* h : sewer.hunters) {
        if (h->estado == corvalt::EnemyAI::enPatrol || h->estado == corvalt::EnemyAI::enPose) ++patrolling;
        if (h->playerDetected || h->hasFiredOne) ++hunting;
    }
    state.counters["hunters"] = static_cast<double>(sewer.hunters.size());
    state.counters["patrolling"] = patrolling;
    state.counters["hunting"] = hunting;
}
BENCHMARK(BM_SewerFrame)->Arg(0)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMicrosecond);

// The floor of BM_SewerFrame/N: the sewer's own Bullet world stepped bare at
// the frame's share of fixed steps, its own crowd (the N hunters' agents)
// updated bare, and as many bare Bullet rays from the hunters' eyes to the
// player as the hunters cast in a frame (counted over 10 s of patrol first):
// what the libraries alone would cost the frame.
void BM_SewerFloor(benchmark::State& state) {
    Sewer sewer(static_cast<int>(state.range(0)));
    auto* physics = sewer.world->system<eng::PhysicsWorld>();
    const std::uint64_t before = physics->raycastCount();
    constexpr int kCounted = 600;
    for (int i = 0; i < kCounted; ++i) sewer.world->step(kFrame);
    const double raysPerFrame = static_cast<double>(physics->raycastCount() - before) / kCounted;
    btDiscreteDynamicsWorld& bullet = physics->impl().dynamics;
    dtCrowd* crowd = sewer.world->system<eng::Navigation>()->crowd();
    const float fixed = sewer.world->time().fixedDeltaTime;
    const eng::GameObject* player = sewer.world->find("ControlPlayer");
    const eng::Vec3 target = player ? player->transform().position() : eng::Vec3(0, 1, 0);
    float owed = 0;
    double raysOwed = 0;
    std::size_t next = 0;
    for (auto _ : state) {
        owed += kFrame;
        while (owed >= fixed) {
            bullet.stepSimulation(fixed, 0, fixed);
            owed -= fixed;
        }
        if (crowd) crowd->update(kFrame, nullptr);
        for (raysOwed += raysPerFrame; raysOwed >= 1 && !sewer.hunters.empty(); raysOwed -= 1) {
            const corvalt::EnemyAI* h = sewer.hunters[next++ % sewer.hunters.size()];
            const eng::GameObject* eyes = h->misOjos.get();
            const eng::Vec3 from = (eyes ? eyes->transform() : h->transform()).position();
            btCollisionWorld::ClosestRayResultCallback cb(eng::toBt(from), eng::toBt(target));
            bullet.rayTest(cb.m_rayFromWorld, cb.m_rayToWorld, cb);
            benchmark::DoNotOptimize(cb.hasHit());
        }
    }
    state.counters["hunters"] = static_cast<double>(sewer.hunters.size());
    state.counters["rays_per_frame"] = raysPerFrame;
}
BENCHMARK(BM_SewerFloor)->Arg(0)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMicrosecond);

// The same number of agents as the library sees them on the sewer's mesh:
// dtCrowd::update alone, each agent sent to another patrol point on arrival.
void BM_SewerCrowdUpdate(benchmark::State& state) {
    Sewer sewer(0);
    const eng::NavMesh* mesh = sewer.world->system<eng::Navigation>()->mesh();
    if (!mesh) {
        state.SkipWithError("the sewer has no navigation mesh");
        return;
    }
    const int n = static_cast<int>(state.range(0));
    dtCrowd* crowd = dtAllocCrowd();
    crowd->init(n, mesh->settings().agentRadius * 2, mesh->detourMesh());
    dtCrowdAgentParams p{};
    p.radius = 0.4f;
    p.height = 1.9f;
    p.maxAcceleration = 8;
    p.maxSpeed = 2.5f;
    p.collisionQueryRange = p.radius * 12;
    p.pathOptimizationRange = p.radius * 30;
    p.separationWeight = 2;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO | DT_CROWD_SEPARATION;
    std::uint32_t seed = 12345;
    auto send = [&](int idx) {
        seed = seed * 1664525u + 1013904223u;
        eng::Vec3 at;
        const std::uint32_t ref = mesh->nearestPoly(kSpots[(seed >> 8) % kSpots.size()], mesh->placementExtents(), &at);
        crowd->requestMoveTarget(idx, ref, &at.x);
    };
    for (int i = 0; i < n; ++i) {
        eng::Vec3 at;
        mesh->nearestPoly(kSpots[static_cast<std::size_t>(i) % kSpots.size()], mesh->placementExtents(), &at);
        crowd->addAgent(&at.x, &p);
        send(i);
    }
    for (int i = 0; i < 120; ++i) crowd->update(kFrame, nullptr);
    for (auto _ : state) {
        for (int i = 0; i < n; ++i) {
            const dtCrowdAgent* ag = crowd->getAgent(i);
            if (ag->targetState == DT_CROWDAGENT_TARGET_VALID && dtVdist2D(ag->npos, ag->targetPos) < 1.0f) send(i);
        }
        crowd->update(kFrame, nullptr);
    }
    dtFreeCrowd(crowd);
    state.counters["agents"] = n;
}
BENCHMARK(BM_SewerCrowdUpdate)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMicrosecond);

}  // namespace
