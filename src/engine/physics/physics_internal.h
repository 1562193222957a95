#pragma once
// The physics world's Bullet side, shared by the module's sources only.

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "engine/core/math.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace eng {

class CharacterController;

inline btVector3 toBt(const Vec3& v) { return {v.x, v.y, v.z}; }
inline Vec3 toVec(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion toBt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
inline Quat toQuat(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }
inline btTransform toBt(const Vec3& p, const Quat& q) { return btTransform(toBt(q), toBt(p)); }
inline bool finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
inline bool finite(const Quat& q) { return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w); }

// How a proxy moves, for the pair filter: two static ones never pair; a
// trigger pairs with anything that moves; solids need a dynamic side.
enum class ProxyKind : std::uint8_t { Static, Kinematic, Dynamic };

struct ColliderSlot;
struct BodySlot;

// Hung on each Bullet object as its user pointer.
struct ProxyInfo {
    ColliderSlot* collider = nullptr;  // a collider standing on its own
    BodySlot* body = nullptr;          // a rigid body (its colliders are children)
    ProxyKind kind = ProxyKind::Static;
    bool trigger = false;
    std::uint32_t owner = 0;  // pairs with the same owner are skipped
};

struct ColliderSlot {
    Collider* collider = nullptr;
    std::unique_ptr<btCollisionShape> shape;
    Collider::ShapeKey key{};
    bool hasShape = false;
    Vec3 scale{1, 1, 1};
    // Standing on its own:
    std::unique_ptr<btCollisionObject> object;
    bool inWorld = false;
    // Or a child of a body's compound:
    BodySlot* body = nullptr;
    int child = -1;
    // The rigid body a trigger moves with (not part of its shape).
    BodySlot* carrier = nullptr;
    std::uint64_t stamp = 0;
    bool placed = false;
    int layer = -1;
    bool trigger = false;
    std::uint64_t bodiesEpoch = 0;
    ProxyInfo info;
    // A static collider that stood unchanged for a few steps is left out of
    // the sync: its transform is watched, a slice of the still ones is
    // looked over each step for edited fields, and a new body or new layer
    // rules wake them all.
    bool still = false;
    int quietSteps = 0;
};

struct KinematicMotionState final : btMotionState {
    btTransform pose = btTransform::getIdentity();
    void getWorldTransform(btTransform& out) const override { out = pose; }
    void setWorldTransform(const btTransform&) override {}
};

struct BodySlot {
    Rigidbody* rb = nullptr;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<KinematicMotionState> motion;
    std::unique_ptr<btRigidBody> body;
    std::vector<ColliderSlot*> children;
    std::vector<btTransform> childPoses;
    // What the children's poses in the body's frame were last worked out
    // from: the same inputs give the same poses, so a body whose inputs
    // stand still skips the sums.
    struct PoseInput {
        const ColliderSlot* slot = nullptr;
        std::uint64_t stamp = 0;
        Vec3 center{0, 0, 0};
        Vec3 scale{1, 1, 1};
        bool operator==(const PoseInput&) const = default;
    };
    std::vector<PoseInput> poseInputs;
    std::uint64_t posesStamp = 0;  // the body's own pose stamp among those inputs
    bool inWorld = false;
    bool rebuild = true;
    std::uint64_t stamp = 0;  // the object's pose as last written or read
    bool placed = false;
    int layer = -1;
    // Built properties.
    bool kinematic = false;
    float mass = -1, drag = -1, angularDrag = -1, friction = -1, bounciness = -1;
    bool useGravity = true, freezeRotation = false;
    Vec3 gravity{0, 0, 0};
    // Velocities as the step began: what a contact reports as the impact speed.
    btVector3 velocityBefore{0, 0, 0};
    btVector3 spinBefore{0, 0, 0};
    std::optional<Vec3> movePosition;
    std::optional<Quat> moveRotation;
    ProxyInfo info;
};

// A contact between two colliders, as the step found it.
struct PairKey {
    std::uint32_t a = 0, b = 0;  // instance ids, a < b
    friend bool operator<(const PairKey& x, const PairKey& y) { return x.a != y.a ? x.a < y.a : x.b < y.b; }
};

// A contact point of a step, between colliders a and b (a has the lower
// id): point `point` of `manifold`, whose body 0 is a's when zeroFirst.
struct ContactFound {
    PairKey key;
    Collider* a = nullptr;
    Collider* b = nullptr;
    float distance = 0;
    const btPersistentManifold* manifold = nullptr;
    int point = 0;
    bool zeroFirst = true;
    std::uint32_t order = 0;  // among the step's points, as found
};
using ContactCandidates = std::vector<ContactFound>;

// What a ray's broadphase walk meets, in the walk's order, with how far
// along the ray (0..1) its bounds begin at the earliest.
struct RayCandidate {
    btCollisionObject* object = nullptr;
    int order = 0;
    float earliest = 0;
};

struct PairState {
    Ref<Collider> a, b;
    bool trigger = false;
};

// The result of one sweep of a controller.
struct SweepHit {
    bool hit = false;
    float fraction = 1;
    Vec3 point{0, 0, 0};
    Vec3 normal{0, 0, 0};
    Collider* collider = nullptr;
};

struct PhysicsWorld::Impl {
    explicit Impl(PhysicsWorld& owner);
    ~Impl();

    PhysicsWorld& owner;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld dynamics{&dispatcher, &broadphase, &solver, &config};
    struct Filter final : btOverlapFilterCallback {
        bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
    } filter;

    std::vector<std::unique_ptr<ColliderSlot>> colliders;
    std::vector<std::unique_ptr<BodySlot>> bodies;
    std::vector<CharacterController*> controllers;
    std::map<PairKey, PairState> pairs;
    ContactCandidates contactCandidates;  // gatherEvents' list, kept for its storage
    std::vector<RayCandidate> rayCandidates;  // the same for a ray's candidates
    std::uint64_t bodiesEpoch = 1;   // grows when a body joins or leaves
    std::uint64_t syncEpoch = 1;     // grows when the poses may have moved on
    std::uint64_t syncedEpoch = 0;
    bool structureDirty = true;
    bool filtersDirty = false;
    std::vector<ColliderSlot*> awake;  // the colliders the sync visits, in the order of `colliders`
    bool awakeDirty = true;
    std::uint64_t awakeBodiesEpoch = 0;
    std::size_t sweepCursor = 0;
    // Shapes replaced during a sync, freed once nothing can point at them.
    std::vector<std::unique_ptr<btCollisionShape>> retired;
    std::vector<std::unique_ptr<btCompoundShape>> retiredCompounds;

    // ---- upkeep ----
    void sync();
    void ensureSynced() {
        if (structureDirty || syncedEpoch != syncEpoch) sync();
    }
    // True when the collider needed nothing.
    bool syncCollider(ColliderSlot& s);
    bool unchanged(const ColliderSlot& s) const;
    void wake(ColliderSlot& s);
    void syncBody(BodySlot& b);
    bool sameChildPoseInputs(const BodySlot& b, std::uint64_t stamp) const;
    void rebuildCompound(BodySlot& b);
    void applyBodyProperties(BodySlot& b);
    void placeStandalone(ColliderSlot& s);
    void addStandalone(ColliderSlot& s);
    void removeStandalone(ColliderSlot& s);
    void addBodyToWorld(BodySlot& b);
    void removeBodyFromWorld(BodySlot& b);
    void detachFromBody(ColliderSlot& s);
    void writeBack();
    void gatherEvents();
    void exitPairsOf(Collider& c);

    // ---- lookups ----
    Collider* colliderOf(const btCollisionObject* o, int childIndex) const;
    // Whether every part of the object is one collider (colliderOf answers
    // the same whatever the child index).
    static bool singleCollider(const btCollisionObject* o);
    static int childIndexOf(const btCollisionWorld::LocalShapeInfo* info);
    std::uint32_t ownerOf(const Collider& c) const;
    int groupOf(int layer) const;
    int maskOf(int layer) const;
    bool acceptForQuery(const Collider& c, LayerMask mask, bool hitTriggers) const;
    // Whether a world point is inside the collider as Bullet has it placed.
    bool startsInside(const Collider& c, const Vec3& p) const;
    bool hitTriggers(QueryTriggers t) const;
    float clipRay(const Vec3& origin, const Vec3& dir, float maxDistance, float pad) const;

    // ---- sweeps and contacts for controllers and queries ----
    SweepHit sweepController(const CharacterController& cc, const btConvexShape& shape, const Vec3& from,
                             const Vec3& to);
    // Pushes the controller's capsule out of what it overlaps; returns the push.
    Vec3 depenetrate(CharacterController& cc, Vec3 center);
    void placeController(CharacterController& cc);
    std::optional<RaycastHit> sweep(const btConvexShape& shape, const btTransform& from, const Vec3& dir,
                                    float maxDistance, LayerMask mask, QueryTriggers triggers);
    std::vector<Collider*> overlap(btCollisionShape& shape, const btTransform& pose, LayerMask mask,
                                   QueryTriggers triggers);

    // ---- events ----
    void sendTrigger(int which, Collider& receiver, Collider& other);
    void sendCollision(Collider& receiver, const Collision& c);
};

bool sameShapeKey(const Collider::ShapeKey& a, const Collider::ShapeKey& b);

// A stamp of a transform's pose and its ancestors': it changes whenever the
// world pose may have.
std::uint64_t poseStamp(const Transform& t);

}  // namespace eng
