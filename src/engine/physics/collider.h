#pragma once
// Colliders: the shapes the physics world knows about. Each sits on a scene
// object and follows it: its size and centre are in the object's local space
// and scale with it, and a collider without a dynamic rigid body follows the
// object's moves at every physics step.
//
// A collider is either solid or a trigger (overlaps are reported, nothing is
// pushed). Solid colliders on an object with a Rigidbody, or on descendants
// of one that have no body of their own, are the body's shape; every other
// collider stands on its own.
//
// Disabling the component (or deactivating its object) takes it out of the
// world; the trigger volumes it was in report their exits at once.

#include <array>
#include <vector>

#include "engine/core/math.h"
#include "engine/level/codecs.h"
#include "engine/scene/component.h"

class btCollisionShape;

namespace eng {

class Rigidbody;
class PhysicsWorld;
struct ColliderSlot;
template <class T>
class TypeBuilder;

// The built-in meshes (the same sizes as the rendered primitives): a unit
// box, a sphere of radius 0.5, a capsule and a cylinder 2 high with radius
// 0.5 along y, a 10 x 10 plane facing up, a 1 x 1 quad facing -z.
enum class PrimitiveMesh { None, Box, Sphere, Capsule, Cylinder, Plane, Quad };
enum class CapsuleDirection { X = 0, Y = 1, Z = 2 };

// An axis-aligned box in world space.
struct Bounds {
    Vec3 min{0, 0, 0};
    Vec3 max{0, 0, 0};
    Vec3 center() const { return (min + max) * 0.5f; }
    Vec3 size() const { return max - min; }
    Vec3 extents() const { return (max - min) * 0.5f; }
    bool contains(const Vec3& p) const {
        return p.x >= min.x && p.y >= min.y && p.z >= min.z && p.x <= max.x && p.y <= max.y && p.z <= max.z;
    }
    bool intersects(const Bounds& o) const {
        return min.x <= o.max.x && max.x >= o.min.x && min.y <= o.max.y && max.y >= o.min.y &&
               min.z <= o.max.z && max.z >= o.min.z;
    }
};

// Triangles given in a level file or built in code. The front of a triangle
// (a, b, c) is the side that (b - a) x (c - a) points to; rays only hit
// mesh colliders from the front.
struct TriangleList {
    std::vector<Vec3> vertices;
    std::vector<int> indices;  // three per triangle
    bool empty() const { return indices.size() < 3; }
};

// Level files write it as {"vertices": [[x, y, z], ...], "indices": [0, 1, 2, ...]}.
template <>
struct FieldCodec<TriangleList> {
    static std::string typeName() { return "{\"vertices\": [[x, y, z], ...], \"indices\": [i, ...]}"; }
    static void read(const Json& j, TriangleList& v, const ReadContext& ctx);
    static Json write(const TriangleList& v);
};

enum class ColliderKind { Box, Sphere, Capsule, Mesh, Controller };

class Collider : public Component {
public:
    static void describe(TypeBuilder<Collider>& t);

    // ---- scene-set fields ------------------------------------------------------
    bool isTrigger = false;
    Vec3 center{0, 0, 0};  // local, before the object's scale

    bool trigger() const { return isTrigger; }
    void setTrigger(bool on) { isTrigger = on; }

    // ---- queries ---------------------------------------------------------------------
    virtual ColliderKind kind() const = 0;
    // The rigid body this collider moves with, if any (a controller has none).
    Rigidbody* attachedRigidbody() const;
    // True while the collider is in the physics world (enabled, object active).
    bool inWorld() const { return slot_ != nullptr; }
    // World-space bounds of the shape as the physics world sees it.
    Bounds bounds() const;
    // The point of the shape (surface or inside) nearest to `point`.
    Vec3 closestPoint(const Vec3& point) const;
    // Whether a world point lies inside the shape (mesh colliders: only when
    // convex or closed).
    bool containsPoint(const Vec3& point) const;

    // Appends the collider's world-space triangles: boxes and meshes exactly,
    // spheres and capsules as faceted approximations. Indices are offsets into
    // `vertices` as it grows; the front of each triangle faces out of the
    // shape ((b - a) x (c - a) points outwards, up for a floor).
    void appendTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const;

    // The object's world pose and scale as the shape uses them.
    Vec3 worldCenter() const;

    // ---- hooks -------------------------------------------------------------------------
    void onEnable() override;
    void onDisable() override;

    // ---- for the physics world -------------------------------------------------------
    // Triangles in the object's frame with its scale applied (world =
    // position + rotation * v), centre included, front faces out.
    virtual void localTriangles(const Vec3& scale, std::vector<Vec3>& vertices, std::vector<int>& indices) const = 0;
    // The numbers the shape is built from, with the scale applied; a change
    // rebuilds it.
    using ShapeKey = std::array<float, 8>;
    virtual ShapeKey shapeKey(const Vec3& scale) const = 0;
    // A new Bullet shape for that key, centred at the collider's origin
    // (the centre offset is applied by the caller).
    virtual btCollisionShape* createShape(const Vec3& scale) const = 0;
    // Whether a point in the collider's local frame (centre at the origin,
    // scale applied) is inside.
    virtual bool containsLocal(const Vec3& p, const Vec3& scale) const = 0;

    ColliderSlot* slot() const { return slot_; }

protected:
    PhysicsWorld* physics() const;

private:
    friend class PhysicsWorld;
    ColliderSlot* slot_ = nullptr;
};

class BoxCollider : public Collider {
public:
    static void describe(TypeBuilder<BoxCollider>& t);
    Vec3 size{1, 1, 1};

    ColliderKind kind() const override { return ColliderKind::Box; }
    void localTriangles(const Vec3& scale, std::vector<Vec3>& vertices, std::vector<int>& indices) const override;
    ShapeKey shapeKey(const Vec3& scale) const override;
    btCollisionShape* createShape(const Vec3& scale) const override;
    bool containsLocal(const Vec3& p, const Vec3& scale) const override;
};

class SphereCollider : public Collider {
public:
    static void describe(TypeBuilder<SphereCollider>& t);
    float radius = 0.5f;

    // The radius in world units: scaled by the largest axis of the scale.
    float worldRadius(const Vec3& scale) const;
    ColliderKind kind() const override { return ColliderKind::Sphere; }
    void localTriangles(const Vec3& scale, std::vector<Vec3>& vertices, std::vector<int>& indices) const override;
    ShapeKey shapeKey(const Vec3& scale) const override;
    btCollisionShape* createShape(const Vec3& scale) const override;
    bool containsLocal(const Vec3& p, const Vec3& scale) const override;
};

class CapsuleCollider : public Collider {
public:
    static void describe(TypeBuilder<CapsuleCollider>& t);
    float radius = 0.5f;
    float height = 2.0f;  // end to end, hemispheres included
    CapsuleDirection direction = CapsuleDirection::Y;

    ColliderKind kind() const override { return ColliderKind::Capsule; }
    void localTriangles(const Vec3& scale, std::vector<Vec3>& vertices, std::vector<int>& indices) const override;
    ShapeKey shapeKey(const Vec3& scale) const override;
    btCollisionShape* createShape(const Vec3& scale) const override;
    bool containsLocal(const Vec3& p, const Vec3& scale) const override;
};

// A mesh: one of the built-in primitives, or a triangle list. Convex meshes
// are their vertices' convex hull; others are exact triangle meshes, best
// kept for static geometry (a dynamic body with one is handled, coarsely).
class MeshCollider : public Collider {
public:
    static void describe(TypeBuilder<MeshCollider>& t);
    PrimitiveMesh mesh = PrimitiveMesh::None;
    TriangleList triangles;  // used when `mesh` is None
    bool convex = false;

    // Code that edits `triangles` of an enabled collider calls this so the
    // shape is rebuilt (the list is not compared at every step).
    void meshChanged() { ++revision_; }
    void setTriangles(TriangleList list) {
        triangles = std::move(list);
        meshChanged();
    }

    ColliderKind kind() const override { return ColliderKind::Mesh; }
    void localTriangles(const Vec3& scale, std::vector<Vec3>& vertices, std::vector<int>& indices) const override;
    ShapeKey shapeKey(const Vec3& scale) const override;
    btCollisionShape* createShape(const Vec3& scale) const override;
    bool containsLocal(const Vec3& p, const Vec3& scale) const override;

private:
    int revision_ = 0;
};

// Triangles of the built-in meshes, in their own space (front faces out).
void primitiveTriangles(PrimitiveMesh mesh, std::vector<Vec3>& vertices, std::vector<int>& indices);
void boxTriangles(const Vec3& center, const Vec3& halfExtents, std::vector<Vec3>& vertices, std::vector<int>& indices);
void sphereTriangles(const Vec3& center, float radius, std::vector<Vec3>& vertices, std::vector<int>& indices);
// A capsule along `axis` (0 x, 1 y, 2 z), `height` end to end.
void capsuleTriangles(const Vec3& center, float radius, float height, int axis, std::vector<Vec3>& vertices,
                      std::vector<int>& indices);

}  // namespace eng
