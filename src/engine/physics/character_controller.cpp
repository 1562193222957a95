/*
 * Moves an upright capsule through the physics world by sweeping it up, sideways and down, sliding
 * along what blocks it. The shape, its key, its triangles and the sphere queries take their
 * dimensions from one helper, so they agree under scaling. A move first syncs the collider and
 * lets the ground carry it, then computes a trial pass that leaves the transform alone. If
 * stepping up ended too high or on too steep a surface, a second pass without the step replaces
 * the first. The kept pass is written to the transform and state before the contacts are reported.
 */
#include "engine/physics/character_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/level/registry.h"
#include "engine/physics/physics_internal.h"
#include "engine/scene/world.h"

namespace eng {

namespace {

// Radius and inner segment length of the capsule, scale applied (the
// radius by the larger horizontal axis, the height by y).
void capsuleDims(float radius, float height, const Vec3& scale, float& r, float& segment) {
    const float across = std::max(std::fabs(scale.x), std::fabs(scale.z));
    r = std::max(std::fabs(radius) * across, 1e-3f);
    // The total height is at least two radii, so the segment cannot go negative. Radius 0.5 and
    // height 2 at scale 1 give a segment of 1; height 0.5 would give 0, a plain sphere.
    const float h = std::max(std::fabs(height) * std::fabs(scale.y), 2 * r);
    segment = h - 2 * r;
}

}  // namespace

// Result of one trial move. Nothing in it reaches the controller until move() accepts it, so a
// rejected attempt can simply be overwritten. `end` is the capsule's centre, not the object's
// position, and `ground` stays null unless the downward sweep hits.
struct CharacterController::Pass {
    Vec3 end{0, 0, 0};
    int flags = kCollisionNone;
    std::vector<ControllerHit> hits;
    Ref<Collider> ground;
    Vec3 groundNormal{0, 1, 0};
    Vec3 groundPoint{0, 0, 0};
};

void CharacterController::describe(TypeBuilder<CharacterController>& t) {
    // The base fields of Collider are not pulled in here, so `center` is listed by hand and the
    // trigger flag is not offered.
    t.field("center", &CharacterController::center)
        .field("height", &CharacterController::height)
        .field("radius", &CharacterController::radius)
        .field("slopeLimit", &CharacterController::slopeLimit)
        .field("stepOffset", &CharacterController::stepOffset)
        .field("skinWidth", &CharacterController::skinWidth)
        .field("minMoveDistance", &CharacterController::minMoveDistance);
}

void CharacterController::onEnable() {
    isTrigger = false;  // a controller is always solid
    Collider::onEnable();
}

// ---- shape ----------------------------------------------------------------------------------------

float CharacterController::worldRadius() const {
    float r = 0, segment = 0;
    capsuleDims(radius, height, transform().lossyScale(), r, segment);
    return r;
}

float CharacterController::worldHeight() const {
    float r = 0, segment = 0;
    capsuleDims(radius, height, transform().lossyScale(), r, segment);
    // Built from the clamped dimensions, so a height authored below two radii is reported as two
    // radii.
    return segment + 2 * r;
}

Vec3 CharacterController::bottomSphere() const {
    float r = 0, segment = 0;
    capsuleDims(radius, height, transform().lossyScale(), r, segment);
    return worldCenter() - Vec3(0, segment * 0.5f, 0);
}

Vec3 CharacterController::topSphere() const {
    float r = 0, segment = 0;
    capsuleDims(radius, height, transform().lossyScale(), r, segment);
    return worldCenter() + Vec3(0, segment * 0.5f, 0);
}

void CharacterController::localTriangles(const Vec3& scale, std::vector<Vec3>& v, std::vector<int>& idx) const {
    float r = 0, segment = 0;
    capsuleDims(radius, height, scale, r, segment);
    // The capsule stays upright whatever the object's rotation.
    const Vec3 c = transform().rotation() * (center * scale);
    capsuleTriangles(c, r, segment + 2 * r, 1, v, idx);
}

Collider::ShapeKey CharacterController::shapeKey(const Vec3& scale) const {
    float r = 0, segment = 0;
    capsuleDims(radius, height, scale, r, segment);
    // Centre and rotation are left out because they place the capsule without changing its shape.
    return {r, segment, 0, 0, 0, 0, 0, 0};
}

btCollisionShape* CharacterController::createShape(const Vec3& scale) const {
    float r = 0, segment = 0;
    capsuleDims(radius, height, scale, r, segment);
    return new btCapsuleShape(r, segment);
}

bool CharacterController::containsLocal(const Vec3& p, const Vec3& scale) const {
    float r = 0, segment = 0;
    capsuleDims(radius, height, scale, r, segment);
    // `p` is relative to the capsule's centre. Clamping its y gives the nearest point of the
    // upright segment, and a point exactly on the surface counts as outside.
    const float y = std::clamp(p.y, -segment * 0.5f, segment * 0.5f);
    const Vec3 d = p - Vec3(0, y, 0);
    return glm::dot(d, d) < r * r;
}

// ---- moving ------------------------------------------------------------------------------------------

CharacterController::Pass CharacterController::run(PhysicsWorld::Impl& impl, const btConvexShape& shape,
                                                   const Vec3& begin, const Vec3& motion, bool useStep) {
    Pass p;
    p.end = begin;
    // Compared with the y of unit normals: a limit of 45 degrees gives about 0.707, and a normal
    // with a smaller y is too steep to stand on.
    const float cosLimit = std::cos(std::clamp(slopeLimit, 0.0f, 90.0f) * kDeg2Rad);
    const float skin = std::max(0.0f, skinWidth);

    // Moves by up to `delta`, stopping `skin` short of the first surface.
    auto go = [&](const Vec3& delta, float& moved) -> SweepHit {
        const float len = glm::length(delta);
        moved = 0;
        if (len < 1e-7f) return {};
        SweepHit h = impl.sweepController(*this, shape, p.end, p.end + delta);
        if (!h.hit) {
            p.end += delta;
            moved = len;
            return h;
        }
        // With a length of 1, a hit at fraction 0.5 and a skin of 0.02, the capsule advances 0.48.
        // A surface already nearer than the skin gives 0 rather than a step backwards.
        moved = std::max(0.0f, h.fraction * len - skin);
        p.end += delta * (moved / len);
        return h;
    };
    auto record = [&](const SweepHit& h, const Vec3& dir, float len) {
        ControllerHit c;
        c.controller = this;
        c.collider = h.collider;
        c.rigidbody = h.collider->attachedRigidbody();
        c.point = h.point;
        c.normal = h.normal;
        c.moveDirection = dir;
        c.moveLength = len;
        p.hits.push_back(c);
    };

    // 1 up: the move's own rise, and the step height when stepping.
    const float rise = std::max(0.0f, motion.y);
    const float stepUp = useStep ? std::max(0.0f, stepOffset) : 0.0f;
    float stepUsed = 0;
    if (rise + stepUp > 1e-7f) {
        float moved = 0;
        const SweepHit h = go(Vec3(0, rise + stepUp, 0), moved);
        // The requested rise is served first and only the rest counts as step height, which the
        // down leg gives back. With rise 0.1, step 0.3 and 0.25 travelled, 0.15 is returned and
        // the jump keeps its 0.1.
        const float own = std::min(moved, rise);
        stepUsed = moved - own;
        // Only what stops the controller's own rise is a ceiling it hit.
        if (h.hit && rise > 0 && moved < rise) {
            p.flags |= kCollisionAbove;
            record(h, Vec3(0, 1, 0), rise);
        }
    }

    // 2 sideways, sliding along what is in the way.
    const Vec3 side(motion.x, 0, motion.z);
    Vec3 remaining = side;
    // Each round spends what is left of the motion on one more surface; the cap of four bounds the
    // work in tight corners.
    for (int i = 0; i < 4 && glm::length(remaining) > 1e-6f; ++i) {
        const float len = glm::length(remaining);
        const Vec3 dir = remaining / len;
        float moved = 0;
        const SweepHit h = go(remaining, moved);
        if (!h.hit) break;
        record(h, dir, len);
        Vec3 n = h.normal;
        if (n.y < cosLimit) {
            // A wall, a slope too steep to walk, or the underside of something.
            p.flags |= n.y < -cosLimit ? kCollisionAbove : kCollisionSides;
            // Flattening the normal keeps the slide horizontal, so a steep surface cannot be
            // climbed by pushing into it. A walkable normal keeps its y: for (-0.6, 0.8, 0) a
            // remaining (1, 0, 0) becomes (0.64, 0.48, 0), which goes up the slope.
            n.y = 0;
            const float nl = glm::length(n);
            if (nl < 1e-6f) break;
            n /= nl;
        }
        remaining = dir * (len - moved);
        remaining -= n * glm::dot(remaining, n);
        // Stops once sliding no longer gains ground in the requested direction, as in a corner, so
        // the capsule does not bounce between two walls.
        if (glm::dot(remaining, side) <= 1e-9f) break;
    }

    // 3 down: the move's own fall, and back down from the step.
    const float fall = std::max(0.0f, -motion.y) + stepUsed;
    if (fall > 1e-7f) {
        float moved = 0;
        const SweepHit h = go(Vec3(0, -fall, 0), moved);
        if (h.hit) {
            p.flags |= kCollisionBelow;
            p.ground = Ref<Collider>(h.collider);
            p.groundNormal = h.normal;
            p.groundPoint = h.point;
            record(h, Vec3(0, -1, 0), fall);
        }
    }
    return p;
}

int CharacterController::move(const Vec3& motion) {
    PhysicsWorld* pw = physics();
    if (!pw || !slot()) {
        flags_ = kCollisionNone;
        velocity_ = Vec3(0, 0, 0);
        return flags_;
    }
    PhysicsWorld::Impl& impl = pw->impl();
    impl.ensureSynced();
    impl.syncCollider(*slot());  // height, radius or centre may have changed this frame
    // Must follow the sync and come before the early returns below, so a controller that is asked
    // for no motion still rides its lift.
    carryByGround();
    if (!finite(motion)) {
        if (!warnedBadMove_) log().warning("CharacterController:: " + gameObject().path() + " was asked to move by a non-number; it stays");
        warnedBadMove_ = true;
        return flags_;
    }
    // Ignored moves return the flags of the previous move and leave ground and velocity as they
    // were.
    if (glm::length(motion) < minMoveDistance) return flags_;
    const auto* shape = dynamic_cast<const btConvexShape*>(slot()->shape.get());
    if (!shape) return flags_;

    const Vec3 start = worldCenter();
    const Vec3 begin = impl.depenetrate(*this, start);
    const Vec3 side(motion.x, 0, motion.z);
    // Stepping is tried only when the previous move ended on ground, so a capsule in the air does
    // not climb ledges.
    const bool tryStep = stepOffset > 0 && isGrounded() && glm::length(side) > 1e-6f;
    Pass pass = run(impl, *shape, begin, motion, tryStep);
    if (tryStep) {
        // A step is what the feet climb by at most stepOffset onto ground
        // that can be stood on; anything else is a wall.
        const float climbed = pass.end.y - begin.y;
        const float cosLimit = std::cos(std::clamp(slopeLimit, 0.0f, 90.0f) * kDeg2Rad);
        // The move's own rise is allowed on top of the step: with an offset of 0.3 and no rise,
        // climbing more than 0.301 rejects the pass.
        const bool tooHigh = climbed > stepOffset + std::max(0.0f, motion.y) + 1e-3f;
        bool steep = climbed > 1e-3f && (pass.flags & kCollisionBelow) && pass.groundNormal.y < cosLimit;
        if (steep) {
            // The round bottom meets the edge of a step at a slant: what
            // counts is the surface just past the edge.
            Vec3 out = pass.groundPoint - pass.end;
            out.y = 0;
            if (glm::length(out) > 1e-6f) out = glm::normalize(out);
            // The ray starts 2 cm beyond the contact, away from the capsule's axis, and 5 cm above
            // it, and reaches 5 cm below it.
            const Vec3 probe = pass.groundPoint + out * 0.02f + Vec3(0, 0.05f, 0);
            const auto below = pw->raycast(Ray{probe, {0, -1, 0}}, 0.1f, pw->settings().collides[static_cast<std::size_t>(
                                                                              std::clamp(gameObject().layer(), 0, 31))],
                                           QueryTriggers::Ignore);
            // Height of the capsule's lowest point at `begin`. The transform has not moved yet, so
            // bottomSphere() still belongs to `start`; for radius 0.5 and height 2 this is begin.y
            // - 1.
            const float feet = begin.y - (start.y - bottomSphere().y) - worldRadius();
            if (below && below->normal.y >= cosLimit && below->point.y - feet <= stepOffset + 1e-3f) {
                steep = false;
                pass.groundNormal = below->normal;
            }
        }
        if (tooHigh || steep) pass = run(impl, *shape, begin, motion, false);
    }

    // Measured from `start`, not `begin`, so the shift made by depenetrate reaches the transform
    // as well.
    const Vec3 delta = pass.end - start;
    transform().setPosition(transform().position() + delta);
    impl.placeController(*this);
    const float dt = world().time().deltaTime;
    velocity_ = dt > 0 ? delta / dt : Vec3(0, 0, 0);
    flags_ = pass.flags;
    ground_ = pass.ground;
    groundNormal_ = pass.groundNormal;
    // Has to come after setPosition, because it stores the new position together with the ground's
    // pose.
    recordGround();

    // The contacts, while the move is still running for the caller.
    std::vector<Ref<Component>> receivers;
    for (const auto& c : gameObject().components())
        if (!c->destroyed()) receivers.emplace_back(c.get());
    for (const ControllerHit& h : pass.hits)
        for (const auto& r : receivers)
            if (Component* c = r.get(); c && !c->destroyed()) c->onControllerHit(h);
    return flags_;
}

void CharacterController::teleport(const Vec3& position) {
    transform().setPosition(position);
    // Without a ground, carryByGround() does nothing, so later motion of the old ground cannot
    // drag the controller from its new place.
    ground_.reset();
    velocity_ = Vec3(0, 0, 0);
    if (PhysicsWorld* pw = physics()) pw->impl().placeController(*this);
}

void CharacterController::recordGround() {
    if (Collider* g = ground_.get()) {
        groundPose_ = g->transform().localToWorld();
        carriedPosition_ = transform().position();
    }
}

void CharacterController::carryByGround() {
    Collider* g = ground_.get();
    // A controller with a parent rides its parent.
    if (!g || !g->inWorld() || transform().parent()) return;
    const Mat4 now = g->transform().localToWorld();
    if (now == groundPose_) return;
    // Finds where the stored position would be had it been fixed to the ground. A lift that rose
    // 0.5 gives a target 0.5 higher; a turning platform swings the position round but leaves the
    // controller's own rotation alone.
    const Vec3 target = Vec3(now * glm::inverse(groundPose_) * Vec4(carriedPosition_, 1.0f));
    // Stored before the finite test, so a pose that cannot be inverted is replaced by the newest
    // one and carrying can resume.
    groundPose_ = now;
    if (!finite(target)) return;  // a ground scaled to nothing carries nobody
    transform().setPosition(transform().position() + (target - carriedPosition_));
    carriedPosition_ = transform().position();
    if (PhysicsWorld* pw = physics()) pw->impl().placeController(*this);
}

}  // namespace eng
