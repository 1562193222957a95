/*
 * Implements the colliders: their triangles, Bullet shapes, containment tests and closest points,
 * and the reading of triangle lists from level files. The base class registers with the physics
 * world on enable and handles world placement, while each kind answers in a local frame where
 * scale is already applied. Triangle builders append to shared arrays, so indices are offset by
 * the vertices already there. Box, sphere and capsule tests measure from the collider's centre;
 * localTriangles instead includes the centre offset. Bounds come from the Bullet shape when there
 * is one and from the triangles otherwise.
 */
#include "engine/physics/collider.h"

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "engine/level/registry.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/physics_internal.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"

namespace eng {

namespace {

// Smallest radius or box half extent given to a shape, so a zero size or scale does not produce a
// degenerate one.
constexpr float kMinExtent = 1e-4f;

// Mirroring makes scale components negative, while sizes must stay positive.
Vec3 absScale(const Vec3& s) { return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)}; }

float maxOf(float a, float b) { return a > b ? a : b; }

// Turns every triangle of a convex shape around `inside` to face out.
void orientOutward(const std::vector<Vec3>& v, std::vector<int>& idx, std::size_t firstIndex, const Vec3& inside) {
    // Starting at `firstIndex` leaves triangles that other shapes appended earlier untouched.
    for (std::size_t i = firstIndex; i + 2 < idx.size(); i += 3) {
        const Vec3& a = v[static_cast<std::size_t>(idx[i])];
        const Vec3& b = v[static_cast<std::size_t>(idx[i + 1])];
        const Vec3& c = v[static_cast<std::size_t>(idx[i + 2])];
        const Vec3 n = glm::cross(b - a, c - a);
        // The normal is compared with the direction from `inside` to the triangle's middle. If
        // they oppose, swapping two corners reverses the winding and so the normal.
        if (glm::dot(n, (a + b + c) / 3.0f - inside) < 0) std::swap(idx[i + 1], idx[i + 2]);
    }
}

void addTri(std::vector<int>& idx, std::size_t base, int a, int b, int c) {
    // Corners are numbered from the shape's own first vertex; `base` shifts them to their place in
    // the shared vertex array.
    const int o = static_cast<int>(base);
    idx.push_back(o + a);
    idx.push_back(o + b);
    idx.push_back(o + c);
}

// A ring-and-segment surface of revolution about `axis` (0 x, 1 y, 2 z):
// `profile` gives (radius, height) from the top down.
void revolve(const Vec3& center, int axis, const std::vector<std::pair<float, float>>& profile, int segments,
             std::vector<Vec3>& v, std::vector<int>& idx) {
    const std::size_t base = v.size();
    const std::size_t firstIndex = idx.size();
    auto place = [&](float r, float h, float angle) {
        const float c = std::cos(angle) * r;
        const float s = std::sin(angle) * r;
        Vec3 p;
        if (axis == 0)
            p = {h, c, s};
        else if (axis == 2)
            p = {c, s, h};
        else
            p = {c, h, s};
        return center + p;
    };
    const int rings = static_cast<int>(profile.size());
    // Vertex s of ring r lands at base + r * segments + s. A pole also gets a full ring of
    // coinciding vertices, which keeps this formula valid for every ring.
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s)
            v.push_back(place(profile[static_cast<std::size_t>(r)].first, profile[static_cast<std::size_t>(r)].second,
                              2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments)));
    for (int r = 0; r + 1 < rings; ++r) {
        // On a pole ring two corners of one triangle would coincide, so that half of the quad is
        // left out and the other half closes the tip.
        const bool topPole = profile[static_cast<std::size_t>(r)].first < 1e-6f;
        const bool bottomPole = profile[static_cast<std::size_t>(r + 1)].first < 1e-6f;
        for (int s = 0; s < segments; ++s) {
            // Wraps round so the last segment joins the first without a duplicate seam of
            // vertices.
            const int s2 = (s + 1) % segments;
            const int a = r * segments + s, b = r * segments + s2;
            const int c = (r + 1) * segments + s, d = (r + 1) * segments + s2;
            if (!topPole) addTri(idx, base, a, b, c);
            if (!bottomPole) addTri(idx, base, b, d, c);
        }
    }
    // Flat ends when the profile does not close at the poles.
    auto cap = [&](int ring) {
        if (profile[static_cast<std::size_t>(ring)].first < 1e-6f) return;
        // A fan from the ring's first vertex: 16 segments give 14 triangles.
        for (int s = 1; s + 1 < segments; ++s) addTri(idx, base, ring * segments, ring * segments + s, ring * segments + s + 1);
    };
    cap(0);
    cap(rings - 1);
    // The winding emitted above depends on the axis, so it is settled here once. This relies on
    // the profile being convex around `center`.
    orientOutward(v, idx, firstIndex, center);
}

bool sameKey(const Collider::ShapeKey& a, const Collider::ShapeKey& b) {
    // Compares bits, not values: 0 and -0 count as different, while a NaN with the same bits
    // matches itself.
    return std::memcmp(a.data(), b.data(), sizeof(float) * a.size()) == 0;
}

// Closest point on segment [a, b] to p.
Vec3 closestOnSegment(const Vec3& a, const Vec3& b, const Vec3& p) {
    const Vec3 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    // A capsule no taller than two radii has both ends in one point, and dividing by its length
    // would fail.
    if (len2 < 1e-12f) return a;
    const float t = std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f);
    return a + ab * t;
}

Vec3 closestOnTriangle(const Vec3& p, const Vec3& a, const Vec3& b, const Vec3& c) {
    // Ericson, Real-Time Collision Detection 5.1.5.
    const Vec3 ab = b - a, ac = c - a, ap = p - a;
    // The dot products place `p` against the two edges from `a`, and later the same is done from
    // `b` and `c`. Corners are ruled out first, then edges, so the last lines are reached only
    // when the nearest point lies inside the face.
    const float d1 = glm::dot(ab, ap), d2 = glm::dot(ac, ap);
    if (d1 <= 0 && d2 <= 0) return a;
    const Vec3 bp = p - b;
    const float d3 = glm::dot(ab, bp), d4 = glm::dot(ac, bp);
    if (d3 >= 0 && d4 <= d3) return b;
    const float vc = d1 * d4 - d3 * d2;
    // d1 - d3 equals the squared length of `ab`, so the quotient is the fraction along that edge.
    // The other two edge cases work the same way.
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
    const Vec3 cp = p - c;
    const float d5 = glm::dot(ab, cp), d6 = glm::dot(ac, cp);
    if (d6 >= 0 && d5 <= d6) return c;
    const float vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
    const float va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    // Dividing by the sum turns `vb` and `vc` into the weights of `b` and `c`; `a` implicitly gets
    // the remainder.
    const float denom = 1.0f / (va + vb + vc);
    return a + ab * (vb * denom) + ac * (vc * denom);
}

// The two end-sphere centres and radius of a capsule in its local frame.
void capsuleSegment(float radius, float height, int axis, const Vec3& scale, Vec3& p0, Vec3& p1, float& r) {
    const Vec3 s = absScale(scale);
    const float along = axis == 0 ? s.x : axis == 2 ? s.z : s.y;
    const float across = axis == 0 ? maxOf(s.y, s.z) : axis == 2 ? maxOf(s.x, s.y) : maxOf(s.x, s.z);
    r = maxOf(std::fabs(radius) * across, kMinExtent);
    // Radius 0.5 and height 2 at scale 1 give ends at +0.5 and -0.5 along the axis. A height below
    // two radii is raised to that, and both ends meet at the origin.
    const float h = maxOf(std::fabs(height) * along, 2 * r);
    Vec3 dir{0, 0, 0};
    dir[axis] = 1;
    p0 = dir * (h * 0.5f - r);
    p1 = -p0;
}

// A triangle mesh shape that owns its arrays.
class OwnedTriangleMesh final : public btBvhTriangleMeshShape {
public:
    // The base class is initialised before the members, so it receives the pointer while `arrays`
    // still owns it. The vertex and index buffers must already be filled, because the base builds
    // its tree from them here.
    OwnedTriangleMesh(std::unique_ptr<btTriangleIndexVertexArray> arrays, std::vector<btScalar> verts,
                      std::vector<int> idx)
        : btBvhTriangleMeshShape(arrays.get(), true, true), arrays_(std::move(arrays)), verts_(std::move(verts)),
          idx_(std::move(idx)) {}
    static OwnedTriangleMesh* make(const std::vector<Vec3>& v, const std::vector<int>& idx) {
        std::vector<btScalar> verts;
        verts.reserve(v.size() * 3);
        for (const Vec3& p : v) {
            verts.push_back(p.x);
            verts.push_back(p.y);
            verts.push_back(p.z);
        }
        std::vector<int> ind = idx;
        // The array object keeps raw pointers and strides, not copies: three ints per triangle and
        // three scalars per vertex.
        auto arrays = std::make_unique<btTriangleIndexVertexArray>(
            static_cast<int>(ind.size() / 3), ind.data(), static_cast<int>(3 * sizeof(int)),
            static_cast<int>(v.size()), verts.data(), static_cast<int>(3 * sizeof(btScalar)));
        // The vectors' buffers do not move when the vectors are moved.
        return new OwnedTriangleMesh(std::move(arrays), std::move(verts), std::move(ind));
    }

private:
    std::unique_ptr<btTriangleIndexVertexArray> arrays_;
    // Bullet reads these two buffers through raw pointers for as long as the shape lives, so they
    // must not be resized or replaced.
    std::vector<btScalar> verts_;
    std::vector<int> idx_;
};

}  // namespace

// ---- triangles of the built-in shapes -------------------------------------------------------

void boxTriangles(const Vec3& c, const Vec3& h, std::vector<Vec3>& v, std::vector<int>& idx) {
    const std::size_t base = v.size();
    const std::size_t firstIndex = idx.size();
    // The bits of the corner number choose the signs for x, y and z: corner 5 is +x, -y, +z.
    for (int i = 0; i < 8; ++i)
        v.push_back(c + Vec3((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z));
    // Each row walks round the rim of one face, which lets it be split along the diagonal from its
    // first to its third corner. The winding need not be consistent, as it is corrected below.
    const int faces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
    for (const auto& f : faces) {
        addTri(idx, base, f[0], f[1], f[2]);
        addTri(idx, base, f[0], f[2], f[3]);
    }
    orientOutward(v, idx, firstIndex, c);
}

void sphereTriangles(const Vec3& c, float radius, std::vector<Vec3>& v, std::vector<int>& idx) {
    constexpr int kRings = 8;
    std::vector<std::pair<float, float>> profile;
    for (int i = 0; i <= kRings; ++i) {
        const float phi = kPi * static_cast<float>(i) / kRings;
        profile.emplace_back(radius * std::sin(phi), radius * std::cos(phi));
    }
    // The sine of pi is not exactly zero in floating point; setting both ends to zero makes
    // revolve() treat them as poles.
    profile.front().first = profile.back().first = 0;
    revolve(c, 1, profile, 12, v, idx);
}

void capsuleTriangles(const Vec3& c, float radius, float height, int axis, std::vector<Vec3>& v,
                      std::vector<int>& idx) {
    constexpr int kHalfRings = 4;
    // Half the straight part: height 2 and radius 0.5 give 0.5. The hemispheres are shifted by
    // this much each way, and the side wall arises between their two equator rings.
    const float half = std::max(0.0f, height * 0.5f - radius);
    std::vector<std::pair<float, float>> profile;
    for (int i = 0; i <= kHalfRings; ++i) {
        const float phi = 0.5f * kPi * static_cast<float>(i) / kHalfRings;
        profile.emplace_back(radius * std::sin(phi), half + radius * std::cos(phi));
    }
    for (int i = 0; i <= kHalfRings; ++i) {
        const float phi = 0.5f * kPi * static_cast<float>(i) / kHalfRings;
        profile.emplace_back(radius * std::cos(phi), -half - radius * std::sin(phi));
    }
    profile.front().first = profile.back().first = 0;
    revolve(c, axis, profile, 12, v, idx);
}

void primitiveTriangles(PrimitiveMesh mesh, std::vector<Vec3>& v, std::vector<int>& idx) {
    switch (mesh) {
        case PrimitiveMesh::None: return;
        case PrimitiveMesh::Box: return boxTriangles({0, 0, 0}, {0.5f, 0.5f, 0.5f}, v, idx);
        case PrimitiveMesh::Sphere: return sphereTriangles({0, 0, 0}, 0.5f, v, idx);
        case PrimitiveMesh::Capsule: return capsuleTriangles({0, 0, 0}, 0.5f, 2.0f, 1, v, idx);
        // Two profile points of radius 0.5 make the side wall, and since neither is a pole,
        // revolve() closes both ends with flat caps.
        case PrimitiveMesh::Cylinder: return revolve({0, 0, 0}, 1, {{0.5f, 1.0f}, {0.5f, -1.0f}}, 16, v, idx);
        case PrimitiveMesh::Plane: {
            const std::size_t base = v.size();
            v.insert(v.end(), {{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}});
            // Faces up: (b - a) x (c - a) = +y.
            addTri(idx, base, 0, 2, 1);
            addTri(idx, base, 0, 3, 2);
            return;
        }
        case PrimitiveMesh::Quad: {
            const std::size_t base = v.size();
            v.insert(v.end(), {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}});
            // Faces -z.
            addTri(idx, base, 0, 2, 1);
            addTri(idx, base, 0, 3, 2);
            return;
        }
    }
}

// ---- TriangleList in level files -------------------------------------------------------------

void FieldCodec<TriangleList>::read(const Json& j, TriangleList& v, const ReadContext& ctx) {
    if (!j.is_object()) return ctx.problem("expected " + typeName() + ", got " + describeJson(j));
    // Read into a separate list, so a value that is not an object leaves `v` as it was, and a key
    // missing from the object ends up empty instead of keeping old data.
    TriangleList out;
    for (const auto& [key, value] : j.items()) {
        if (key == "vertices") {
            FieldCodec<std::vector<Vec3>>::read(value, out.vertices, ctx.at(".vertices"));
        } else if (key == "indices") {
            FieldCodec<std::vector<int>>::read(value, out.indices, ctx.at(".indices"));
        } else {
            ctx.at("." + key).problem("unknown key (a triangle list has \"vertices\" and \"indices\")");
        }
    }
    if (out.indices.size() % 3 != 0)
        ctx.at(".indices").problem("holds " + std::to_string(out.indices.size()) +
                                   " indices, not three per triangle");
    // The negative test comes first because the cast to an unsigned type would turn such an index
    // into a huge one. Only the first bad index is reported, to spare a broken list a flood of
    // messages.
    for (std::size_t i = 0; i < out.indices.size(); ++i)
        if (out.indices[i] < 0 || static_cast<std::size_t>(out.indices[i]) >= out.vertices.size()) {
            ctx.at(".indices[" + std::to_string(i) + "]")
                .problem("vertex " + std::to_string(out.indices[i]) + " does not exist (there are " +
                         std::to_string(out.vertices.size()) + ")");
            break;
        }
    v = std::move(out);
}

Json FieldCodec<TriangleList>::write(const TriangleList& v) {
    return Json{{"vertices", FieldCodec<std::vector<Vec3>>::write(v.vertices)}, {"indices", v.indices}};
}

// ---- Collider -----------------------------------------------------------------------------------

void Collider::describe(TypeBuilder<Collider>& t) {
    // "isTrigger" is the same field under the name code uses.
    t.field("trigger", &Collider::isTrigger)
        .field("isTrigger", &Collider::isTrigger)
        .field("center", &Collider::center)
        .op("SetTrigger", &Collider::setTrigger);
}

// Can be null when the world has no physics system, so callers test it before use.
PhysicsWorld* Collider::physics() const { return world().system<PhysicsWorld>(); }

void Collider::onEnable() {
    if (PhysicsWorld* p = physics()) p->addCollider(*this);
}

void Collider::onDisable() {
    if (PhysicsWorld* p = physics()) p->removeCollider(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
    if (kind() == ColliderKind::Controller) return nullptr;
    // The registered state decides first: the collider's own body, then its carrier. A slot that
    // has a shape but neither of these means there is no body, and the hierarchy is not searched.
    if (slot_) {
        if (slot_->body) return slot_->body->rb;
        if (slot_->carrier) return slot_->carrier->rb;
        if (slot_->hasShape) return nullptr;
    }
    Rigidbody* rb = gameObject().getComponentInParent<Rigidbody>();
    // A parent Rigidbody counts only once it has a slot of its own.
    return rb && rb->slot() ? rb : nullptr;
}

Vec3 Collider::worldCenter() const {
    const Transform& t = transform();
    // The offset is scaled before it is rotated: a centre of (0, 1, 0) at scale 2 lies two units
    // along the object's own up axis.
    return t.position() + t.rotation() * (center * t.lossyScale());
}

void Collider::appendTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const {
    const Transform& t = transform();
    const Vec3 pos = t.position();
    // A controller stays upright, and its localTriangles has already rotated the centre offset, so
    // rotating here would apply it twice.
    const Quat rot = kind() == ColliderKind::Controller ? identityQuat() : t.rotation();
    std::vector<Vec3> local;
    std::vector<int> localIdx;
    localTriangles(t.lossyScale(), local, localIdx);
    // Taken before the new vertices are appended, so the local indices can be shifted past those
    // already present.
    const int base = static_cast<int>(vertices.size());
    vertices.reserve(vertices.size() + local.size());
    for (const Vec3& v : local) vertices.push_back(pos + rot * v);
    for (std::size_t i = 0; i + 2 < localIdx.size(); i += 3) {
        indices.push_back(base + localIdx[i]);
        indices.push_back(base + localIdx[i + 1]);
        indices.push_back(base + localIdx[i + 2]);
    }
}

bool Collider::containsPoint(const Vec3& point) const {
    const Transform& t = transform();
    const Vec3 scale = t.lossyScale();
    const Quat rot = kind() == ColliderKind::Controller ? identityQuat() : t.rotation();
    // Only position and rotation are undone. The result keeps world-sized units, which is why
    // containsLocal also receives the scale.
    const Vec3 local = glm::inverse(rot) * (point - (t.position() + t.rotation() * (center * scale)));
    return containsLocal(local, scale);
}

Bounds Collider::bounds() const {
    if (slot_ && slot_->shape) {
        btTransform pose;
        if (slot_->object && slot_->inWorld) {
            // While the object is in the world, its physics pose is used, which may differ from
            // the transform until the two are synced.
            pose = slot_->object->getWorldTransform();
        } else {
            const Transform& t = transform();
            pose = toBt(worldCenter(), kind() == ColliderKind::Controller ? identityQuat() : t.rotation());
        }
        btVector3 mn, mx;
        slot_->shape->getAabb(pose, mn, mx);
        return {toVec(mn), toVec(mx)};
    }
    std::vector<Vec3> v;
    std::vector<int> idx;
    appendTriangles(v, idx);
    // With no vertices there is nothing to enclose, so the box collapses to the centre.
    if (v.empty()) return {worldCenter(), worldCenter()};
    Bounds b{v.front(), v.front()};
    for (const Vec3& p : v) {
        b.min = glm::min(b.min, p);
        b.max = glm::max(b.max, p);
    }
    return b;
}

Vec3 Collider::closestPoint(const Vec3& point) const {
    // Points inside are their own answer, so the cases below need only handle points on or outside
    // the surface. A mesh that is not convex has no inside and goes straight to its triangles.
    if (containsPoint(point)) return point;
    const Transform& t = transform();
    const Vec3 scale = t.lossyScale();
    const Quat rot = kind() == ColliderKind::Controller ? identityQuat() : t.rotation();
    const Vec3 origin = t.position() + t.rotation() * (center * scale);
    const Vec3 local = glm::inverse(rot) * (point - origin);
    Vec3 nearest = local;
    switch (kind()) {
        case ColliderKind::Box: {
            const Vec3 h = absScale(static_cast<const BoxCollider*>(this)->size * scale) * 0.5f;
            // Clamping each axis by itself gives the nearest point of the box: half extents of 0.5
            // turn (2, 0.1, 0) into (0.5, 0.1, 0).
            nearest = glm::clamp(local, -h, h);
            break;
        }
        case ColliderKind::Sphere: {
            const float r = static_cast<const SphereCollider*>(this)->worldRadius(scale);
            const float len = glm::length(local);
            // At the very centre no direction is nearest, so the top is chosen rather than
            // dividing by zero.
            nearest = len > 1e-9f ? local * (r / len) : Vec3(0, r, 0);
            break;
        }
        case ColliderKind::Capsule:
        case ColliderKind::Controller: {
            Vec3 p0, p1;
            float r = 0;
            if (kind() == ColliderKind::Capsule) {
                const auto* c = static_cast<const CapsuleCollider*>(this);
                capsuleSegment(c->radius, c->height, static_cast<int>(c->direction), scale, p0, p1, r);
            } else {
                const auto* c = static_cast<const CharacterController*>(this);
                capsuleSegment(c->radius, c->height, 1, scale, p0, p1, r);
            }
            const Vec3 s = closestOnSegment(p0, p1, local);
            const Vec3 d = local - s;
            const float len = glm::length(d);
            // Goes from the nearest segment point towards the query by one radius, which covers
            // the side and both round ends alike.
            nearest = len > 1e-9f ? s + d * (r / len) : s;
            break;
        }
        case ColliderKind::Mesh: {
            std::vector<Vec3> v;
            std::vector<int> idx;
            localTriangles(scale, v, idx);
            float best = kInfinity;
            // The mesh triangles already contain the centre offset, so the point is taken relative
            // to the object's position instead of `origin`. For the same reason this case returns
            // by itself.
            const Vec3 localToObject = glm::inverse(t.rotation()) * (point - t.position());
            // Without any triangles the query point itself is returned.
            Vec3 found = localToObject;
            for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
                const Vec3 c = closestOnTriangle(localToObject, v[static_cast<std::size_t>(idx[i])],
                                                 v[static_cast<std::size_t>(idx[i + 1])],
                                                 v[static_cast<std::size_t>(idx[i + 2])]);
                const float d2 = glm::dot(c - localToObject, c - localToObject);
                if (d2 < best) {
                    best = d2;
                    found = c;
                }
            }
            return t.position() + t.rotation() * found;
        }
    }
    return origin + rot * nearest;
}

// ---- BoxCollider -------------------------------------------------------------------------------

void BoxCollider::describe(TypeBuilder<BoxCollider>& t) { t.base<Collider>().field("size", &BoxCollider::size); }

void BoxCollider::localTriangles(const Vec3& scale, std::vector<Vec3>& v, std::vector<int>& idx) const {
    boxTriangles(center * scale, absScale(size * scale) * 0.5f, v, idx);
}

Collider::ShapeKey BoxCollider::shapeKey(const Vec3& scale) const {
    const Vec3 h = absScale(size * scale) * 0.5f;
    return {h.x, h.y, h.z, 0, 0, 0, 0, 0};
}

btCollisionShape* BoxCollider::createShape(const Vec3& scale) const {
    // A box flattened to zero on one axis still gets a thin solid shape. A half extent of 0.05 on
    // the thinnest axis leads to a margin of 0.0125 below, a quarter of it.
    const Vec3 h = glm::max(absScale(size * scale) * 0.5f, Vec3(kMinExtent));
    auto* box = new btBoxShape(toBt(h));
    // The margin lies inside the box; thin boxes need a thin one.
    box->setMargin(std::min(0.04f, 0.25f * std::min({h.x, h.y, h.z})));
    return box;
}

bool BoxCollider::containsLocal(const Vec3& p, const Vec3& scale) const {
    const Vec3 h = absScale(size * scale) * 0.5f;
    // The comparisons are strict, so points on a face are outside and a box with a zero extent
    // contains nothing.
    return std::fabs(p.x) < h.x && std::fabs(p.y) < h.y && std::fabs(p.z) < h.z;
}

// ---- SphereCollider ----------------------------------------------------------------------------

void SphereCollider::describe(TypeBuilder<SphereCollider>& t) {
    t.base<Collider>().field("radius", &SphereCollider::radius);
}

float SphereCollider::worldRadius(const Vec3& scale) const {
    const Vec3 s = absScale(scale);
    // The largest axis decides, so uneven scaling keeps a sphere: radius 0.5 at scale (1, 3, 1)
    // becomes 1.5.
    return std::max(std::fabs(radius) * std::max({s.x, s.y, s.z}), kMinExtent);
}

void SphereCollider::localTriangles(const Vec3& scale, std::vector<Vec3>& v, std::vector<int>& idx) const {
    sphereTriangles(center * scale, worldRadius(scale), v, idx);
}

// The key holds the resulting radius, so a change of scale that leaves the largest axis alone
// keeps the same key.
Collider::ShapeKey SphereCollider::shapeKey(const Vec3& scale) const { return {worldRadius(scale), 0, 0, 0, 0, 0, 0, 0}; }

btCollisionShape* SphereCollider::createShape(const Vec3& scale) const { return new btSphereShape(worldRadius(scale)); }

bool SphereCollider::containsLocal(const Vec3& p, const Vec3& scale) const {
    const float r = worldRadius(scale);
    return glm::dot(p, p) < r * r;
}

// ---- CapsuleCollider ---------------------------------------------------------------------------

void CapsuleCollider::describe(TypeBuilder<CapsuleCollider>& t) {
    t.base<Collider>()
        .field("radius", &CapsuleCollider::radius)
        .field("height", &CapsuleCollider::height)
        .field("direction", &CapsuleCollider::direction);
}

void CapsuleCollider::localTriangles(const Vec3& scale, std::vector<Vec3>& v, std::vector<int>& idx) const {
    Vec3 p0, p1;
    float r = 0;
    const int axis = static_cast<int>(direction);
    capsuleSegment(radius, height, axis, scale, p0, p1, r);
    // Segment plus two radii gives back the height after clamping, so the triangles match the
    // physics shape even when the authored height is too small.
    capsuleTriangles(center * scale, r, glm::length(p0 - p1) + 2 * r, axis, v, idx);
}

Collider::ShapeKey CapsuleCollider::shapeKey(const Vec3& scale) const {
    Vec3 p0, p1;
    float r = 0;
    capsuleSegment(radius, height, static_cast<int>(direction), scale, p0, p1, r);
    // The direction belongs in the key because capsules of equal size along different axes need
    // different shapes.
    return {r, glm::length(p0 - p1), static_cast<float>(direction), 0, 0, 0, 0, 0};
}

btCollisionShape* CapsuleCollider::createShape(const Vec3& scale) const {
    Vec3 p0, p1;
    float r = 0;
    capsuleSegment(radius, height, static_cast<int>(direction), scale, p0, p1, r);
    // Bullet takes the distance between the end-sphere centres, not the full height.
    const float segment = glm::length(p0 - p1);
    switch (direction) {
        case CapsuleDirection::X: return new btCapsuleShapeX(r, segment);
        case CapsuleDirection::Z: return new btCapsuleShapeZ(r, segment);
        case CapsuleDirection::Y: break;
    }
    return new btCapsuleShape(r, segment);
}

bool CapsuleCollider::containsLocal(const Vec3& p, const Vec3& scale) const {
    Vec3 p0, p1;
    float r = 0;
    capsuleSegment(radius, height, static_cast<int>(direction), scale, p0, p1, r);
    const Vec3 d = p - closestOnSegment(p0, p1, p);
    return glm::dot(d, d) < r * r;
}

// ---- MeshCollider -------------------------------------------------------------------------------

void MeshCollider::describe(TypeBuilder<MeshCollider>& t) {
    t.base<Collider>()
        .field("mesh", &MeshCollider::mesh)
        .field("triangles", &MeshCollider::triangles)
        .field("convex", &MeshCollider::convex);
}

void MeshCollider::localTriangles(const Vec3& scale, std::vector<Vec3>& v, std::vector<int>& idx) const {
    std::vector<Vec3> src;
    std::vector<int> srcIdx;
    // A chosen primitive takes precedence; the triangle list is used only when there is none.
    if (mesh != PrimitiveMesh::None) {
        primitiveTriangles(mesh, src, srcIdx);
    } else {
        src = triangles.vertices;
        srcIdx = triangles.indices;
    }
    const int base = static_cast<int>(v.size());
    const int count = static_cast<int>(src.size());
    // The centre is added before scaling, which equals scaling both and adding them afterwards.
    for (const Vec3& p : src) v.push_back((p + center) * scale);
    // An odd number of negative axes turns the winding inside out, and swapping two corners
    // restores it. Scale (-1, 1, 1) is mirrored, while (-1, -1, 1) is only a half turn.
    const bool mirrored = scale.x * scale.y * scale.z < 0;
    for (std::size_t i = 0; i + 2 < srcIdx.size(); i += 3) {
        const int a = srcIdx[i], b = srcIdx[i + 1], c = srcIdx[i + 2];
        // Triangles that name a missing vertex are dropped, so later code can index the vertices
        // directly.
        if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count) continue;
        idx.push_back(base + a);
        idx.push_back(base + (mirrored ? c : b));
        idx.push_back(base + (mirrored ? b : c));
    }
}

Collider::ShapeKey MeshCollider::shapeKey(const Vec3& scale) const {
    // The vertices themselves are not compared, so an edit that keeps both counts shows in the key
    // only through `revision_`. The centre is absent because createShape() subtracts it again.
    return {scale.x, scale.y, scale.z, static_cast<float>(mesh), convex ? 1.0f : 0.0f,
            static_cast<float>(triangles.vertices.size()), static_cast<float>(triangles.indices.size()),
            static_cast<float>(revision_)};
}

btCollisionShape* MeshCollider::createShape(const Vec3& scale) const {
    std::vector<Vec3> v;
    std::vector<int> idx;
    // The shape sits at the collider's origin (centre included by the caller).
    const Vec3 saved = center * scale;
    localTriangles(scale, v, idx);
    for (Vec3& p : v) p -= saved;
    // An empty shape stands in when no valid triangle is left, so the caller still gets an object.
    if (idx.size() < 3) return new btEmptyShape();
    if (convex) {
        auto* hull = new btConvexHullShape();
        // Passing false puts off the bounds update for each point; the single recalculation after
        // the loop must therefore stay.
        for (const Vec3& p : v) hull->addPoint(toBt(p), false);
        hull->recalcLocalAabb();
        hull->setMargin(0.005f);
        return hull;
    }
    return OwnedTriangleMesh::make(v, idx);
}

bool MeshCollider::containsLocal(const Vec3& p, const Vec3& scale) const {
    // An open or concave surface has no inside that the plane test below could decide.
    if (!convex) return false;
    std::vector<Vec3> v;
    std::vector<int> idx;
    localTriangles(scale, v, idx);
    if (idx.size() < 12) return false;  // fewer than four faces encloses nothing
    // localTriangles includes the centre, while `p` is measured from it, so the offset is added
    // back.
    const Vec3 q = p + center * scale;
    for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
        const Vec3& a = v[static_cast<std::size_t>(idx[i])];
        const Vec3 n = glm::cross(v[static_cast<std::size_t>(idx[i + 1])] - a, v[static_cast<std::size_t>(idx[i + 2])] - a);
        // A point is inside only if it lies behind the plane of each face. This needs triangles
        // wound to face outwards; one turned inwards would reject points that are really inside.
        if (glm::dot(n, q - a) >= 0) return false;
    }
    return true;
}

// Makes the comparison available to other source files, since sameKey itself is local to this one.
bool sameShapeKey(const Collider::ShapeKey& a, const Collider::ShapeKey& b) { return sameKey(a, b); }

}  // namespace eng
