/*
 * Mirrors the scene's colliders and rigidbodies into a Bullet world, steps it, and turns its
 * contacts into trigger and collision calls on components. A solid collider under a rigidbody
 * becomes a child of that body's compound shape, and other colliders are collision objects of
 * their own; the sync compares pose stamps and cached values to redo just what differs. A fixed
 * step syncs, lets controllers ride their ground, notes velocities, simulates, writes awake
 * dynamic bodies back to their transforms, and then sends events by comparing contacts with the
 * remembered pairs. Colliders are synced before bodies, and replaced shapes are kept until the
 * sync ends.
 */
#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/level/codecs.h"
#include "engine/level/registry.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/physics_internal.h"
#include "engine/scene/scene.h"
#include "engine/scene/world.h"

namespace eng {

namespace {

// A new contact counts once the shapes touch; an existing one lasts while
// Bullet keeps the contact (a few millimetres of hysteresis), so a body
// resting on the floor does not flicker in and out.
constexpr float kTouchDistance = 0.001f;

// Two quaternions of opposite sign are the same rotation, hence the absolute dot product.
// Positions may differ by up to 1e-6 units; the tolerance absorbs rounding when a whole hierarchy
// moves together.
bool fuzzyEqual(const btTransform& a, const btTransform& b) {
    return (a.getOrigin() - b.getOrigin()).length2() < 1e-12f &&
           std::fabs(std::fabs(a.getRotation().dot(b.getRotation())) - 1.0f) < 1e-7f;
}

}  // namespace

std::uint64_t poseStamp(const Transform& t) { return t.worldStamp(); }

// An empty list gives 0, a mask that acceptForQuery refuses for each collider.
LayerMask layerMask(const LayerNames& names, std::initializer_list<std::string_view> layers) {
    LayerMask m = 0;
    for (std::string_view n : layers) m |= layerBit(names.layer(n));
    return m;
}

// ---- hit helpers ----------------------------------------------------------------------------------

Rigidbody* RaycastHit::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }
// This and the accessors below need a collider to be set; rigidbody() above is the one that copes
// with an empty hit.
GameObject& RaycastHit::gameObject() const { return collider->gameObject(); }
Transform& RaycastHit::transform() const { return collider->transform(); }
GameObject& Collision::gameObject() const { return collider->gameObject(); }
Transform& Collision::transform() const { return collider->transform(); }
GameObject& ControllerHit::gameObject() const { return collider->gameObject(); }
Transform& ControllerHit::transform() const { return collider->transform(); }

// ---- settings ---------------------------------------------------------------------------------------

void PhysicsSettings::setIgnore(int a, int b, bool ignore) {
    // Both masks are changed together because the pair filter asks each side about the other. A
    // bad layer number is ignored without complaint.
    if (!LayerNames::valid(a) || !LayerNames::valid(b)) return;
    auto& ma = collides[static_cast<std::size_t>(a)];
    auto& mb = collides[static_cast<std::size_t>(b)];
    if (ignore) {
        ma &= ~layerBit(b);
        mb &= ~layerBit(a);
    } else {
        ma |= layerBit(b);
        mb |= layerBit(a);
    }
}

bool PhysicsSettings::ignores(int a, int b) const {
    if (!LayerNames::valid(a) || !LayerNames::valid(b)) return false;
    // Reading one side is enough, since setIgnore keeps the two masks in agreement.
    return (collides[static_cast<std::size_t>(a)] & layerBit(b)) == 0;
}

namespace {

const char* kSectionShape =
    "{\"gravity\": [x, y, z], \"ignore\": [[layer, layer], ...], \"queriesHitTriggers\": true}";

// A layer given as a number 0..31 or as a name the scene's "layers" section
// (or the engine) knows; -1 with a problem otherwise.
int readLayer(const Json& j, const ReadContext& ctx) {
    if (j.is_number_integer()) {
        const int n = j.get<int>();
        if (LayerNames::valid(n)) return n;
        ctx.problem("layer " + j.dump() + " is outside 0..31");
        return -1;
    }
    if (j.is_string()) {
        const std::string name = j.get<std::string>();
        // Names can be resolved only when the context has a world; without one, a name is reported
        // as unknown.
        const int n = ctx.world ? ctx.world->layers().layer(name) : -1;
        if (n >= 0) return n;
        ctx.problem("no layer is named \"" + name + "\" (name it in the scene's \"layers\" section)");
        return -1;
    }
    ctx.problem("expected a layer number or name, got " + describeJson(j));
    return -1;
}

}  // namespace

// Starts from the defaults and carries on past mistakes: a bad entry is reported with its path and
// skipped, and the rest still takes effect.
PhysicsSettings PhysicsWorld::readSettings(const Json& j, const ReadContext& ctx) {
    PhysicsSettings s;
    if (!j.is_object()) {
        ctx.problem(std::string("expected ") + kSectionShape + ", got " + describeJson(j));
        return s;
    }
    for (const auto& [key, value] : j.items()) {
        if (key == "comment") continue;
        const ReadContext at = ctx.at("." + key);
        if (key == "gravity") {
            FieldCodec<Vec3>::read(value, s.gravity, at);
        } else if (key == "queriesHitTriggers") {
            FieldCodec<bool>::read(value, s.queriesHitTriggers, at);
        } else if (key == "ignore") {
            if (!value.is_array()) {
                at.problem("expected a list of layer pairs [[a, b], ...], got " + describeJson(value));
                continue;
            }
            for (std::size_t i = 0; i < value.size(); ++i) {
                const ReadContext pairAt = at.at("[" + std::to_string(i) + "]");
                const Json& pair = value[i];
                if (!pair.is_array() || pair.size() != 2) {
                    pairAt.problem("expected a pair of layers [a, b], got " + describeJson(pair));
                    continue;
                }
                const int a = readLayer(pair[0], pairAt.at("[0]"));
                const int b = readLayer(pair[1], pairAt.at("[1]"));
                // readLayer has already reported whichever side is -1, so the pair is simply
                // dropped.
                if (a >= 0 && b >= 0) s.setIgnore(a, b, true);
            }
        } else if (key == "layers") {
            at.problem("layer names go in the scene's own \"layers\" section, not in \"physics\"");
        } else {
            at.problem(std::string("unknown key; the physics section is ") + kSectionShape);
        }
    }
    return s;
}

void PhysicsWorld::registerSection(TypeRegistry& registry) {
    // Reads the section just for the problems it reports and throws the result away; sceneBuilt
    // reads it again to apply it.
    registry.addSection("physics", [](const Json& j, ReadContext& ctx) { (void)readSettings(j, ctx); });
}

// ---- the pair filter --------------------------------------------------------------------------------------

bool PhysicsWorld::Impl::Filter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    // Each side's layer must be in the other's mask, so one refusal is enough to drop the pair.
    if ((p0->m_collisionFilterGroup & p1->m_collisionFilterMask) == 0 ||
        (p1->m_collisionFilterGroup & p0->m_collisionFilterMask) == 0)
        return false;
    const auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
    const auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
    const auto* a = o0 ? static_cast<const ProxyInfo*>(o0->getUserPointer()) : nullptr;
    const auto* b = o1 ? static_cast<const ProxyInfo*>(o1->getUserPointer()) : nullptr;
    // Objects without info are not this world's colliders, so the layer masks alone decide for
    // them.
    if (!a || !b) return true;
    // Parts of one owner never meet, and that includes a trigger carried by a body and the body
    // itself, since ownerOf gives both the same id.
    if (a->owner == b->owner) return false;
    // A trigger needs one side that is not static. A solid pair, below, needs a dynamic side: a
    // controller against a static wall is kinematic against static, so it forms no contact and
    // raises no collision event.
    if (a->trigger || b->trigger) return a->kind != ProxyKind::Static || b->kind != ProxyKind::Static;
    return a->kind == ProxyKind::Dynamic || b->kind == ProxyKind::Dynamic;
}

// ---- Impl -----------------------------------------------------------------------------------------------------

PhysicsWorld::Impl::Impl(PhysicsWorld& o) : owner(o) {
    dynamics.getPairCache()->setOverlapFilterCallback(&filter);
    // Only awake objects have their bounds recomputed by the step.
    dynamics.setForceUpdateAllAabbs(false);
    dynamics.setGravity(toBt(owner.settings_.gravity));
}

PhysicsWorld::Impl::~Impl() {
    // Bullet must see every object leave before it goes.
    for (auto& b : bodies) {
        // The body leaves Bullet while its compound and shapes are still alive. Its component may
        // outlive the world, so the pointer back to the slot is cleared as well.
        removeBodyFromWorld(*b);
        if (b->rb) b->rb->slot_ = nullptr;
    }
    for (auto& c : colliders) {
        removeStandalone(*c);
        if (c->collider) c->collider->slot_ = nullptr;
    }
    // Bodies go first, because their compounds point at shapes owned by the collider slots.
    bodies.clear();
    colliders.clear();
}

int PhysicsWorld::Impl::groupOf(int layer) const { return static_cast<int>(layerBit(layer)); }

int PhysicsWorld::Impl::maskOf(int layer) const {
    // A bad layer gets an empty mask and so collides with nothing.
    return LayerNames::valid(layer) ? static_cast<int>(owner.settings_.collides[static_cast<std::size_t>(layer)]) : 0;
}

// The body comes first, then the carrier, then the collider's own object. The pair filter compares
// this id to keep one object's parts from meeting.
std::uint32_t PhysicsWorld::Impl::ownerOf(const Collider& c) const {
    const ColliderSlot* s = c.slot();
    if (s && s->body) return s->body->rb->gameObject().instanceId();
    if (s && s->carrier) return s->carrier->rb->gameObject().instanceId();
    return c.gameObject().instanceId();
}

// Three kinds of answer: -1 for no shape info, 0 and up for a compound child, -2 for a triangle of
// a mesh. Bullet marks the child case with a shape part of -1 and puts the child's index in the
// triangle field.
int PhysicsWorld::Impl::childIndexOf(const btCollisionWorld::LocalShapeInfo* info) {
    if (!info) return -1;
    return info->m_shapePart == -1 ? info->m_triangleIndex : -2;
}

// True when a contact can belong to one collider alone, which lets gatherEvents look at a single
// point of the manifold.
bool PhysicsWorld::Impl::singleCollider(const btCollisionObject* o) {
    const auto* info = o ? static_cast<const ProxyInfo*>(o->getUserPointer()) : nullptr;
    return info && (info->collider || (info->body && info->body->children.size() == 1));
}

Collider* PhysicsWorld::Impl::colliderOf(const btCollisionObject* o, int child) const {
    if (!o) return nullptr;
    const auto* info = static_cast<const ProxyInfo*>(o->getUserPointer());
    if (!info) return nullptr;
    // A standalone object has one collider, so the child index does not matter.
    if (info->collider) return info->collider->collider;
    const BodySlot* b = info->body;
    if (!b || b->children.empty()) return nullptr;
    if (child >= 0 && static_cast<std::size_t>(child) < b->children.size())
        return b->children[static_cast<std::size_t>(child)]->collider;
    // A triangle hit does not say which child it came from, so the body's first mesh collider
    // answers for it.
    if (child == -2)
        for (ColliderSlot* s : b->children)
            if (s->collider->kind() == ColliderKind::Mesh) return s->collider;
    return b->children.front()->collider;
}

bool PhysicsWorld::Impl::hitTriggers(QueryTriggers t) const {
    // Default leaves the choice to the scene's setting; the other values override it.
    return t == QueryTriggers::Collide || (t == QueryTriggers::Default && owner.settings_.queriesHitTriggers);
}

bool PhysicsWorld::Impl::acceptForQuery(const Collider& c, LayerMask mask, bool triggers) const {
    if (!c.inWorld()) return false;
    if ((layerBit(c.gameObject().layer()) & mask) == 0) return false;
    return triggers || !c.isTrigger;
}

bool PhysicsWorld::Impl::startsInside(const Collider& c, const Vec3& p) const {
    // Uses the pose Bullet holds rather than the transform's, so the test agrees with the geometry
    // the ray is cast against. A child's pose is the body's pose times its place in the compound.
    const ColliderSlot* s = c.slot();
    if (!s) return false;
    btTransform pose;
    if (s->body && s->body->body && s->child >= 0 && static_cast<std::size_t>(s->child) < s->body->childPoses.size())
        pose = s->body->body->getWorldTransform() * s->body->childPoses[static_cast<std::size_t>(s->child)];
    else if (s->object)
        pose = s->object->getWorldTransform();
    else
        return c.containsPoint(p);
    // The point is taken into the collider's frame, where scale is not yet applied, so the scale
    // goes along with it.
    return c.containsLocal(toVec(pose.invXform(toBt(p))), s->scale);
}

// ---- upkeep -----------------------------------------------------------------------------------------------------

namespace {
// Colliders looked over per sync for fields edited in place: a sixteenth
// of them, at most 64, so an edit shows within 16 syncs on a small map.
constexpr std::size_t kSweepShare = 16;
constexpr std::size_t kSweepMost = 64;
// Unchanged steps before a static collider is left out of the sync.
constexpr int kQuietSteps = 2;
}  // namespace

void PhysicsWorld::Impl::wake(ColliderSlot& s) {
    // The quiet count restarts even for a collider that is still in the awake list, so it has to
    // prove itself unchanged again.
    s.quietSteps = 0;
    if (!s.still) return;
    s.still = false;
    awakeDirty = true;
}

// The order matters: syncCollider moves colliders between bodies and marks compounds for
// rebuilding, and syncBody then acts on those marks. The dirty flag is cleared first, so that a
// change made while syncing stays flagged for the next one.
void PhysicsWorld::Impl::sync() {
    structureDirty = false;
    // A body joining or leaving, or new layer rules, may concern any collider.
    if (filtersDirty || awakeBodiesEpoch != bodiesEpoch) {
        for (auto& c : colliders) wake(*c);
        // Colliders at rest skip syncCollider, so they would not notice a new parent body; waking
        // them all once per change of epoch makes each look again.
        awakeBodiesEpoch = bodiesEpoch;
    }
    for (const Ref<GameObject>& r : owner.world().takePoseWoken())
        if (GameObject* g = r.get())
            for (Collider* c : g->getComponents<Collider>())
                if (ColliderSlot* s = c->slot()) wake(*s);
    if (!colliders.empty()) {
        // 160 colliders give 10 per sync, so all are seen in 16; 2000 would give 125, are held to
        // 64 and take 32. Fewer than 16 would give 0, hence the lower bound of 1.
        const std::size_t n = std::clamp<std::size_t>(colliders.size() / kSweepShare, 1, kSweepMost);
        for (std::size_t i = 0; i < n; ++i) {
            // The cursor carries on from sync to sync and wraps, so the colliders are checked in
            // turn. Those already awake need no look here.
            ColliderSlot& s = *colliders[sweepCursor++ % colliders.size()];
            if (s.still && !unchanged(s)) wake(s);
        }
    }
    // The list is rebuilt only when one changed state. It holds raw slot pointers, so adding or
    // removing a collider must set awakeDirty as well.
    if (awakeDirty) {
        awake.clear();
        for (auto& c : colliders)
            if (!c->still) awake.push_back(c.get());
        awakeDirty = false;
    }
    for (std::size_t i = 0; i < awake.size(); ++i) {
        ColliderSlot& s = *awake[i];
        if (!syncCollider(s)) {
            s.quietSteps = 0;
            continue;
        }
        // Only a standalone static collider may drop out. Children of bodies, carried triggers and
        // controllers are expected to move and stay in the list.
        const bool settles = !s.body && !s.carrier && s.inWorld && s.info.kind == ProxyKind::Static &&
                             s.collider->kind() != ColliderKind::Controller;
        if (settles && ++s.quietSteps >= kQuietSteps) {
            s.still = true;
            // Asks for notice of the next pose change, which comes back through takePoseWoken
            // above and wakes the collider.
            s.collider->transform().watchPose();
            awakeDirty = true;
        }
    }
    for (std::size_t i = 0; i < bodies.size(); ++i) syncBody(*bodies[i]);
    // Cleared after the bodies, because applyBodyProperties still reads it to decide whether to
    // add them again.
    filtersDirty = false;
    // Notes which epoch this sync served; beginFrame and fixedStep move syncEpoch on.
    syncedEpoch = syncEpoch;
    // By now the affected compounds have been rebuilt on the new shapes, so nothing points at the
    // old ones and they can be freed.
    retired.clear();
    retiredCompounds.clear();
}

bool PhysicsWorld::Impl::unchanged(const ColliderSlot& s) const {
    // One that has not moved, kept its body, layer, trigger flag and shape needs nothing.
    const Collider& c = *s.collider;
    const GameObject& o = c.gameObject();
    // The plain comparisons come first; the shape key is built only when they all agree.
    return s.placed && poseStamp(o.transform()) == s.stamp && s.hasShape && s.bodiesEpoch == bodiesEpoch &&
           s.trigger == c.isTrigger && s.layer == o.layer() && !filtersDirty && (s.body || s.inWorld) &&
           sameShapeKey(c.shapeKey(s.scale), s.key);
}

// Returns true when there was nothing to do, which is what lets sync count quiet steps. Otherwise
// it settles in turn which body the collider belongs to, its shape, and its place in Bullet.
bool PhysicsWorld::Impl::syncCollider(ColliderSlot& s) {
    if (unchanged(s)) return true;
    Collider& c = *s.collider;
    GameObject& o = c.gameObject();
    const Transform& t = o.transform();
    const std::uint64_t stamp = poseStamp(t);
    const bool moved = !s.placed || stamp != s.stamp;
    const bool controller = c.kind() == ColliderKind::Controller;

    // Which body, if any, the collider belongs to.
    if (moved || s.bodiesEpoch != bodiesEpoch || s.trigger != c.isTrigger || !s.hasShape) {
        // Looks up the parents for the nearest rigidbody that has a slot. A solid collider joins
        // that body's compound; a trigger merely records it as carrier and keeps its own object. A
        // controller belongs to no body.
        BodySlot* want = nullptr;
        BodySlot* carrier = nullptr;
        if (!controller)
            for (GameObject* g = &o; g; g = g->parent())
                if (Rigidbody* rb = g->getComponent<Rigidbody>(); rb && rb->slot()) {
                    (c.isTrigger ? carrier : want) = rb->slot();
                    break;
                }
        s.bodiesEpoch = bodiesEpoch;
        // The old place is left before the new one is taken, so a collider is never both a child
        // and standalone. With no new body it goes on below as a standalone one.
        if (want != s.body) {
            if (s.body)
                detachFromBody(s);
            else
                removeStandalone(s);
            if (want) {
                s.body = want;
                want->children.push_back(&s);
                want->rebuild = true;
            }
        }
        s.carrier = carrier;
    }

    Vec3 scale = moved || !s.hasShape ? t.lossyScale() : s.scale;
    // A scale gone bad in game code keeps the last good one, or ones if there is none yet.
    if (!finite(scale)) scale = s.hasShape ? s.scale : Vec3(1, 1, 1);
    const Collider::ShapeKey key = c.shapeKey(scale);
    const bool reshape = !s.hasShape || !sameShapeKey(key, s.key);
    if (reshape) {
        if (s.body) {
            // The compound still holds the old shape and is remade in syncBody. A standalone
            // object leaves the world before its shape is replaced, and is added again further
            // down.
            s.body->rebuild = true;
        } else if (s.inWorld) {
            removeStandalone(s);
        }
        // Kept rather than freed, since a compound may point at it until syncBody has run.
        if (s.shape) retired.push_back(std::move(s.shape));
        s.shape.reset(c.createShape(scale));
        s.key = key;
        s.hasShape = true;
    }
    s.scale = scale;

    // A child has no object of its own to place: syncBody works out where it sits, so just the
    // values compared by `unchanged` are recorded.
    if (s.body) {
        s.stamp = stamp;
        s.placed = true;
        s.layer = o.layer();
        s.trigger = c.isTrigger;
        return false;
    }

    // A carried trigger counts as kinematic because it moves with its body; that also lets it meet
    // static colliders in the pair filter.
    const ProxyKind kind = controller || s.carrier ? ProxyKind::Kinematic : ProxyKind::Static;
    const std::uint32_t ownerId = ownerOf(c);
    // Layer bits, kind and owner are weighed when a pair first forms, so a change to one of them
    // takes effect only by leaving the world and entering again.
    const bool readd = !s.inWorld || filtersDirty || s.layer != o.layer() || s.trigger != c.isTrigger ||
                       s.info.kind != kind || s.info.owner != ownerId;
    s.layer = o.layer();
    s.trigger = c.isTrigger;
    s.info.kind = kind;
    s.info.owner = ownerId;
    s.info.trigger = c.isTrigger;
    s.info.collider = &s;
    // The pose is set before the object is added, so that its first bounds are already in the
    // right place.
    if (moved || readd) placeStandalone(s);
    if (readd) {
        removeStandalone(s);
        addStandalone(s);
    } else if (moved) {
        dynamics.updateSingleAabb(s.object.get());
    }
    s.stamp = stamp;
    s.placed = true;
    return false;
}

// Makes the object on first use and points it at the slot's info, through which the filters and
// colliderOf find the collider again.
void PhysicsWorld::Impl::placeStandalone(ColliderSlot& s) {
    if (!s.object) {
        s.object = std::make_unique<btCollisionObject>();
        s.object->setUserPointer(&s.info);
    }
    const Collider& c = *s.collider;
    const Transform& t = c.transform();
    const Quat rot = t.rotation();
    // The centre is scaled first and then turned: a centre of (0,1,0) at scale 2 lies 2 units
    // along the object's own up.
    const Vec3 origin = t.position() + rot * (c.center * s.scale);
    // A pose gone bad in game code leaves the collider where it was.
    if (!finite(origin) || !finite(rot)) return;
    const btTransform pose = toBt(origin, c.kind() == ColliderKind::Controller ? identityQuat() : rot);
    s.object->setWorldTransform(pose);
    // Both poses are set, so a placed object has no older one left for Bullet to read as motion.
    s.object->setInterpolationWorldTransform(pose);
}

void PhysicsWorld::Impl::addStandalone(ColliderSlot& s) {
    // createShape may give no shape; such a collider stays out of the world.
    if (s.inWorld || !s.shape) return;
    if (!s.object) placeStandalone(s);
    btCollisionObject& o = *s.object;
    o.setCollisionShape(s.shape.get());
    // The object is reused when a collider changes kind, so flags from its earlier life are
    // cleared before the new ones go on.
    int flags = o.getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                                          btCollisionObject::CF_NO_CONTACT_RESPONSE);
    flags |= s.info.kind == ProxyKind::Static ? btCollisionObject::CF_STATIC_OBJECT
                                              : btCollisionObject::CF_KINEMATIC_OBJECT;
    // Contacts are still found and reported, but push nothing.
    if (s.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    o.setCollisionFlags(flags);
    // A static one sleeps: Bullet then leaves its bounds alone each step (the
    // sync updates them when it moves). What moves stays awake.
    o.forceActivationState(s.info.kind == ProxyKind::Static ? ISLAND_SLEEPING : DISABLE_DEACTIVATION);
    // Contact values multiply; plain colliders leave the body's own.
    o.setFriction(1.0f);
    o.setRestitution(1.0f);
    dynamics.addCollisionObject(&o, groupOf(s.layer), maskOf(s.layer));
    s.inWorld = true;
}

void PhysicsWorld::Impl::removeStandalone(ColliderSlot& s) {
    // Calling it twice does no harm. The object itself is kept for the next time the collider is
    // added.
    if (!s.inWorld) return;
    dynamics.removeCollisionObject(s.object.get());
    s.inWorld = false;
}

void PhysicsWorld::Impl::detachFromBody(ColliderSlot& s) {
    BodySlot* b = s.body;
    if (!b) return;
    // The slot has to leave the list before the rebuild, or the new compound would take the shape
    // in again.
    std::erase(b->children, &s);
    s.body = nullptr;
    s.child = -1;
    // The compound still points at this shape: replace it now.
    rebuildCompound(*b);
    // The rebuild resets the cached mass, so this is where mass and inertia are set for the
    // children that remain.
    applyBodyProperties(*b);
}

// Compares what the child poses are made from instead of the poses, so a body at rest costs a few
// stamp comparisons. A different number or order of children fails too, as each input names its
// slot.
bool PhysicsWorld::Impl::sameChildPoseInputs(const BodySlot& b, std::uint64_t stamp) const {
    if (b.rebuild || stamp != b.posesStamp || b.poseInputs.size() != b.children.size()) return false;
    for (std::size_t i = 0; i < b.children.size(); ++i) {
        const ColliderSlot* s = b.children[i];
        const BodySlot::PoseInput now{s, poseStamp(s->collider->transform()), s->collider->center, s->scale};
        if (!(now == b.poseInputs[i])) return false;
    }
    return true;
}

void PhysicsWorld::Impl::syncBody(BodySlot& b) {
    Rigidbody& rb = *b.rb;
    Transform& t = rb.transform();
    const std::uint64_t stamp = poseStamp(t);
    const bool same = sameChildPoseInputs(b, stamp);
    // The pose is read only when something is to be done with it.
    Vec3 pos{0, 0, 0};
    // These starting values are not used: each later use of `pos` and `rot` sits behind a
    // condition that the test below covers.
    Quat rot{1, 0, 0, 0};
    if (!same || !b.placed || stamp != b.stamp || b.movePosition || b.moveRotation) {
        pos = t.position();
        rot = t.rotation();
    }

    if (!same) {
        // Where each collider sits in the body's frame.
        const Quat inv = glm::inverse(rot);
        std::vector<btTransform> poses;
        poses.reserve(b.children.size());
        b.poseInputs.clear();
        for (ColliderSlot* s : b.children) {
            const Collider& c = *s->collider;
            const Transform& ct = c.transform();
            b.poseInputs.push_back({s, poseStamp(ct), c.center, s->scale});
            // On the body's own object the offset is just the scaled centre. Going through the
            // inverse would bring in rounding for no gain.
            if (&ct == &t) {
                poses.emplace_back(btQuaternion::getIdentity(), toBt(c.center * s->scale));
            } else {
                const Quat r = inv * ct.rotation();
                // The child's offset from the body, turned into the body's frame, plus its own
                // turned and scaled centre. With an unrotated body at (1,0,0), a child at (3,0,0)
                // and a centre of (0,1,0), the result is (2,1,0).
                const Vec3 p = inv * (ct.position() - pos) + r * (c.center * s->scale);
                poses.emplace_back(toBt(r), toBt(p));
            }
        }
        b.posesStamp = stamp;
        if (!b.rebuild) {
            if (poses.size() != b.childPoses.size()) {
                b.rebuild = true;
            } else {
                // When a whole hierarchy moves, the stamps differ but the places within the body
                // do not. Comparing with a tolerance spares a rebuild in that case.
                for (std::size_t i = 0; i < poses.size() && !b.rebuild; ++i)
                    if (!fuzzyEqual(poses[i], b.childPoses[i])) b.rebuild = true;
            }
        }
        if (b.rebuild) {
            // rebuildCompound empties poseInputs, so they are set aside and put back; left empty,
            // the next sync would read every child's pose again.
            const std::vector<BodySlot::PoseInput> inputs = std::move(b.poseInputs);
            rebuildCompound(b);
            // Built from the very inputs just read.
            b.poseInputs = inputs;
        }
    }
    // Works on b.body, which the first rebuildCompound creates, so it cannot come earlier.
    applyBodyProperties(b);

    if ((!b.placed || stamp != b.stamp) && finite(pos) && finite(rot)) {
        // A stamp that differs from the recorded one means game code moved the object, and the
        // body is put there at once. Simulated motion does not land here, because writeBack
        // records the stamp of each pose it writes.
        const btTransform pose = toBt(pos, rot);
        b.body->setWorldTransform(pose);
        b.body->setInterpolationWorldTransform(pose);
        b.motion->pose = pose;
        // A sleeping body would otherwise hang where it was put, even in mid-air.
        if (!b.kinematic) b.body->activate(true);
        dynamics.updateSingleAabb(b.body.get());
        b.stamp = stamp;
        b.placed = true;
    }
    if (b.movePosition || b.moveRotation) {
        // A request may name just one half; the other comes from the transform as it stands.
        const Vec3 p = b.movePosition.value_or(pos);
        const Quat r = b.moveRotation.value_or(rot);
        // Cleared before the values are checked, so a request that is not finite is dropped and
        // not tried again each sync.
        b.movePosition.reset();
        b.moveRotation.reset();
        if (!finite(p) || !finite(r)) return;
        t.setPositionAndRotation(p, r);
        // The transform has just been written here, so its new stamp is recorded; the next sync
        // would otherwise take it for a move by game code.
        b.stamp = poseStamp(t);
        const btTransform pose = toBt(p, r);
        b.motion->pose = pose;
        b.body->setWorldTransform(pose);
        // A kinematic body keeps its old interpolation pose. Bullet works out its velocity from
        // the difference between the two, and that is how it pushes and carries what it touches.
        if (!b.kinematic) {
            // A dynamic body just goes there.
            b.body->setInterpolationWorldTransform(pose);
            b.body->activate(true);
        }
        dynamics.updateSingleAabb(b.body.get());
    }
}

void PhysicsWorld::Impl::rebuildCompound(BodySlot& b) {
    const bool was = b.inWorld;
    // Bullet must not hold the body while its shape changes, so it steps out of the world and
    // comes back at the end if it was in.
    if (was) removeBodyFromWorld(b);
    Rigidbody& rb = *b.rb;
    const Transform& t = rb.transform();
    const Vec3 pos = t.position();
    const Quat inv = glm::inverse(t.rotation());
    // The children are added to a fresh compound and the old one is left as it is; `true` asks for
    // a tree over the children's bounds.
    auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.children.size()));
    b.childPoses.clear();
    for (std::size_t i = 0; i < b.children.size(); ++i) {
        ColliderSlot* s = b.children[i];
        const Collider& c = *s->collider;
        const Transform& ct = c.transform();
        btTransform local;
        if (&ct == &t) {
            local = btTransform(btQuaternion::getIdentity(), toBt(c.center * s->scale));
        } else {
            const Quat r = inv * ct.rotation();
            local = btTransform(toBt(r), toBt(inv * (ct.position() - pos) + r * (c.center * s->scale)));
        }
        b.childPoses.push_back(local);
        if (s->shape) compound->addChildShape(local, s->shape.get());
        // This index is what contacts and rays report for the child, and startsInside uses it to
        // find the pose; it has to be renewed whenever the list changes.
        s->child = static_cast<int>(i);
    }
    if (!b.body) {
        b.motion = std::make_unique<KinematicMotionState>();
        b.motion->pose = toBt(pos, t.rotation());
        // The mass and inertia given here do not last: b.mass is set to -1 below, so the next
        // applyBodyProperties works out the real ones.
        btRigidBody::btRigidBodyConstructionInfo info(1.0f, b.motion.get(), compound.get(), btVector3(1, 1, 1));
        b.body = std::make_unique<btRigidBody>(info);
        b.body->setUserPointer(&b.info);
        // Gravity is set per body, so Bullet must not put the world's own on it when the body is
        // added.
        b.body->setFlags(b.body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        // The component keeps its velocity while it has no body, for example after removeBody, and
        // hands it on here.
        b.body->setLinearVelocity(toBt(rb.velocity_));
        b.body->setAngularVelocity(toBt(rb.angularVelocity_));
    } else {
        b.body->setCollisionShape(compound.get());
    }
    // Put aside only after the body has its new shape, so that the body never points at a freed
    // one.
    if (b.compound) retiredCompounds.push_back(std::move(b.compound));
    b.compound = std::move(compound);
    b.rebuild = false;
    b.poseInputs.clear();  // the next sync reads them again
    b.mass = -1;  // inertia follows the new shape
    if (was) addBodyToWorld(b);
}

// Compares each group of values with the copy in the slot and tells Bullet about differences only.
// Setting them afresh each sync would keep waking the body.
void PhysicsWorld::Impl::applyBodyProperties(BodySlot& b) {
    Rigidbody& rb = *b.rb;
    btRigidBody& body = *b.body;
    const int layer = rb.gameObject().layer();
    const bool kindChanged = b.kinematic != rb.isKinematic;
    // A new layer, new layer rules or a change between kinematic and dynamic all affect which
    // pairs may form, so the body is taken out now and added again once its new values are in
    // place.
    const bool readd = !b.inWorld || filtersDirty || layer != b.layer || kindChanged;
    if (readd) removeBodyFromWorld(b);
    if (kindChanged || b.mass != rb.mass || b.freezeRotation != rb.freezeRotation) {
        b.kinematic = rb.isKinematic;
        b.mass = rb.mass;
        b.freezeRotation = rb.freezeRotation;
        if (b.kinematic) {
            // A mass of zero makes Bullet treat the body as immovable by forces; its pose then
            // comes from the transform or from move requests.
            body.setMassProps(0, btVector3(0, 0, 0));
            body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            body.forceActivationState(DISABLE_DEACTIVATION);
            // From here on it follows its object: no leftover speed.
            body.setLinearVelocity(btVector3(0, 0, 0));
            body.setAngularVelocity(btVector3(0, 0, 0));
        } else {
            // Keeps a zero or negative mass from making a dynamic body immovable.
            const float m = std::max(rb.mass, 1e-3f);
            btVector3 inertia(0, 0, 0);
            // Without child shapes there is nothing to derive inertia from, so it is a tenth of
            // the mass: mass 10 gives 1 about each axis.
            if (b.compound->getNumChildShapes() > 0)
                b.compound->calculateLocalInertia(m, inertia);
            else
                inertia = btVector3(1, 1, 1) * (0.1f * m);
            body.setMassProps(m, inertia);
            body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
            // A body that was kinematic may not sleep; once dynamic again it gets the ordinary
            // state back.
            if (body.getActivationState() == DISABLE_DEACTIVATION) body.forceActivationState(ACTIVE_TAG);
            body.activate(true);
        }
        // A factor of zero stops contacts and torques from turning the body.
        body.setAngularFactor(b.freezeRotation ? 0.0f : 1.0f);
        body.updateInertiaTensor();
    }
    if (b.drag != rb.drag || b.angularDrag != rb.angularDrag) {
        b.drag = rb.drag;
        b.angularDrag = rb.angularDrag;
        // Bullet's damping is the share of speed lost in a second, while drag is a rate, so 1 -
        // e^-drag converts it. Drag 0 gives 0 and drag 1 gives about 0.632; however large the
        // drag, the share does not pass 1.
        body.setDamping(std::clamp(1.0f - std::exp(-std::max(0.0f, rb.drag)), 0.0f, 1.0f),
                        std::clamp(1.0f - std::exp(-std::max(0.0f, rb.angularDrag)), 0.0f, 1.0f));
    }
    if (b.friction != rb.friction || b.bounciness != rb.bounciness) {
        b.friction = rb.friction;
        b.bounciness = rb.bounciness;
        body.setFriction(std::max(0.0f, rb.friction));
        body.setRestitution(std::clamp(rb.bounciness, 0.0f, 1.0f));
    }
    b.layer = layer;
    // Brought up to date before the body is added, since the pair filter reads kind and owner from
    // it as new pairs form.
    b.info.body = &b;
    b.info.collider = nullptr;
    b.info.trigger = false;
    b.info.kind = b.kinematic ? ProxyKind::Kinematic : ProxyKind::Dynamic;
    b.info.owner = rb.gameObject().instanceId();
    if (readd) addBodyToWorld(b);
    const Vec3 g = rb.useGravity && !b.kinematic ? owner.settings_.gravity : Vec3(0, 0, 0);
    // Gravity is set only on a change because setting it also wakes the body; without the test a
    // dynamic body would not get to sleep.
    if (readd || g != b.gravity || rb.useGravity != b.useGravity) {
        b.gravity = g;
        b.useGravity = rb.useGravity;
        body.setGravity(toBt(g));
        if (!b.kinematic) body.activate(true);
    }
}

void PhysicsWorld::Impl::addBodyToWorld(BodySlot& b) {
    if (b.inWorld || !b.body) return;
    dynamics.addRigidBody(b.body.get(), groupOf(b.layer), maskOf(b.layer));
    // Sets the body's own gravity again after adding, so the value in the slot is the one in
    // force.
    b.body->setGravity(toBt(b.gravity));
    b.inWorld = true;
}

void PhysicsWorld::Impl::removeBodyFromWorld(BodySlot& b) {
    if (!b.inWorld) return;
    dynamics.removeRigidBody(b.body.get());
    b.inWorld = false;
}

void PhysicsWorld::Impl::writeBack() {
    for (auto& bp : bodies) {
        BodySlot& b = *bp;
        // Sleeping bodies have not moved and kinematic ones follow their transforms, so neither is
        // written. This also leaves their stamps alone.
        if (!b.inWorld || b.kinematic || !b.body->isActive()) continue;
        const btTransform& p = b.body->getWorldTransform();
        Transform& t = b.rb->transform();
        t.setPositionAndRotation(toVec(p.getOrigin()), toQuat(p.getRotation()));
        // Marks the pose as the simulation's own; without it syncBody would see a moved transform
        // and put the body there again.
        b.stamp = poseStamp(t);
    }
}

// ---- events --------------------------------------------------------------------------------------------------------

namespace {

enum class EventKind { TriggerEnter, TriggerStay, TriggerExit, CollisionEnter };

struct PendingEvent {
    EventKind kind;
    // Weak references, as a handler for an earlier event may destroy either collider before this
    // one is sent.
    Ref<Collider> a, b;
    Vec3 point{0, 0, 0};
    Vec3 normal{0, 0, 0};  // towards a
    Vec3 velocityA{0, 0, 0}, velocityB{0, 0, 0};
};

// The objects a collider's events go to: its own, and its body's when that is another.
void receiversOf(const Collider& c, GameObject* out[2]) {
    // The second entry stays null when the body sits on the collider's own object, so that no
    // component hears an event twice.
    out[0] = &c.gameObject();
    out[1] = nullptr;
    if (Rigidbody* rb = c.attachedRigidbody(); rb && &rb->gameObject() != out[0]) out[1] = &rb->gameObject();
}

template <class F>
void deliver(GameObject& o, F&& call) {
    if (o.destroyed() || !o.activeInHierarchy()) return;
    // A snapshot, because a handler may add or remove components on the object being walked. Each
    // one is checked again just before its call, since an earlier call may have destroyed it.
    std::vector<Ref<Component>> list;
    list.reserve(o.components().size());
    for (const auto& c : o.components())
        if (!c->destroyed()) list.emplace_back(c.get());
    for (const auto& r : list)
        if (Component* c = r.get(); c && !c->destroyed()) call(*c);
}

// A body's velocity at a point as the step began (before the contact was solved).
Vec3 velocityAt(const btCollisionObject* o, const btVector3& point) {
    const btRigidBody* rb = btRigidBody::upcast(o);
    const auto* info = o ? static_cast<const ProxyInfo*>(o->getUserPointer()) : nullptr;
    // Standalone colliders have no velocity of their own here and count as at rest.
    if (!rb || !info || !info->body) return {0, 0, 0};
    const BodySlot& b = *info->body;
    // The body's speed plus what its spin adds at that distance from the centre: a spin of (0,0,2)
    // at an offset of (1,0,0) adds (0,2,0).
    return toVec(b.velocityBefore + b.spinBefore.cross(point - rb->getCenterOfMassPosition()));
}

}  // namespace

void PhysicsWorld::Impl::sendTrigger(int which, Collider& receiver, Collider& other) {
    // The receiver's own object hears first, then its body's. `which` is 0 for enter, 1 for stay
    // and 2 for exit.
    GameObject* objects[2];
    receiversOf(receiver, objects);
    for (GameObject* o : objects) {
        if (!o) continue;
        deliver(*o, [&](Component& c) {
            if (which == 0)
                c.onTriggerEnter(other);
            else if (which == 1)
                c.onTriggerStay(other);
            else
                c.onTriggerExit(other);
        });
    }
}

void PhysicsWorld::Impl::sendCollision(Collider& receiver, const Collision& col) {
    GameObject* objects[2];
    receiversOf(receiver, objects);
    for (GameObject* o : objects)
        if (o) deliver(*o, [&](Component& c) { c.onCollisionEnter(col); });
}

// Works in stages: reduce contacts to one per pair of colliders, compare them with `pairs` to
// queue events, and only then call handlers. Handlers may remove colliders, which edits `pairs`,
// so none may run while that map is being walked.
void PhysicsWorld::Impl::gatherEvents() {
    // Every contact point as a candidate, then per pair of colliders the
    // nearest, the first found among equals: in a reused list, as a still
    // world keeps its resting contacts step after step.
    ContactCandidates& found = contactCandidates;
    found.clear();
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int n = m->getNumContacts();
        // A manifold can exist while just the bounds overlap; without points there is no contact.
        if (n == 0) continue;
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        // Between two objects of one collider each, every point joins the
        // same pair: only the manifold's nearest (its first among equals) can count.
        int only = -1;
        if (singleCollider(o0) && singleCollider(o1)) {
            only = 0;
            for (int j = 1; j < n; ++j)
                if (m->getContactPoint(j).getDistance() < m->getContactPoint(only).getDistance()) only = j;
        }
        // Runs once when a nearest point was chosen and over all points otherwise: with 4 points
        // and `only` at 2, just point 2 is taken.
        for (int j = only < 0 ? 0 : only; j < (only < 0 ? n : only + 1); ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            Collider* c0 = colliderOf(o0, pt.m_index0);
            Collider* c1 = colliderOf(o1, pt.m_index1);
            if (!c0 || !c1 || c0 == c1) continue;
            // The lower id comes first, so a pair has the same key whichever way round Bullet
            // holds it. zeroFirst remembers which side that was, for the normal and the
            // velocities.
            const bool zeroFirst = c0->instanceId() < c1->instanceId();
            found.push_back({PairKey{zeroFirst ? c0->instanceId() : c1->instanceId(),
                                     zeroFirst ? c1->instanceId() : c0->instanceId()},
                             zeroFirst ? c0 : c1, zeroFirst ? c1 : c0, pt.getDistance(), m, j, zeroFirst,
                             static_cast<std::uint32_t>(found.size())});
        }
    }
    // In place and stable by the order found (no scratch buffer each step).
    std::sort(found.begin(), found.end(), [](const ContactFound& x, const ContactFound& y) {
        // Equal keys fall back on the order found, so the choice among equally near points does
        // not depend on how the sort works.
        return x.key < y.key || (!(y.key < x.key) && x.order < y.order);
    });
    // Packs the winners to the front of the same list. `kept` never passes `i`, so no entry is
    // overwritten before it has been read.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < found.size();) {
        std::size_t best = i, j = i + 1;
        for (; j < found.size() && !(found[i].key < found[j].key); ++j)
            if (found[j].distance < found[best].distance) best = j;
        found[kept++] = found[best];
        i = j;
    }
    found.resize(kept);
    auto isFound = [&found](const PairKey& k) {
        // A binary search, which holds because the list is still sorted by key after packing.
        auto it = std::lower_bound(found.begin(), found.end(), k,
                                   [](const ContactFound& f, const PairKey& key) { return f.key < key; });
        return it != found.end() && !(k < it->key);
    };

    // Where the chosen point of a pair touches, seen from a.
    auto detail = [](const ContactFound& f, PendingEvent& e) {
        const btManifoldPoint& pt = f.manifold->getContactPoint(f.point);
        // The normal on body 1 points towards body 0.
        const Vec3 n01 = toVec(pt.m_normalWorldOnB);
        // Turned round when `a` is body 1, so that the normal points towards `a` in both cases.
        e.normal = f.zeroFirst ? n01 : -n01;
        e.point = toVec(pt.getPositionWorldOnB());
        const Vec3 v0 = velocityAt(f.manifold->getBody0(), pt.getPositionWorldOnA());
        const Vec3 v1 = velocityAt(f.manifold->getBody1(), pt.getPositionWorldOnB());
        e.velocityA = f.zeroFirst ? v0 : v1;
        e.velocityB = f.zeroFirst ? v1 : v0;
    };
    std::vector<PendingEvent> events;
    for (const ContactFound& f : found) {
        const PairKey& key = f.key;
        // Uses the flag as last synced, the one the simulated contact was made with, rather than
        // the component's current value.
        const bool trigger = f.a->slot() && f.b->slot() && (f.a->slot()->trigger || f.b->slot()->trigger);
        auto it = pairs.find(key);
        if (it == pairs.end()) {
            // A pair that is near but not touching is not remembered, so it is asked again next
            // step. A gap of 0.004 starts nothing and 0.0005 starts the pair; back at 0.004 it
            // goes on for as long as Bullet keeps the contact.
            if (f.distance > kTouchDistance) continue;
            pairs[key] = PairState{Ref<Collider>(f.a), Ref<Collider>(f.b), trigger};
            events.push_back({trigger ? EventKind::TriggerEnter : EventKind::CollisionEnter, Ref<Collider>(f.a),
                              Ref<Collider>(f.b), {}, {}, {}, {}});
            detail(f, events.back());
        } else if (it->second.trigger) {
            // A trigger pair reports on each step that it lasts; a solid pair already known sends
            // nothing more.
            events.push_back({EventKind::TriggerStay, Ref<Collider>(f.a), Ref<Collider>(f.b), {}, {}, {}, {}});
            detail(f, events.back());
        }
    }
    for (auto it = pairs.begin(); it != pairs.end();) {
        if (isFound(it->first)) {
            ++it;
            continue;
        }
        // Remembered pairs without a contact this step have ended. Only triggers report that; a
        // solid pair is just forgotten, and its next touch counts as a new enter.
        if (it->second.trigger) events.push_back({EventKind::TriggerExit, it->second.a, it->second.b, {}, {}, {}, {}});
        it = pairs.erase(it);
    }

    for (const PendingEvent& e : events) {
        Collider* a = e.a.get();
        Collider* b = e.b.get();
        if (!a || !b) continue;
        // An earlier handler may have taken one of them out of the world. Enter and stay are then
        // dropped, but an exit still goes out so that its enter gets an answer.
        if (e.kind != EventKind::TriggerExit && (!a->inWorld() || !b->inWorld())) continue;
        switch (e.kind) {
            case EventKind::TriggerEnter:
            case EventKind::TriggerStay:
            case EventKind::TriggerExit: {
                const int which = e.kind == EventKind::TriggerEnter ? 0 : e.kind == EventKind::TriggerStay ? 1 : 2;
                sendTrigger(which, *a, *b);
                // Asked again, because the handlers just run may have destroyed either collider.
                if (e.b.get() && e.a.get()) sendTrigger(which, *b, *a);
                break;
            }
            case EventKind::CollisionEnter: {
                // Each side sees the motion relative to the other. If A falls at (0,-3,0) onto B
                // at rest, A is told (0,-3,0) and B (0,3,0), and the normal is turned round for B.
                Collision forA{b, b->attachedRigidbody(), e.point, e.normal, e.velocityA - e.velocityB};
                Collision forB{a, a->attachedRigidbody(), e.point, -e.normal, e.velocityB - e.velocityA};
                sendCollision(*a, forA);
                if (e.b.get() && e.a.get()) sendCollision(*b, forB);
                break;
            }
        }
    }
}

void PhysicsWorld::Impl::exitPairsOf(Collider& c) {
    // The pairs are taken out of the map first and reported afterwards, so a handler that removes
    // another collider does not disturb the walk.
    std::vector<PairState> gone;
    const std::uint32_t id = c.instanceId();
    for (auto it = pairs.begin(); it != pairs.end();) {
        if (it->first.a == id || it->first.b == id) {
            gone.push_back(it->second);
            it = pairs.erase(it);
        } else {
            ++it;
        }
    }
    for (const PairState& p : gone) {
        if (!p.trigger) continue;
        Collider* a = p.a.get();
        Collider* b = p.b.get();
        if (!a || !b) continue;
        // The leaving collider may be on either side, since the pair is ordered by id.
        Collider& other = a == &c ? *b : *a;
        sendTrigger(2, other, c);
        // The collider's own object hears it too unless it is going away.
        if (c.gameObject().activeInHierarchy() && !c.gameObject().destroyed()) sendTrigger(2, c, other);
    }
}

// ---- PhysicsWorld -----------------------------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(World& world) : world_(world), impl_(std::make_unique<Impl>(*this)) {}

// Defined here because destroying `impl_` needs the full definition of Impl.
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::setGravity(const Vec3& g) {
    settings_.gravity = g;
    impl_->dynamics.setGravity(toBt(g));
    // Bodies have world gravity switched off, so they take the new value when applyBodyProperties
    // runs in the next sync, which also wakes the dynamic ones that use it.
    impl_->structureDirty = true;
}

void PhysicsWorld::ignoreLayerCollision(int a, int b, bool ignore) {
    settings_.setIgnore(a, b, ignore);
    // Makes the next sync take every collider and body out and add them again, so that pairs
    // already formed are judged by the new rule.
    impl_->filtersDirty = true;
    impl_->structureDirty = true;
}

void PhysicsWorld::applySettings(const PhysicsSettings& s) {
    // Compared before the settings are overwritten, so objects are added anew only if the layer
    // rules really differ.
    const bool filters = s.collides != settings_.collides;
    settings_ = s;
    impl_->dynamics.setGravity(toBt(s.gravity));
    impl_->filtersDirty = impl_->filtersDirty || filters;
    impl_->structureDirty = true;
}

void PhysicsWorld::beginFrame(World&) { ++impl_->syncEpoch; }

void PhysicsWorld::sceneBuilt(World& world, Scene& scene) {
    ReadContext ctx;
    ctx.world = &world;
    ctx.registry = &world.registry();
    const Json* section = scene.section("physics");
    // A scene without the section gets the defaults, so nothing carries over from the scene
    // before.
    applySettings(section ? readSettings(*section, ctx) : PhysicsSettings{});
}

void PhysicsWorld::fixedStep(World&, float dt) {
    Impl& m = *impl_;
    m.sync();
    // Walks a copy, so that a change to the list of controllers during the loop does not upset it.
    // It comes after the sync, so controllers work with up-to-date poses.
    for (CharacterController* cc : std::vector<CharacterController*>(m.controllers)) cc->carryByGround();
    for (auto& b : m.bodies)
        if (b->body) {
            // The solver changes velocities on impact; these copies let collision events tell how
            // fast the bodies met.
            b->velocityBefore = b->body->getLinearVelocity();
            b->spinBefore = b->body->getAngularVelocity();
        }
    // With no substeps allowed, Bullet advances once by exactly `dt` and keeps no remainder of
    // time.
    m.dynamics.stepSimulation(dt, 0, dt);
    // Transforms are written before events go out, so handlers see objects where the step left
    // them.
    m.writeBack();
    ++steps_;
    // Moved on before the handlers run, so what they move is not taken as already synced when they
    // query.
    ++m.syncEpoch;
    m.gatherEvents();
}

void PhysicsWorld::syncTransforms() { impl_->sync(); }

std::size_t PhysicsWorld::colliderCount() const { return impl_->colliders.size(); }
std::size_t PhysicsWorld::bodyCount() const { return impl_->bodies.size(); }

void PhysicsWorld::addCollider(Collider& c) {
    // A collider that has a slot is registered already. Adding only registers it: the shape and
    // the Bullet object are made by the next sync.
    if (c.slot_) return;
    Impl& m = *impl_;
    auto s = std::make_unique<ColliderSlot>();
    s->collider = &c;
    s->info.collider = s.get();
    c.slot_ = s.get();
    m.colliders.push_back(std::move(s));
    // The new slot is not in the awake list yet, and sync would pass it over without this.
    m.awakeDirty = true;
    if (c.kind() == ColliderKind::Controller) m.controllers.push_back(static_cast<CharacterController*>(&c));
    m.structureDirty = true;
}

void PhysicsWorld::removeCollider(Collider& c) {
    ColliderSlot* s = c.slot_;
    if (!s) return;
    Impl& m = *impl_;
    // A child's shape is still in the compound, so that is rebuilt at once; a standalone object
    // simply leaves the world.
    if (s->body)
        m.detachFromBody(*s);
    else
        m.removeStandalone(*s);
    std::erase(m.controllers, &c);
    auto it = std::find_if(m.colliders.begin(), m.colliders.end(), [&](const auto& p) { return p.get() == s; });
    // Keeps the slot alive to the end of the function, since its shape is still wanted at the last
    // line.
    std::unique_ptr<ColliderSlot> owned;
    if (it != m.colliders.end()) {
        owned = std::move(*it);
        m.colliders.erase(it);
    }
    c.slot_ = nullptr;
    m.structureDirty = true;
    // The awake list may still hold this slot's address, so it must be rebuilt before it is walked
    // again.
    m.awakeDirty = true;
    // Comes after the slot is gone, so handlers that hear the exit find the collider already
    // unregistered.
    m.exitPairsOf(c);
    if (owned && owned->shape) m.retired.push_back(std::move(owned->shape));
}

void PhysicsWorld::addBody(Rigidbody& b) {
    if (b.slot_) return;
    Impl& m = *impl_;
    auto s = std::make_unique<BodySlot>();
    s->rb = &b;
    s->info.body = s.get();
    b.slot_ = s.get();
    m.bodies.push_back(std::move(s));
    // A new epoch makes each collider search its parents again, so the ones below this object join
    // the body in the next sync.
    ++m.bodiesEpoch;
    m.structureDirty = true;
}

void PhysicsWorld::removeBody(Rigidbody& b) {
    BodySlot* s = b.slot_;
    if (!s) return;
    Impl& m = *impl_;
    if (s->body) {
        // Saved on the component, so a body made for it later carries on at the same speed.
        b.velocity_ = toVec(s->body->getLinearVelocity());
        b.angularVelocity_ = toVec(s->body->getAngularVelocity());
    }
    m.removeBodyFromWorld(*s);
    for (ColliderSlot* c : s->children) {
        // The children lose their body but are not placed here; the new epoch sends them to
        // another body or makes them standalone in the next sync.
        c->body = nullptr;
        c->child = -1;
    }
    // Carried triggers are not in the body's list of children, so all colliders are searched;
    // otherwise ownerOf would follow a dangling pointer.
    for (auto& c : m.colliders)
        if (c->carrier == s) c->carrier = nullptr;
    auto it = std::find_if(m.bodies.begin(), m.bodies.end(), [&](const auto& p) { return p.get() == s; });
    if (it != m.bodies.end()) {
        // The slot is about to be destroyed with its body, so the compound is moved out and freed
        // at the end of the next sync.
        if ((*it)->compound) m.retiredCompounds.push_back(std::move((*it)->compound));
        m.bodies.erase(it);
    }
    b.slot_ = nullptr;
    ++m.bodiesEpoch;
    m.structureDirty = true;
}

}  // namespace eng
