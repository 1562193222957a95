// Rays, sweeps and overlaps of the physics world, and the sweeps and
// contacts the character controller moves by.

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

#include <glm/gtx/quaternion.hpp>

#include "engine/physics/character_controller.h"
#include "engine/physics/physics_internal.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/world.h"

namespace eng {

namespace {

// Null comes back for a missing proxy, a proxy with no object, or an object with no user pointer,
// and the filters here refuse all three. The cast relies on physics_world.cpp setting the user
// pointer of its collision objects to a ProxyInfo and to nothing else.
const ProxyInfo* infoOf(const btBroadphaseProxy* p) {
    const auto* o = p ? static_cast<const btCollisionObject*>(p->m_clientObject) : nullptr;
    return o ? static_cast<const ProxyInfo*>(o->getUserPointer()) : nullptr;
}

// What a query may report: the mask and trigger policy decide, and a
// collider must not contain the query's start.
struct QueryFilter {
    // Held by reference, so a filter must not outlive the query that made it.
    const PhysicsWorld::Impl& impl;
    LayerMask mask;
    bool triggers;
    // This is the coarse test, made before any shape is looked at. A standalone collider can be
    // judged in full here, but a body's compound may mix layers and triggers and passes whatever
    // the mask is, so the callbacks repeat acceptForQuery on the collider each hit resolves to.
    bool proxy(const btBroadphaseProxy* p) const {
        const ProxyInfo* info = infoOf(p);
        if (!info) return false;
        if (info->collider) return impl.acceptForQuery(*info->collider->collider, mask, triggers);
        return info->body != nullptr;  // its colliders are judged one by one
    }
};

// Works in two modes. For the nearest hit it keeps `best` and shortens the ray as it goes; with
// `all` it gathers one hit per collider in `hits` and leaves the ray at full length, so nothing
// behind a hit is lost.
struct RayCallback final : btCollisionWorld::RayResultCallback {
    RayCallback(const PhysicsWorld::Impl& impl, const Vec3& from, LayerMask mask, bool triggers, bool all)
        : filter{impl, mask, triggers}, from_(from), all_(all) {
        // Triangles facing away from the ray are skipped, so a ray that starts behind a mesh
        // surface passes out through it.
        m_flags = btTriangleRaycastCallback::kF_FilterBackfaces;
    }
    bool needsCollision(btBroadphaseProxy* p) const override {
        if (!filter.proxy(p)) return false;
        // A collider the ray starts in is never its hit (see below): one
        // standing on its own is left out before Bullet casts against it,
        // as the eyes of whoever casts sit inside their own capsule.
        const ProxyInfo* info = infoOf(p);
        return !(info && info->collider && filter.impl.startsInside(*info->collider->collider, from_));
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // A hit on a compound names a child, which colliderOf turns into that child's collider; a
        // standalone object gives its own collider whatever the index.
        Collider* c = filter.impl.colliderOf(r.m_collisionObject, PhysicsWorld::Impl::childIndexOf(r.m_localShapeInfo));
        // Returning the fraction unchanged keeps the ray as long as it was, so a refused collider
        // does not hide what lies behind it. The startsInside test is repeated for colliders in a
        // body's compound, which needsCollision lets through unjudged.
        if (!c || !filter.impl.acceptForQuery(*c, filter.mask, filter.triggers) || filter.impl.startsInside(*c, from_))
            return m_closestHitFraction;
        // Some shapes report the normal in the object's own frame; it is then turned by the
        // object's rotation, so that `Hit` holds world normals.
        const btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                               : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        Hit h{c, r.m_hitFraction, toVec(n)};
        if (all_) {
            // A mesh or a compound child can be reported several times. The nearest report stays:
            // hits at 0.6 and then 0.3 on one collider leave a single entry at 0.3.
            auto it = std::find_if(hits.begin(), hits.end(), [&](const Hit& x) { return x.collider == c; });
            if (it == hits.end())
                hits.push_back(h);
            else if (h.fraction < it->fraction)
                *it = h;
            return m_closestHitFraction;
        }
        // The nearest wins; among equals, the first in Bullet's own order.
        const bool wins = !best.collider ? r.m_hitFraction < 1
                                         : r.m_hitFraction < best.fraction ||
                                               (r.m_hitFraction == best.fraction && candidate < bestCandidate);
        if (wins) {
            // Shortening the ray here makes later casts refuse whatever lies farther than this
            // hit.
            m_closestHitFraction = r.m_hitFraction;
            m_collisionObject = r.m_collisionObject;
            best = h;
            bestCandidate = candidate;
        }
        return m_closestHitFraction;
    }
    // Before casting against the candidate at `order` in Bullet's order:
    // what Bullet lets through is what could still win.
    void aimAt(int order) {
        // Must run before each cast of a nearest-first walk. The limit depends on the candidate's
        // place in Bullet's order, and a limit raised for the last candidate is still in force if
        // that one did not win.
        candidate = order;
        if (!best.collider)
            m_closestHitFraction = 1;
        else
            m_closestHitFraction = order < bestCandidate ? std::nextafter(best.fraction, 2.0f) : best.fraction;
    }
    struct Hit {
        Collider* collider = nullptr;
        float fraction = 1;
        Vec3 normal{0, 0, 0};
    };
    QueryFilter filter;
    Hit best;
    // Filled in `all` mode, while `best` stays empty there; the nearest-hit mode does the reverse.
    std::vector<Hit> hits;
    int candidate = 0;
    // Starts at the highest int, so that any real order comes before it.
    int bestCandidate = std::numeric_limits<int>::max();

private:
    Vec3 from_;
    bool all_;
};

// Keeps the nearest accepted hit of a moving convex shape. Lowering m_closestHitFraction is what
// narrows the rest of the sweep, so refusals must return it unchanged.
struct SweepCallback final : btCollisionWorld::ConvexResultCallback {
    SweepCallback(const PhysicsWorld::Impl& impl, LayerMask mask, bool triggers, float length)
        : filter{impl, mask, triggers}, length_(length) {}
    bool needsCollision(btBroadphaseProxy* p) const override { return filter.proxy(p); }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        Collider* c =
            filter.impl.colliderOf(r.m_hitCollisionObject, PhysicsWorld::Impl::childIndexOf(r.m_localShapeInfo));
        if (!c || !filter.impl.acceptForQuery(*c, filter.mask, filter.triggers)) return m_closestHitFraction;
        // Overlapping at the start: not a hit of the sweep.
        if (r.m_hitFraction * length_ < 1e-5f) return m_closestHitFraction;
        // Strictly nearer wins, so among equal fractions the first one Bullet reports stays.
        if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        collider = c;
        // Taken as a world point in spite of the field's name; the normal is the one that may
        // still need turning.
        point = toVec(r.m_hitPointLocal);
        normal = toVec(normalInWorldSpace ? r.m_hitNormalLocal
                                          : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal);
        return m_closestHitFraction;
    }
    QueryFilter filter;
    Collider* collider = nullptr;
    Vec3 point{0, 0, 0}, normal{0, 0, 0};

private:
    // Turns a fraction into a distance, so the cut for starting overlaps is 1e-5 units however
    // long the sweep is. Over a length of 10, a fraction of 5e-7 is 5e-6 units and is ignored.
    float length_;
};

// Colliders touching a probe shape, each once.
struct OverlapCallback final : btCollisionWorld::ContactResultCallback {
    OverlapCallback(const PhysicsWorld::Impl& impl, const btCollisionObject& probe, LayerMask mask, bool triggers)
        : filter{impl, mask, triggers}, probe_(probe) {}
    bool needsCollision(btBroadphaseProxy* p) const override { return filter.proxy(p); }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int part0, int index0,
                             const btCollisionObjectWrapper* w1, int part1, int index1) override {
        // A positive distance is a gap that Bullet reports within its contact margin; touching at
        // exactly 0 counts as an overlap.
        if (cp.getDistance() > 0) return 0;
        // Bullet may hand over the pair in either order, so the probe is recognised by its address
        // and the other side's part and index are used.
        const bool zeroIsProbe = w0->getCollisionObject() == &probe_;
        const btCollisionObject* other = zeroIsProbe ? w1->getCollisionObject() : w0->getCollisionObject();
        const int part = zeroIsProbe ? part1 : part0;
        const int index = zeroIsProbe ? index1 : index0;
        // Same convention as childIndexOf: part -1 means the index names a compound child, while
        // another part means a triangle was hit, passed on as -2.
        Collider* c = filter.impl.colliderOf(other, part == -1 ? index : -2);
        if (c && filter.impl.acceptForQuery(*c, filter.mask, filter.triggers)) found.insert(c);
        return 0;
    }
    QueryFilter filter;
    // A set, because one collider usually yields several contact points. Its order is by address,
    // so results go through inCreationOrder before they leave.
    std::set<Collider*> found;

private:
    const btCollisionObject& probe_;
};

// Where along from + λ·d (λ in 0..1) the box [lo, hi] grown by `slack`
// begins; 0 when the ray starts in it or the answer is unsure.
float earliestEntry(const btVector3& from, const btVector3& d, const btVector3& lo, const btVector3& hi, float slack) {
    // Clips the ray against the three pairs of planes. From x = 0 with d.x = 10 and a box from 4
    // to 6 grown by 0.1, it enters at 0.39 and leaves at 0.61, so 0.39 is returned. An answer that
    // is too small merely costs a cast; one too large could make castNearestFirst skip the true
    // hit.
    float t0 = 0, t1 = 1;
    for (int i = 0; i < 3; ++i) {
        const float a = lo[i] - slack, b = hi[i] + slack;
        // Dividing by a component this small would give huge or undefined values. Outside the slab
        // the answer is 0, not a miss, so that the candidate is still cast; inside it, the axis
        // sets no bound.
        if (std::fabs(d[i]) < 1e-12f) {
            if (from[i] < a || from[i] > b) return 0;
            continue;
        }
        float ta = (a - from[i]) / d[i], tb = (b - from[i]) / d[i];
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
    }
    // An empty interval means the ray misses the grown box; 0 is returned here too, leaving the
    // verdict to the real cast.
    return t0 <= t1 && std::isfinite(t0) ? t0 : 0;
}

// The broadphase walk of a ray as Bullet's own ray test sets it up,
// keeping what the query's filter lets through instead of casting at once.
struct RayCandidates final : btBroadphaseRayCallback {
    RayCandidates(const btVector3& from, const btVector3& to, const RayCallback& cb, float slack,
                  std::vector<RayCandidate>& out)
        : from_(from), d_(to - from), cb_(cb), slack_(slack), out_(out) {
        btVector3 dir = to - from;
        dir.normalize();
        for (int i = 0; i < 3; ++i) {
            // A zero component has no inverse, so a very large number takes its place in the
            // tree's box tests.
            m_rayDirectionInverse[i] = dir[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0;
        }
        // With `dir` at unit length this is the ray's length, the farthest the walk looks.
        m_lambda_max = dir.dot(to - from);
    }
    // Collects and casts nothing. The place in the list is recorded as Bullet's order, which later
    // settles ties, so the list must be empty when the walk begins.
    bool process(const btBroadphaseProxy* proxy) override {
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (cb_.needsCollision(o->getBroadphaseHandle()))
            out_.push_back({o, static_cast<int>(out_.size()), earliestEntry(from_, d_, proxy->m_aabbMin, proxy->m_aabbMax, slack_)});
        // True keeps the walk going, so the list ends up with every candidate that passes the
        // filter.
        return true;
    }

private:
    btVector3 from_, d_;
    const RayCallback& cb_;
    float slack_;
    std::vector<RayCandidate>& out_;
};

// Where the segment a → b (λ in 0..1) enters a box centred on the origin
// with half extents `h`, and the face's outward normal; false when it misses
// or starts inside (a ray is never stopped by what it starts in).
bool rayEntersBox(const btVector3& a, const btVector3& b, const btVector3& h, float& t, btVector3& normal) {
    // Each axis gives a span of λ inside the box, and the latest entry is the true one. From
    // (-3,0,0) to (3,0,0) with half extents of 1, x gives 1/3 to 2/3, so t = 1/3 and the normal is
    // (-1,0,0).
    const btVector3 d = b - a;
    // The span starts unbounded rather than at 0 so that a start inside shows up as a negative
    // entry. From the centre to (3,0,0) in the same box t0 is -1/3, and the last test refuses it.
    float t0 = -std::numeric_limits<float>::infinity(), t1 = std::numeric_limits<float>::infinity();
    int axis = -1;
    float side = 0;
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to a pair of faces either stays outside them for good, which is a miss,
        // or stays between them, where they set no limit.
        if (std::fabs(d[i]) < 1e-12f) {
            if (a[i] < -h[i] || a[i] > h[i]) return false;
            continue;
        }
        float ta = (-h[i] - a[i]) / d[i], tb = (h[i] - a[i]) / d[i];
        float s = -1;  // moving up the axis, it comes in through the low face
        if (ta > tb) {
            std::swap(ta, tb);
            s = 1;
        }
        // The axis with the latest entry names the face that is hit. The comparison is strict, so
        // a ray meeting an edge exactly takes the lower axis.
        if (ta > t0) {
            t0 = ta;
            axis = i;
            side = s;
        }
        t1 = std::min(t1, tb);
    }
    // The axis is still -1 when the segment has no length along any axis; such a ray hits nothing.
    if (axis < 0 || t0 > t1 || t0 < 0 || t0 > 1) return false;
    t = t0;
    normal = btVector3(0, 0, 0);
    normal[axis] = side;
    return true;
}

// The same for a sphere of radius r centred on the origin.
bool rayEntersSphere(const btVector3& a, const btVector3& b, float r, float& t, btVector3& normal) {
    const btVector3 d = b - a;
    // Solves |a + t·d|² = r² and takes the smaller root, the entry. From (-3,0,0) to (3,0,0) with
    // r = 1: dd = 36, ad = -18, c = 8, the discriminant is 36 and t = (18 - 6) / 36 = 1/3.
    const float dd = d.dot(d), ad = a.dot(d), c = a.dot(a) - r * r;
    // The length test also keeps the division by dd below from blowing up. A start exactly on the
    // surface has c = 0 and goes on: heading inwards it hits at t = 0, heading outwards the root
    // is negative and is refused.
    if (c < 0 || dd < 1e-24f) return false;  // starts inside
    const float disc = ad * ad - dd * c;
    if (disc < 0) return false;
    t = (-ad - std::sqrt(disc)) / dd;
    if (t < 0 || t > 1) return false;
    // The point on the surface divided by the radius already has unit length.
    normal = (a + d * t) / r;
    return true;
}

// One candidate of a ray. Bullet casts at a convex shape with an iterative
// convex cast; a box and a sphere, what most of a map is made of, have an
// exact answer for a few comparisons, handed on as Bullet hands on its own.
void castAt(btCollisionObject& o, const btTransform& fromT, const btTransform& toT, RayCallback& cb) {
    const btCollisionShape* shape = o.getCollisionShape();
    const int type = shape->getShapeType();
    // Compounds, meshes, capsules and the rest go through Bullet, which calls the same callback,
    // so both ways share one set of filters and tie rules.
    if (type != BOX_SHAPE_PROXYTYPE && type != SPHERE_SHAPE_PROXYTYPE) {
        btCollisionWorld::rayTestSingle(fromT, toT, &o, o.getCollisionShape(), o.getWorldTransform(), cb);
        return;
    }
    const btTransform& pose = o.getWorldTransform();
    // The segment is moved into the shape's frame instead of moving the shape. A rigid transform
    // keeps proportions, so t holds for the world ray as well; the normal does not, and is turned
    // back below.
    const btVector3 a = pose.invXform(fromT.getOrigin()), b = pose.invXform(toT.getOrigin());
    float t = 0;
    btVector3 n;
    const bool hit = type == BOX_SHAPE_PROXYTYPE
                         ? rayEntersBox(a, b, static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin(), t, n)
                         : rayEntersSphere(a, b, static_cast<const btSphereShape*>(shape)->getRadius(), t, n);
    // Refuses a hit equal to the limit as well as one beyond it. aimAt counts on exactly this when
    // it raises the limit by one step for a tie.
    if (!hit || !(t < cb.m_closestHitFraction)) return;
    // No shape info is needed: a body wears a compound, so a bare box or sphere belongs to a
    // standalone collider, and colliderOf finds that without a child index.
    btCollisionWorld::LocalRayResult r(&o, nullptr, pose.getBasis() * n, t);
    cb.addSingleResult(r, true);
}

// Bullet's ray test casts against every candidate in its tree order and
// keeps the nearest hit, the first met among equals. Casting the nearest
// bounds first gives that same answer (the order of meeting breaks ties)
// and stops once the next bounds begin beyond the best hit: a look ray
// down a corridor casts against the wall it meets, not every wall behind.
void castNearestFirst(PhysicsWorld::Impl& m, const btVector3& from, const btVector3& to, RayCallback& cb) {
    // Bullet reports a hit within a centimetre of the surface; its bounds
    // are grown by ten times that before they are trusted.
    constexpr float kSlack = 0.1f;
    // A list owned by the world and reused from ray to ray to avoid allocating. Nothing may keep
    // it past the next ray, and another ray started inside the loop below would clear it.
    std::vector<RayCandidate>& list = m.rayCandidates;
    list.clear();
    RayCandidates walk(from, to, cb, kSlack, list);
    m.broadphase.rayTest(from, to, walk);
    std::sort(list.begin(), list.end(), [](const RayCandidate& a, const RayCandidate& b) {
        return a.earliest < b.earliest || (a.earliest == b.earliest && a.order < b.order);
    });
    btTransform fromT = btTransform::getIdentity(), toT = btTransform::getIdentity();
    fromT.setOrigin(from);
    toT.setOrigin(to);
    for (const RayCandidate& c : list) {
        // The list is sorted by entry, so once one box begins beyond the best hit the rest do too.
        // With the best at 0.3, a box starting at 0.35 ends the loop, while one at exactly 0.3 is
        // still cast because it could tie and come earlier in Bullet's order.
        if (cb.best.collider && c.earliest > cb.best.fraction) break;
        cb.aimAt(c.order);
        castAt(*c.object, fromT, toT, cb);
    }
}

// The set is ordered by address, which can differ from run to run; sorting by instance id gives
// callers a repeatable order.
std::vector<Collider*> inCreationOrder(const std::set<Collider*>& s) {
    std::vector<Collider*> out(s.begin(), s.end());
    std::sort(out.begin(), out.end(), [](const Collider* a, const Collider* b) { return a->instanceId() < b->instanceId(); });
    return out;
}

}  // namespace

// ---- helpers -------------------------------------------------------------------------------------------

float PhysicsWorld::Impl::clipRay(const Vec3& origin, const Vec3& dir, float maxDistance, float pad) const {
    // The world's bounds cap an unlimited ray, and keep long ones precise.
    btVector3 mn, mx;
    // The result is the length to cast, measured from the origin and not from where the ray enters
    // the bounds; -1 says nothing can be met. With bounds ending at x = 50, an endless ray from x
    // = 0 along +x is cut to 50.1.
    broadphase.getBroadphaseAabb(mn, mx);
    if (dynamics.getNumCollisionObjects() == 0) return -1;
    // `pad` is how far a swept shape reaches from its centre: the shape can touch something while
    // its centre is still outside the bounds.
    const Vec3 lo = toVec(mn) - Vec3(pad + 0.1f);
    const Vec3 hi = toVec(mx) + Vec3(pad + 0.1f);
    float t0 = 0, t1 = maxDistance;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(dir[i]) < 1e-9f) {
            if (origin[i] < lo[i] || origin[i] > hi[i]) return -1;
            continue;
        }
        float a = (lo[i] - origin[i]) / dir[i];
        float b = (hi[i] - origin[i]) / dir[i];
        if (a > b) std::swap(a, b);
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
        // The ray has left one pair of planes before entering another, so it passes the whole
        // world by.
        if (t1 < t0) return -1;
    }
    const float len = std::min(maxDistance, t1);
    // An infinite or undefined length would spoil the end point and each fraction taken from it,
    // so it is reported as nothing to hit.
    return std::isfinite(len) ? len : -1;
}

// ---- rays ------------------------------------------------------------------------------------------------

std::optional<RaycastHit> PhysicsWorld::raycast(const Ray& ray, float maxDistance, LayerMask mask,
                                                QueryTriggers triggers) {
    Impl& m = *impl_;
    // Counted before the input is checked, so a refused ray counts too.
    ++rays_;
    // Must come before clipRay and the cast: both read Bullet's bounds, which are stale until
    // pending moves are synced.
    m.ensureSynced();
    const float dl = glm::length(ray.direction);
    // Written as !(maxDistance > 0) so that NaN is refused along with zero and negatives; infinity
    // passes and is cut by clipRay.
    if (!finite(ray.origin) || !std::isfinite(dl) || dl < 1e-9f || !(maxDistance > 0)) return std::nullopt;
    const Vec3 dir = ray.direction / dl;
    const float len = m.clipRay(ray.origin, dir, maxDistance, 0);
    if (len <= 0) return std::nullopt;
    const btVector3 from = toBt(ray.origin);
    const btVector3 to = toBt(ray.origin + dir * len);
    RayCallback cb(m, ray.origin, mask, m.hitTriggers(triggers), false);
    castNearestFirst(m, from, to, cb);
    if (!cb.best.collider) return std::nullopt;
    RaycastHit hit;
    hit.collider = cb.best.collider;
    // Fractions are of the clipped length, not of maxDistance. With 1000 asked for and 50 left
    // after clipping, a fraction of 0.2 lies 10 units away.
    hit.distance = cb.best.fraction * len;
    hit.point = ray.origin + dir * hit.distance;
    // A normal too short to normalize is replaced by one facing back along the ray, so callers get
    // a unit vector.
    hit.normal = glm::length(cb.best.normal) > 1e-9f ? glm::normalize(cb.best.normal) : -dir;
    return hit;
}

// On a miss `*hit` is left as it was, and `hit` may be null when only the answer matters.
bool PhysicsWorld::raycast(const Vec3& origin, const Vec3& direction, RaycastHit* hit, float maxDistance,
                           LayerMask mask, QueryTriggers triggers) {
    auto h = raycast(Ray{origin, direction}, maxDistance, mask, triggers);
    if (h && hit) *hit = *h;
    return h.has_value();
}

std::vector<RaycastHit> PhysicsWorld::raycastAll(const Ray& ray, float maxDistance, LayerMask mask,
                                                 QueryTriggers triggers) {
    Impl& m = *impl_;
    m.ensureSynced();
    std::vector<RaycastHit> out;
    const float dl = glm::length(ray.direction);
    if (!finite(ray.origin) || !std::isfinite(dl) || dl < 1e-9f || !(maxDistance > 0)) return out;
    const Vec3 dir = ray.direction / dl;
    const float len = m.clipRay(ray.origin, dir, maxDistance, 0);
    if (len <= 0) return out;
    RayCallback cb(m, ray.origin, mask, m.hitTriggers(triggers), true);
    const btVector3 from = toBt(ray.origin), to = toBt(ray.origin + dir * len);
    std::vector<RayCandidate>& list = m.rayCandidates;
    list.clear();
    // No slack and no sorting are needed, as every candidate gets cast. aimAt is not called
    // either: in this mode the limit stays at 1.
    RayCandidates walk(from, to, cb, 0, list);
    m.broadphase.rayTest(from, to, walk);
    btTransform fromT = btTransform::getIdentity(), toT = btTransform::getIdentity();
    fromT.setOrigin(from);
    toT.setOrigin(to);
    for (const RayCandidate& c : list) castAt(*c.object, fromT, toT, cb);
    for (const auto& h : cb.hits) {
        RaycastHit r;
        r.collider = h.collider;
        r.distance = h.fraction * len;
        r.point = ray.origin + dir * r.distance;
        r.normal = glm::length(h.normal) > 1e-9f ? glm::normalize(h.normal) : -dir;
        out.push_back(r);
    }
    // Instance ids break ties in distance. A collider appears once at most, so the order is
    // complete and repeatable.
    std::sort(out.begin(), out.end(), [](const RaycastHit& a, const RaycastHit& b) {
        return a.distance != b.distance ? a.distance < b.distance : a.collider->instanceId() < b.collider->instanceId();
    });
    return out;
}

Ray PhysicsWorld::viewportPointToRay(const Vec3& cameraPosition, const Quat& cameraRotation, float verticalFov,
                                     float aspect, const Vec2& viewportPoint, float nearPlane) {
    // Maps 0..1 across the view to -1..1 and scales by the tangent of half the angle, looking
    // along +z. With 90 degrees, aspect 2 and the point (1, 0.5), t is 1 and `local` is (2, 0, 1).
    const float t = std::tan(0.5f * verticalFov * kDeg2Rad);
    const Vec3 local((2.0f * viewportPoint.x - 1.0f) * t * aspect, (2.0f * viewportPoint.y - 1.0f) * t, 1.0f);
    Ray r;
    r.direction = glm::normalize(cameraRotation * local);
    // Uses `local` before it is normalized: its z is 1, so scaling by nearPlane puts the origin on
    // the near plane itself, also away from the centre of the view.
    r.origin = cameraPosition + cameraRotation * (local * nearPlane);
    return r;
}

// ---- sweeps -----------------------------------------------------------------------------------------------

std::optional<RaycastHit> PhysicsWorld::Impl::sweep(const btConvexShape& shape, const btTransform& from,
                                                    const Vec3& direction, float maxDistance, LayerMask mask,
                                                    QueryTriggers triggers) {
    ensureSynced();
    const float dl = glm::length(direction);
    if (!finite(toVec(from.getOrigin())) || !std::isfinite(dl) || dl < 1e-9f || !(maxDistance > 0)) return std::nullopt;
    const Vec3 dir = direction / dl;
    btVector3 mn, mx;
    // Measured in the unrotated pose. The farther corner's distance from the centre bounds how far
    // the shape reaches in any direction, so it holds for the rotation in `from` too.
    shape.getAabb(btTransform::getIdentity(), mn, mx);
    const float pad = std::max(mn.length(), mx.length());
    const Vec3 origin = toVec(from.getOrigin());
    const float len = clipRay(origin, dir, maxDistance, pad);
    if (len <= 0) return std::nullopt;
    // Copies the rotation as well, so the shape slides without turning.
    btTransform to = from;
    to.setOrigin(toBt(origin + dir * len));
    SweepCallback cb(*this, mask, hitTriggers(triggers), len);
    dynamics.convexSweepTest(&shape, from, to, cb, 0);
    if (!cb.collider) return std::nullopt;
    RaycastHit hit;
    hit.collider = cb.collider;
    hit.distance = cb.m_closestHitFraction * len;
    hit.point = cb.point;
    hit.normal = glm::length(cb.normal) > 1e-9f ? glm::normalize(cb.normal) : -dir;
    return hit;
}

std::optional<RaycastHit> PhysicsWorld::sphereCast(const Vec3& origin, float radius, const Vec3& direction,
                                                   float maxDistance, LayerMask mask, QueryTriggers triggers) {
    // A zero or negative radius becomes a tiny sphere instead of a degenerate shape.
    btSphereShape shape(std::max(radius, 1e-4f));
    return impl_->sweep(shape, btTransform(btQuaternion::getIdentity(), toBt(origin)), direction, maxDistance, mask,
                        triggers);
}

namespace {

// A capsule shape and pose between two sphere centres.
btTransform capsulePose(const Vec3& p1, const Vec3& p2, float& segment) {
    // Bullet's capsules stand along y, so the pose turns +y onto the line between the centres.
    // `segment` is the distance between those centres, which is the height btCapsuleShape takes.
    const Vec3 axisV = p2 - p1;
    segment = glm::length(axisV);
    const Vec3 mid = (p1 + p2) * 0.5f;
    Quat q = identityQuat();
    // With both centres in one place there is no direction to divide out; the identity stays and
    // the capsule amounts to a sphere.
    if (segment > 1e-6f) q = glm::rotation(Vec3(0, 1, 0), axisV / segment);
    return toBt(mid, q);
}

}  // namespace

std::optional<RaycastHit> PhysicsWorld::capsuleCast(const Vec3& point1, const Vec3& point2, float radius,
                                                    const Vec3& direction, float maxDistance, LayerMask mask,
                                                    QueryTriggers triggers) {
    float segment = 0;
    const btTransform pose = capsulePose(point1, point2, segment);
    btCapsuleShape shape(std::max(radius, 1e-4f), segment);
    return impl_->sweep(shape, pose, direction, maxDistance, mask, triggers);
}

// ---- overlaps ------------------------------------------------------------------------------------------------

std::vector<Collider*> PhysicsWorld::Impl::overlap(btCollisionShape& shape, const btTransform& pose, LayerMask mask,
                                                   QueryTriggers triggers) {
    ensureSynced();
    if (!finite(toVec(pose.getOrigin()))) return {};
    // The probe lives on the stack and is never added to the world, so other queries and the step
    // do not see it. `shape` must stay alive until contactTest returns.
    btCollisionObject probe;
    probe.setCollisionShape(&shape);
    probe.setWorldTransform(pose);
    OverlapCallback cb(*this, probe, mask, hitTriggers(triggers));
    dynamics.contactTest(&probe, cb);
    return inCreationOrder(cb.found);
}

std::vector<Collider*> PhysicsWorld::overlapSphere(const Vec3& center, float radius, LayerMask mask,
                                                   QueryTriggers triggers) {
    btSphereShape shape(std::max(radius, 1e-4f));
    return impl_->overlap(shape, btTransform(btQuaternion::getIdentity(), toBt(center)), mask, triggers);
}

std::vector<Collider*> PhysicsWorld::overlapCapsule(const Vec3& point1, const Vec3& point2, float radius,
                                                    LayerMask mask, QueryTriggers triggers) {
    float segment = 0;
    const btTransform pose = capsulePose(point1, point2, segment);
    btCapsuleShape shape(std::max(radius, 1e-4f), segment);
    return impl_->overlap(shape, pose, mask, triggers);
}

std::vector<Collider*> PhysicsWorld::overlapBox(const Vec3& center, const Vec3& halfExtents, const Quat& rotation,
                                                LayerMask mask, QueryTriggers triggers) {
    // Negative extents are read as their size, and zero ones get a little thickness.
    const Vec3 h = glm::max(glm::abs(halfExtents), Vec3(1e-4f));
    btBoxShape shape(toBt(h));
    // Keeps Bullet's margin well within a thin box: a smallest half extent of 0.02 gives 0.005,
    // and from 0.16 up the cap of 0.04 holds.
    shape.setMargin(std::min(0.04f, 0.25f * std::min({h.x, h.y, h.z})));
    return impl_->overlap(shape, toBt(center, rotation), mask, triggers);
}

bool PhysicsWorld::checkSphere(const Vec3& center, float radius, LayerMask mask, QueryTriggers triggers) {
    return !overlapSphere(center, radius, mask, triggers).empty();
}

void PhysicsWorld::explode(float power, const Vec3& center, float radius, float upwardsModifier, LayerMask mask,
                           ForceMode mode) {
    // A body made of several colliders turns up once per collider; the list makes sure it is
    // pushed a single time. Colliders without a body and kinematic bodies are passed over.
    std::vector<Rigidbody*> done;
    for (Collider* c : overlapSphere(center, radius, mask, QueryTriggers::Ignore)) {
        Rigidbody* rb = c->attachedRigidbody();
        if (!rb || rb->isKinematic || std::find(done.begin(), done.end(), rb) != done.end()) continue;
        done.push_back(rb);
        rb->addExplosionForce(power, center, radius, upwardsModifier, mode);
    }
}

// ---- the controller's side ---------------------------------------------------------------------------------------

namespace {

// Solid colliders the controller's layer collides with, other than its own object's.
struct ControllerFilter {
    const PhysicsWorld::Impl& impl;
    const CharacterController& cc;
    const btCollisionObject* self;
    bool accept(const Collider& c) const {
        // The controller is itself a collider in the world, so without this it would block its own
        // move.
        if (&c == &cc || !c.inWorld() || c.isTrigger) return false;
        if (&c.gameObject() == &cc.gameObject()) return false;
        return impl.owner.layersCollide(cc.gameObject().layer(), c.gameObject().layer());
    }
    bool proxy(const btBroadphaseProxy* p) const {
        // Drops the controller's own collision object by address, before its info is even read.
        if (p && p->m_clientObject == self) return false;
        const ProxyInfo* info = infoOf(p);
        if (!info) return false;
        if (info->collider) return accept(*info->collider->collider);
        return info->body != nullptr;
    }
};

// Finds the first surface that stands against a controller's move. `dir_` must have unit length,
// as the angle test compares a plain dot product.
struct ControllerSweep final : btCollisionWorld::ConvexResultCallback {
    ControllerSweep(const ControllerFilter& f, const Vec3& dir) : filter(f), dir_(dir) {}
    bool needsCollision(btBroadphaseProxy* p) const override { return filter.proxy(p); }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        Collider* c = filter.impl.colliderOf(r.m_hitCollisionObject, PhysicsWorld::Impl::childIndexOf(r.m_localShapeInfo));
        if (!c || !filter.accept(*c)) return m_closestHitFraction;
        // The normal is worked out before anything is recorded, since it decides whether the
        // surface counts. Moving along +x over a floor with normal (0,1,0) gives a dot of 0 and
        // the floor is passed over; a wall with normal (-1,0,0) gives -1 and stops the move.
        const Vec3 n = toVec(normalInWorldSpace ? r.m_hitNormalLocal
                                                : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal);
        // Surfaces the move leaves or slides along do not stop it.
        if (glm::dot(n, dir_) > -1e-4f) return m_closestHitFraction;
        if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        hit.hit = true;
        hit.fraction = r.m_hitFraction;
        hit.collider = c;
        hit.point = toVec(r.m_hitPointLocal);
        hit.normal = glm::length(n) > 1e-9f ? glm::normalize(n) : -dir_;
        return m_closestHitFraction;
    }
    ControllerFilter filter;
    SweepHit hit;

private:
    Vec3 dir_;
};

// Keeps just the deepest penetration among all contacts; depenetrate resolves that one and then
// asks again.
struct ControllerContacts final : btCollisionWorld::ContactResultCallback {
    explicit ControllerContacts(const ControllerFilter& f) : filter(f) {}
    bool needsCollision(btBroadphaseProxy* p) const override { return filter.proxy(p); }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int part0, int index0,
                             const btCollisionObjectWrapper* w1, int part1, int index1) override {
        const float d = cp.getDistance();
        // Gaps, bare touching and overlaps up to 1e-4 are left alone, so a controller resting
        // against a surface is not pushed about.
        if (d >= -1e-4f) return 0;
        const bool zeroIsSelf = w0->getCollisionObject() == filter.self;
        const btCollisionObject* other = zeroIsSelf ? w1->getCollisionObject() : w0->getCollisionObject();
        const int part = zeroIsSelf ? part1 : part0;
        const int index = zeroIsSelf ? index1 : index0;
        Collider* c = filter.impl.colliderOf(other, part == -1 ? index : -2);
        if (!c || !filter.accept(*c)) return 0;
        // The normal on B points towards A.
        const Vec3 n = zeroIsSelf ? toVec(cp.m_normalWorldOnB) : -toVec(cp.m_normalWorldOnB);
        // Depth and normal change together, so the normal belongs to the deepest contact; the
        // upward default stays while nothing is found.
        if (-d > depth) {
            depth = -d;
            normal = n;
        }
        return 0;
    }
    ControllerFilter filter;
    float depth = 0;
    Vec3 normal{0, 1, 0};
};

}  // namespace

SweepHit PhysicsWorld::Impl::sweepController(const CharacterController& cc, const btConvexShape& shape,
                                             const Vec3& from, const Vec3& to) {
    const ColliderSlot* s = cc.slot();
    const Vec3 d = to - from;
    const float len = glm::length(d);
    // Without a slot there is no object to leave out, and a move this short has no usable
    // direction; both return a SweepHit with nothing in it.
    if (!s || len < 1e-7f) return {};
    ControllerFilter f{*this, cc, s->object.get()};
    ControllerSweep cb(f, d / len);
    // Both poses are unrotated: controllers stay upright whatever their transform says, as
    // placeStandalone has it too.
    dynamics.convexSweepTest(&shape, btTransform(btQuaternion::getIdentity(), toBt(from)),
                             btTransform(btQuaternion::getIdentity(), toBt(to)), cb, 0);
    return cb.hit;
}

Vec3 PhysicsWorld::Impl::depenetrate(CharacterController& cc, Vec3 center) {
    ColliderSlot* s = cc.slot();
    if (!s || !s->object || !s->inWorld) return center;
    ControllerFilter f{*this, cc, s->object.get()};
    btCollisionObject& o = *s->object;
    // The controller's real object serves as the probe and is moved about below, so its pose is
    // kept and put back at the end. The corrected centre is returned, not applied.
    const btTransform saved = o.getWorldTransform();
    // One push can drive the capsule into a second surface, as in a corner, so it is tested again
    // after each, four times at most. Some overlap can remain after the last pass.
    for (int i = 0; i < 4; ++i) {
        o.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(center)));
        ControllerContacts cb(f);
        dynamics.contactTest(&o, cb);
        if (cb.depth < 1e-4f) break;
        // Goes slightly past the surface so the next pass finds it clear: a depth of 0.02 moves
        // the centre by 0.0201.
        center += cb.normal * (cb.depth + 1e-4f);
    }
    o.setWorldTransform(saved);
    return center;
}

void PhysicsWorld::Impl::placeController(CharacterController& cc) {
    ColliderSlot* s = cc.slot();
    if (!s || !s->object) return;
    // Poses the object from the transform, so the transform must already hold the new position.
    placeStandalone(*s);
    if (s->inWorld) dynamics.updateSingleAabb(s->object.get());
    // Recording the stamp tells the next sync that this move has been dealt with; otherwise it
    // would place the controller again.
    s->stamp = poseStamp(cc.transform());
    s->placed = true;
}

}  // namespace eng
