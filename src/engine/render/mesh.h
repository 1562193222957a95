#pragma once
// Meshes as the renderer draws them: triangle lists with normals and
// texture coordinates, built on the CPU so that tests and the headless
// visibility pass need no GL.
//
// Winding: the outward normal of a triangle (a, b, c) is cross(b - a, c - a).
// In this left-handed world that means a front face runs clockwise on the
// screen; the GL back end culls accordingly.

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace eng {

// The primitive shapes, centred on the origin, the same sizes as the
// physics module's built-in meshes:
//   Box        1 x 1 x 1
//   Sphere     diameter 1
//   Capsule    height 2, radius 0.5, along y
//   Cylinder   height 2, radius 0.5, along y
//   Plane      10 x 10 in x and z, facing up (+y)
//   Quad       1 x 1 in x and y, facing back (-z), towards a camera looking forward at it
//   Triangles  the renderer's own vertex and index lists
enum class MeshShape { Box, Sphere, Capsule, Cylinder, Plane, Quad, Triangles };

struct Aabb {
    Vec3 min{0, 0, 0};
    Vec3 max{0, 0, 0};
    Vec3 center() const { return (min + max) * 0.5f; }
    Vec3 extents() const { return (max - min) * 0.5f; }
    // The axis-aligned box around this one moved by `m`.
    Aabb transformed(const Mat4& m) const;
    void encapsulate(const Vec3& p);
};

struct MeshData {
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<Vec2> uvs;
    std::vector<std::uint32_t> indices;  // three per triangle
    Aabb bounds;

    std::size_t triangleCount() const { return indices.size() / 3; }
    void computeBounds();
};

// The shared, immutable mesh of a primitive shape (not Triangles).
std::shared_ptr<const MeshData> primitiveMesh(MeshShape shape);

// A flat-shaded mesh from a vertex list and triangle indices (three per
// triangle; the front is where (b - a) x (c - a) points). Indices out of range are
// dropped; `error` says what was wrong, if anything.
std::shared_ptr<MeshData> buildTriangleMesh(const std::vector<Vec3>& vertices, const std::vector<int>& triangles,
                                            const std::vector<Vec2>& uvs, std::string* error = nullptr);

std::string_view toString(MeshShape shape);

}  // namespace eng
