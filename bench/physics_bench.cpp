// Physics queries against a field of 500 boxes: 10,000 rays a frame and
// sphere sweeps, through the engine's PhysicsWorld and straight on Bullet
// with the same boxes, so a later scene's query cost can be set against the
// library's own floor in this binary.

#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>

#include <memory>
#include <vector>

#include "engine/core/log.h"
#include "engine/level/registry.h"
#include "engine/modules.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/world.h"

namespace {

constexpr int kBoxes = 500;
constexpr int kRays = 10000;
constexpr int kSweeps = 1000;
// Caps the limited ray and sweep benchmarks on both the engine and the Bullet side, so the two
// cover the same distance.
constexpr float kRayLength = 40.0f;

// A small deterministic generator: the same field and rays every run.
struct Lcg {
    std::uint32_t s = 12345;
    float next() {
        // Unsigned overflow wraps modulo 2^32, which the sequence relies on.
        s = s * 1664525u + 1013904223u;
        // Keeps the upper 24 bits and divides by 2^24, so the result is at least 0 and below 1. A
        // float holds 24 bits exactly, so nothing rounds up to 1: a state of 0x80000000 gives
        // 8388608 / 16777216 = 0.5.
        return static_cast<float>(s >> 8) / static_cast<float>(1u << 24);
    }
    float range(float a, float b) { return a + (b - a) * next(); }
};

// `size` holds full edge lengths and `yaw` degrees about the Y axis; BulletScene converts both to
// Bullet's half extents and radians.
struct BoxSpec {
    eng::Vec3 pos, size;
    float yaw;
};

struct Field {
    std::vector<BoxSpec> boxes;
    std::vector<eng::Ray> rays;
    std::vector<eng::Ray> sweeps;
    // One generator feeds boxes, rays and sweeps in that order, so an extra draw or a changed
    // count shifts everything drawn after it. The braced lists also matter: they evaluate left to
    // right, while the order of plain function arguments is unspecified.
    Field() {
        Lcg r;
        for (int i = 0; i < kBoxes; ++i)
            boxes.push_back({{r.range(-50, 50), r.range(0, 4), r.range(-50, 50)},
                             {r.range(0.5f, 3), r.range(0.5f, 3), r.range(0.5f, 3)},
                             r.range(0, 360)});
        // Starts inside the field and heads in a random horizontal direction. The slope stays
        // within 0.2 of a horizontal length of 1, about 11 degrees, and normalising makes
        // distances along the ray true lengths.
        auto ray = [&] {
            const eng::Vec3 o{r.range(-50, 50), r.range(0.2f, 3), r.range(-50, 50)};
            const float a = r.range(0, 2 * eng::kPi);
            return eng::Ray{o, glm::normalize(eng::Vec3(std::cos(a), r.range(-0.2f, 0.2f), std::sin(a)))};
        };
        for (int i = 0; i < kRays; ++i) rays.push_back(ray());
        for (int i = 0; i < kSweeps; ++i) sweeps.push_back(ray());
    }
};

// Built on the first call and shared afterwards. The scene constructors make that call, so
// generating the field stays out of the timed loops.
const Field& field() {
    static const Field f;
    return f;
}

// The field as the game builds it: objects with box colliders.
struct EngineScene {
    // The log and registry are declared before the world that is given them, so they are destroyed
    // after it.
    eng::Log log;
    eng::TypeRegistry registry;
    std::unique_ptr<eng::World> world;
    eng::PhysicsWorld* physics = nullptr;
    EngineScene() {
        eng::registerEngineTypes(registry);
        world = std::make_unique<eng::World>(registry, log);
        for (const BoxSpec& b : field().boxes) {
            auto& o = world->createObject("Box");
            o.transform().setPosition(b.pos);
            o.transform().setEulerAngles({0, b.yaw, 0});
            o.addComponent<eng::BoxCollider>().size = b.size;
        }
        physics = world->system<eng::PhysicsWorld>();
        // Runs one frame once every box has its place and size, keeping the cost of a first step
        // out of the timed queries.
        world->step(1.0f / 60.0f);
    }
};

// The same boxes in a bare Bullet collision world.
struct BulletScene {
    // Declaration order matters: the dispatcher points at the configuration, and the world points
    // at all three members above it.
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &config};
    // Bullet keeps raw pointers to shapes and objects, so these vectors own them. Holding them
    // through unique_ptr keeps their addresses fixed while the vectors grow.
    std::vector<std::unique_ptr<btBoxShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    BulletScene() {
        for (const BoxSpec& b : field().boxes) {
            // btBoxShape takes half extents: an edge of 3 becomes 1.5.
            auto shape = std::make_unique<btBoxShape>(btVector3(b.size.x, b.size.y, b.size.z) * 0.5f);
            auto o = std::make_unique<btCollisionObject>();
            btTransform t;
            t.setIdentity();
            t.setOrigin(btVector3(b.pos.x, b.pos.y, b.pos.z));
            t.setRotation(btQuaternion(btVector3(0, 1, 0), b.yaw * eng::kDeg2Rad));
            o->setWorldTransform(t);
            o->setCollisionShape(shape.get());
            // Shape and transform must be set by now, because Bullet computes the object's bounds
            // from them as it is added.
            world.addCollisionObject(o.get());
            shapes.push_back(std::move(shape));
            objects.push_back(std::move(o));
        }
        world.updateAabbs();
    }
    // `objects` is declared after `world` and so is freed first. Without this removal, the world's
    // own destructor would walk over dangling pointers.
    ~BulletScene() {
        for (auto& o : objects) world.removeCollisionObject(o.get());
    }
};

btVector3 bt(const eng::Vec3& v) { return {v.x, v.y, v.z}; }

void BM_Rays_PhysicsWorld(benchmark::State& state) {
    EngineScene s;
    const auto& rays = field().rays;
    std::int64_t hits = 0;
    for (auto _ : state) {
        for (const eng::Ray& r : rays)
            if (s.physics->raycast(r, kRayLength)) ++hits;
    }
    state.SetItemsProcessed(state.iterations() * kRays);
    // The fraction of rays that hit, over all iterations: 15,000 hits in 3 iterations of 10,000
    // rays give 0.5. Comparing it with the bare Bullet figure shows whether both sides find the
    // same boxes.
    state.counters["hitShare"] = static_cast<double>(hits) / static_cast<double>(state.iterations() * kRays);
}
BENCHMARK(BM_Rays_PhysicsWorld)->Unit(benchmark::kMillisecond);

void BM_Rays_PhysicsWorldUnlimited(benchmark::State& state) {
    EngineScene s;
    const auto& rays = field().rays;
    for (auto _ : state)
        for (const eng::Ray& r : rays) benchmark::DoNotOptimize(s.physics->raycast(r));
    state.SetItemsProcessed(state.iterations() * kRays);
}
BENCHMARK(BM_Rays_PhysicsWorldUnlimited)->Unit(benchmark::kMillisecond);

void BM_Rays_BareBullet(benchmark::State& state) {
    BulletScene s;
    const auto& rays = field().rays;
    std::int64_t hits = 0;
    for (auto _ : state) {
        for (const eng::Ray& r : rays) {
            // Bullet wants two end points, not a direction and a length.
            const btVector3 from = bt(r.origin), to = bt(r.at(kRayLength));
            // The callback remembers the closest hit fraction so far, so each ray needs a fresh
            // one; a reused one would cut later rays short.
            btCollisionWorld::ClosestRayResultCallback cb(from, to);
            s.world.rayTest(from, to, cb);
            if (cb.hasHit()) ++hits;
        }
    }
    state.SetItemsProcessed(state.iterations() * kRays);
    state.counters["hitShare"] = static_cast<double>(hits) / static_cast<double>(state.iterations() * kRays);
}
BENCHMARK(BM_Rays_BareBullet)->Unit(benchmark::kMillisecond);

void BM_SphereSweeps_PhysicsWorld(benchmark::State& state) {
    EngineScene s;
    const auto& sweeps = field().sweeps;
    for (auto _ : state)
        for (const eng::Ray& r : sweeps)
            benchmark::DoNotOptimize(s.physics->sphereCast(r.origin, 0.3f, r.direction, kRayLength));
    state.SetItemsProcessed(state.iterations() * kSweeps);
}
BENCHMARK(BM_SphereSweeps_PhysicsWorld)->Unit(benchmark::kMillisecond);

void BM_SphereSweeps_BareBullet(benchmark::State& state) {
    BulletScene s;
    btSphereShape sphere(0.3f);
    const auto& sweeps = field().sweeps;
    for (auto _ : state) {
        for (const eng::Ray& r : sweeps) {
            btTransform from, to;
            // btTransform's default constructor leaves its values unset, so the rotation must be
            // made identity before the origin is filled in.
            from.setIdentity();
            to.setIdentity();
            from.setOrigin(bt(r.origin));
            to.setOrigin(bt(r.at(kRayLength)));
            btCollisionWorld::ClosestConvexResultCallback cb(from.getOrigin(), to.getOrigin());
            s.world.convexSweepTest(&sphere, from, to, cb);
            benchmark::DoNotOptimize(cb.hasHit());
        }
    }
    state.SetItemsProcessed(state.iterations() * kSweeps);
}
BENCHMARK(BM_SphereSweeps_BareBullet)->Unit(benchmark::kMillisecond);

// A whole frame of physics: the 500 boxes, `range(0)` falling crates and a
// controller walking in circles.
class Circler : public eng::Component {
public:
    // In radians, growing by one per second. At speed 3 that steers a circle of radius 3, closed
    // about every 6.28 seconds.
    float angle = 0;
    void physicsStep() override {
        // Needs a CharacterController on the same object; BM_PhysicsFrame adds one before the
        // Circler.
        auto* cc = getComponent<eng::CharacterController>();
        angle += world().time().deltaTime;
        // The constant downward part presses the controller onto the floor. With a delta of 0.02
        // it asks for 0.2 down when grounded and 0.1 when not, beside 0.06 sideways.
        const eng::Vec3 v{std::cos(angle) * 3, cc->isGrounded() ? -10.0f : -5.0f, std::sin(angle) * 3};
        cc->move(v * world().time().deltaTime);
    }
};

void BM_PhysicsFrame(benchmark::State& state) {
    EngineScene s;
    auto& ground = s.world->createObject("Ground");
    // A slab 1 thick at y -0.5 has its top at y 0, where the player starts, and its 120 width
    // reaches past the boxes and crates.
    ground.transform().setPosition({0, -0.5f, 0});
    ground.addComponent<eng::BoxCollider>().size = {120, 1, 120};
    // Restarts from the default seed, so the 50 crates of one run start where the first 50 of the
    // 200 do.
    Lcg r;
    for (int i = 0; i < state.range(0); ++i) {
        auto& o = s.world->createObject("Crate");
        o.transform().setPosition({r.range(-40, 40), r.range(5, 15), r.range(-40, 40)});
        o.addComponent<eng::BoxCollider>();
        o.addComponent<eng::Rigidbody>();
    }
    auto& p = s.world->createObject("Player");
    p.transform().setPosition({0, 0, 0});
    auto& cc = p.addComponent<eng::CharacterController>();
    cc.center = {0, 1, 0};
    p.addComponent<Circler>();
    // The scene is not reset between iterations, so the average mixes the crates' fall with
    // whatever state they reach later.
    for (auto _ : state) s.world->step(0.02f);  // one physics step a frame
    state.counters["bodies"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_PhysicsFrame)->Arg(0)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace
