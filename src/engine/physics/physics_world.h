#pragma once
// PhysicsWorld: the world's physics over Bullet, reachable as
// world.system<PhysicsWorld>().
//
// Each physics step (after the components' physicsStep hooks):
//   1 colliders and kinematic bodies take their objects' poses, pending
//     kinematic moves are applied, controllers are carried by moving ground;
//   2 Bullet steps once by the fixed step;
//   3 dynamic bodies move their objects;
//   4 trigger enter / stay / exit and collision enter, gathered during the
//     step, go to every component of the objects involved (both sides, and
//     the rigid body's object when it is another one).
// A trigger reports a collider only when one of the two has a rigid body or
// is a character controller (two plain colliders never do). Stay follows
// enter from the next step on, every step. A collider that is disabled or
// destroyed leaves its trigger volumes at once.
//
// Layers: a collider's group is 1 << its object's layer; which layers
// collide comes from the level's "physics" section (all of them unless it
// ignores pairs). Queries use their own layer mask instead.
//
// Queries see the poses of the last step or of the first query of the
// frame, whichever is later; syncTransforms() brings them up to date after
// moving objects mid-frame.

#include <array>
#include <memory>
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/math.h"
#include "engine/physics/collision.h"
#include "engine/scene/system.h"

namespace eng {

class Collider;
class Rigidbody;
class CharacterController;
class TypeRegistry;
struct ReadContext;

struct PhysicsSettings {
    Vec3 gravity{0, -9.81f, 0};
    // collides[a] has bit b set when layers a and b collide.
    std::array<LayerMask, 32> collides{};
    bool queriesHitTriggers = true;
    PhysicsSettings() { collides.fill(kAllLayers); }
    void setIgnore(int a, int b, bool ignore);
    bool ignores(int a, int b) const;
};

class PhysicsWorld : public WorldSystem {
public:
    explicit PhysicsWorld(World& world);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // ---- settings ------------------------------------------------------------------------
    Vec3 gravity() const { return settings_.gravity; }
    void setGravity(const Vec3& g);
    void ignoreLayerCollision(int a, int b, bool ignore = true);
    bool getIgnoreLayerCollision(int a, int b) const { return settings_.ignores(a, b); }
    bool layersCollide(int a, int b) const { return !settings_.ignores(a, b); }
    bool queriesHitTriggers() const { return settings_.queriesHitTriggers; }
    void setQueriesHitTriggers(bool on) { settings_.queriesHitTriggers = on; }
    const PhysicsSettings& settings() const { return settings_; }
    void applySettings(const PhysicsSettings& s);

    // ---- rays ------------------------------------------------------------------------------
    // The nearest hit along the ray within `maxDistance` (kInfinity: no
    // limit) on the layers of `mask`. A collider that contains the origin is
    // not reported (nor the back of a mesh).
    std::optional<RaycastHit> raycast(const Ray& ray, float maxDistance = kInfinity,
                                      LayerMask mask = kDefaultRaycastLayers,
                                      QueryTriggers triggers = QueryTriggers::Default);
    bool raycast(const Vec3& origin, const Vec3& direction, RaycastHit* hit, float maxDistance = kInfinity,
                 LayerMask mask = kDefaultRaycastLayers, QueryTriggers triggers = QueryTriggers::Default);
    // Every collider the ray crosses (each once, at its nearest hit), nearest first.
    std::vector<RaycastHit> raycastAll(const Ray& ray, float maxDistance = kInfinity,
                                       LayerMask mask = kDefaultRaycastLayers,
                                       QueryTriggers triggers = QueryTriggers::Default);
    // The ray from a camera through a viewport point ((0, 0) bottom left,
    // (1, 1) top right): the camera looks along its +z, `verticalFov` in
    // degrees, `aspect` = width / height; it starts at the near plane.
    static Ray viewportPointToRay(const Vec3& cameraPosition, const Quat& cameraRotation, float verticalFov,
                                  float aspect, const Vec2& viewportPoint, float nearPlane = 0.0f);

    // ---- sweeps -----------------------------------------------------------------------------
    // The first collider a moving sphere / capsule meets; colliders it
    // overlaps at the start are not reported.
    std::optional<RaycastHit> sphereCast(const Vec3& origin, float radius, const Vec3& direction,
                                         float maxDistance = kInfinity, LayerMask mask = kDefaultRaycastLayers,
                                         QueryTriggers triggers = QueryTriggers::Default);
    // A capsule between the centres of its two end spheres.
    std::optional<RaycastHit> capsuleCast(const Vec3& point1, const Vec3& point2, float radius,
                                          const Vec3& direction, float maxDistance = kInfinity,
                                          LayerMask mask = kDefaultRaycastLayers,
                                          QueryTriggers triggers = QueryTriggers::Default);

    // ---- overlaps -----------------------------------------------------------------------------
    std::vector<Collider*> overlapSphere(const Vec3& center, float radius, LayerMask mask = kAllLayers,
                                         QueryTriggers triggers = QueryTriggers::Default);
    std::vector<Collider*> overlapCapsule(const Vec3& point1, const Vec3& point2, float radius,
                                          LayerMask mask = kAllLayers,
                                          QueryTriggers triggers = QueryTriggers::Default);
    std::vector<Collider*> overlapBox(const Vec3& center, const Vec3& halfExtents, const Quat& rotation,
                                      LayerMask mask = kAllLayers, QueryTriggers triggers = QueryTriggers::Default);
    bool checkSphere(const Vec3& center, float radius, LayerMask mask = kAllLayers,
                     QueryTriggers triggers = QueryTriggers::Default);

    // ---- blasts ----------------------------------------------------------------------------------
    // addExplosionForce on every non-kinematic body with a collider within
    // `radius` of `center` on the layers of `mask`.
    void explode(float power, const Vec3& center, float radius, float upwardsModifier = 0.0f,
                 LayerMask mask = kAllLayers, ForceMode mode = ForceMode::Force);

    // ---- upkeep ---------------------------------------------------------------------------------
    // Brings the physics world to the objects' current poses and fields.
    void syncTransforms();
    std::size_t colliderCount() const;
    std::size_t bodyCount() const;
    std::uint64_t stepCount() const { return steps_; }
    // Nearest-hit rays asked so far (the benchmarks cast as many bare).
    std::uint64_t raycastCount() const { return rays_; }

    // ---- WorldSystem -----------------------------------------------------------------------------
    int order() const override { return -100; }
    void beginFrame(World&) override;
    void sceneBuilt(World&, Scene&) override;
    void fixedStep(World&, float dt) override;

    // ---- for colliders, bodies and controllers -----------------------------------------------------
    void addCollider(Collider& c);
    void removeCollider(Collider& c);
    void addBody(Rigidbody& b);
    void removeBody(Rigidbody& b);
    World& world() const { return world_; }
    struct Impl;
    Impl& impl() const { return *impl_; }

    // Reads a level's "physics" section; problems go to `ctx`.
    static PhysicsSettings readSettings(const nlohmann::json& j, const ReadContext& ctx);
    static void registerSection(TypeRegistry& registry);

private:
    World& world_;
    PhysicsSettings settings_;
    std::unique_ptr<Impl> impl_;
    std::uint64_t steps_ = 0;
    std::uint64_t rays_ = 0;
};

}  // namespace eng
