/*
 * Makes the triangle meshes that get drawn, and their bounding boxes. The fixed shapes are
 * assembled through Builder, which keeps the vertex arrays in step and turns each triangle
 * outward; round ones come from lathe(), with disc() for flat caps. make() adds the bounds, and
 * primitiveMesh() keeps the results for the process and shares them. buildTriangleMesh() goes its
 * own way: it takes a caller's lists, keeps their winding and reports bad input as text.
 */
#include "engine/render/mesh.h"

#include <array>
#include <cmath>
#include <limits>
#include <string>

namespace eng {

// Expects an affine matrix, as w is ignored. A quarter turn about y takes extents (1, 2, 3) to (3,
// 2, 1). At other angles the box grows to hold the turned one: half extents of 0.5 turned by 45
// degrees become 0.71 on the two axes involved.
Aabb Aabb::transformed(const Mat4& m) const {
    // Arvo's method: the new extents are the absolute matrix times the old.
    const Vec3 c = Vec3(m * Vec4(center(), 1.0f));
    const Vec3 e = extents();
    Vec3 ne{0, 0, 0};
    for (int col = 0; col < 3; ++col)
        for (int row = 0; row < 3; ++row) ne[row] += std::abs(m[col][row]) * e[col];
    return {c - ne, c + ne};
}

void Aabb::encapsulate(const Vec3& p) {
    min = glm::min(min, p);
    max = glm::max(max, p);
}

// Has to run again whenever positions change. The box starts at the first point, so it encloses
// nothing but the mesh's own vertices.
void MeshData::computeBounds() {
    if (positions.empty()) {
        bounds = {};
        return;
    }
    bounds = {positions.front(), positions.front()};
    for (const Vec3& p : positions) bounds.encapsulate(p);
}

namespace {

struct Builder {
    MeshData m;
    // The three arrays must stay the same length, since one index addresses all of them.
    std::uint32_t vertex(const Vec3& p, const Vec3& n, const Vec2& uv) {
        m.positions.push_back(p);
        m.normals.push_back(n);
        m.uvs.push_back(uv);
        return static_cast<std::uint32_t>(m.positions.size() - 1);
    }
    // Adds the triangle wound so that its outward normal agrees with the
    // normals of its vertices, whatever order the generator produced.
    void triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        const Vec3& pa = m.positions[a];
        const Vec3 face = glm::cross(m.positions[b] - pa, m.positions[c] - pa);
        const Vec3 wanted = m.normals[a] + m.normals[b] + m.normals[c];
        // Swapping two corners reverses the winding. The first triangle of makePlane() has the
        // cross product (0, -100, 0) against normals that point up, so it is stored as a, c, b.
        if (glm::dot(face, wanted) < 0) std::swap(b, c);
        m.indices.insert(m.indices.end(), {a, b, c});
    }
    // The corners must go round the edge in order, either way; the split runs from a to c.
    void quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
        triangle(a, b, c);
        triangle(a, c, d);
    }
};

// Each face has four vertices of its own, 24 in all, because a shared corner could carry only one
// normal and the edges would look rounded. u and v span the face, and c is its centre half a unit
// out.
MeshData makeBox() {
    Builder b;
    struct Face {
        Vec3 n, u, v;
    };
    const std::array<Face, 6> faces{{
        {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},
        {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
        {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},
        {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
    }};
    for (const Face& f : faces) {
        const Vec3 c = f.n * 0.5f;
        const auto v0 = b.vertex(c - f.u * 0.5f - f.v * 0.5f, f.n, {0, 0});
        const auto v1 = b.vertex(c + f.u * 0.5f - f.v * 0.5f, f.n, {1, 0});
        const auto v2 = b.vertex(c + f.u * 0.5f + f.v * 0.5f, f.n, {1, 1});
        const auto v3 = b.vertex(c - f.u * 0.5f + f.v * 0.5f, f.n, {0, 1});
        b.quad(v0, v1, v2, v3);
    }
    // m is a member of a local, so a plain return would copy it.
    return std::move(b.m);
}

// A surface of revolution about y: `profile` gives (radius, height, normal
// angle) rings from bottom to top.
struct Ring {
    float radius;
    float y;
    Vec2 normal;  // (radial, vertical)
    float v;
};

// Sweeps each ring round y and joins it to the next, so the rings must run in order along the
// profile. It appends to what the builder already holds. Each ring has segments + 1 vertices: the
// first and last coincide but have u 0 and 1, without which the texture would run backwards across
// the seam.
void lathe(Builder& b, const std::vector<Ring>& rings, int segments) {
    const std::uint32_t first = static_cast<std::uint32_t>(b.m.positions.size());
    for (const Ring& r : rings) {
        for (int s = 0; s <= segments; ++s) {
            const float u = static_cast<float>(s) / static_cast<float>(segments);
            const float a = u * 2.0f * kPi;
            const Vec3 radial{std::sin(a), 0, std::cos(a)};
            Vec3 n = radial * r.normal.x + Vec3(0, r.normal.y, 0);
            if (glm::length(n) > 1e-6f) n = glm::normalize(n);
            b.vertex(radial * r.radius + Vec3(0, r.y, 0), n, {u, r.v});
        }
    }
    const std::uint32_t stride = static_cast<std::uint32_t>(segments + 1);
    for (std::uint32_t ring = 0; ring + 1 < rings.size(); ++ring) {
        for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
            // Vertex s of a ring sits at first + ring * stride + s, so c is the vertex above a on
            // the next ring.
            const std::uint32_t a = first + ring * stride + s;
            const std::uint32_t c = a + stride;
            // Degenerate triangles at the poles are skipped.
            if (rings[ring].radius > 1e-6f) b.triangle(a, a + 1, c + 1);
            if (rings[ring + 1].radius > 1e-6f) b.triangle(a, c + 1, c);
        }
    }
}

// ny is 1 or -1 and decides which way the disc faces, since triangle() winds by the normal. The
// rim has vertices of its own, apart from those of the side wall, so that the edge stays sharp.
// The uvs map the disc to the circle inside the unit square.
void disc(Builder& b, float y, float radius, float ny, int segments) {
    const auto centre = b.vertex({0, y, 0}, {0, ny, 0}, {0.5f, 0.5f});
    std::vector<std::uint32_t> rim;
    for (int s = 0; s <= segments; ++s) {
        const float a = static_cast<float>(s) / static_cast<float>(segments) * 2.0f * kPi;
        rim.push_back(b.vertex({std::sin(a) * radius, y, std::cos(a) * radius}, {0, ny, 0},
                               {0.5f + 0.5f * std::sin(a), 0.5f + 0.5f * std::cos(a)}));
    }
    for (int s = 0; s < segments; ++s) b.triangle(centre, rim[static_cast<std::size_t>(s)], rim[static_cast<std::size_t>(s) + 1]);
}

constexpr int kSegments = 24;

MeshData makeSphere() {
    Builder b;
    std::vector<Ring> rings;
    const int stacks = 16;
    for (int i = 0; i <= stacks; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(stacks);
        // Goes from the south pole to the north: at i = 8 phi is 0, which gives the equator,
        // radius 0.5 at y = 0.
        const float phi = -kPi / 2 + t * kPi;
        rings.push_back({0.5f * std::cos(phi), 0.5f * std::sin(phi), {std::cos(phi), std::sin(phi)}, t});
    }
    lathe(b, rings, kSegments);
    return std::move(b.m);
}

// Stands 2 high with radius 0.5. Nothing builds the straight wall separately: the last ring of the
// lower half (y = -0.5) and the first of the upper (y = 0.5) have the same radius and normal, and
// lathe() joins them. v follows the height, so the wall takes 0.25 to 0.75.
MeshData makeCapsule() {
    Builder b;
    std::vector<Ring> rings;
    const int half = 8;
    const float r = 0.5f;
    for (int i = 0; i <= half; ++i) {  // bottom hemisphere, centred at y = -0.5
        const float phi = -kPi / 2 + static_cast<float>(i) / static_cast<float>(half) * (kPi / 2);
        const float y = -0.5f + r * std::sin(phi);
        rings.push_back({r * std::cos(phi), y, {std::cos(phi), std::sin(phi)}, (y + 1.0f) / 2.0f});
    }
    for (int i = 0; i <= half; ++i) {  // top hemisphere, centred at y = 0.5
        const float phi = static_cast<float>(i) / static_cast<float>(half) * (kPi / 2);
        const float y = 0.5f + r * std::sin(phi);
        rings.push_back({r * std::cos(phi), y, {std::cos(phi), std::sin(phi)}, (y + 1.0f) / 2.0f});
    }
    lathe(b, rings, kSegments);
    return std::move(b.m);
}

// Also 2 high with radius 0.5. Both side rings have a level normal, and the caps supply the
// vertical ones.
MeshData makeCylinder() {
    Builder b;
    lathe(b, {{0.5f, -1.0f, {1, 0}, 0.0f}, {0.5f, 1.0f, {1, 0}, 1.0f}}, kSegments);
    disc(b, 1.0f, 0.5f, 1.0f, kSegments);
    disc(b, -1.0f, 0.5f, -1.0f, kSegments);
    return std::move(b.m);
}

// A 10 by 10 square in the xz plane, seen from above; the texture spans it once.
MeshData makePlane() {
    Builder b;
    const Vec3 n{0, 1, 0};
    b.quad(b.vertex({-5, 0, -5}, n, {0, 0}), b.vertex({5, 0, -5}, n, {1, 0}), b.vertex({5, 0, 5}, n, {1, 1}),
           b.vertex({-5, 0, 5}, n, {0, 1}));
    return std::move(b.m);
}

// A unit square that faces -z, with u growing along +x.
MeshData makeQuad() {
    Builder b;
    const Vec3 n{0, 0, -1};
    b.quad(b.vertex({-0.5f, -0.5f, 0}, n, {0, 0}), b.vertex({0.5f, -0.5f, 0}, n, {1, 0}),
           b.vertex({0.5f, 0.5f, 0}, n, {1, 1}), b.vertex({-0.5f, 0.5f, 0}, n, {0, 1}));
    return std::move(b.m);
}

// Triangles has no fixed geometry, so it gives null; those meshes come from buildTriangleMesh().
std::shared_ptr<const MeshData> make(MeshShape shape) {
    MeshData m;
    switch (shape) {
        case MeshShape::Box: m = makeBox(); break;
        case MeshShape::Sphere: m = makeSphere(); break;
        case MeshShape::Capsule: m = makeCapsule(); break;
        case MeshShape::Cylinder: m = makeCylinder(); break;
        case MeshShape::Plane: m = makePlane(); break;
        case MeshShape::Quad: m = makeQuad(); break;
        case MeshShape::Triangles: return nullptr;
    }
    m.computeBounds();
    return std::make_shared<const MeshData>(std::move(m));
}

}  // namespace

std::shared_ptr<const MeshData> primitiveMesh(MeshShape shape) {
    // Built once per process; the meshes never change.
    static const std::array<std::shared_ptr<const MeshData>, 6> meshes{
        make(MeshShape::Box),      make(MeshShape::Sphere), make(MeshShape::Capsule),
        make(MeshShape::Cylinder), make(MeshShape::Plane),  make(MeshShape::Quad)};
    // The enum value is the index, so the array must list the shapes in the enum's order. A value
    // beyond the array gives null.
    const auto i = static_cast<std::size_t>(shape);
    return i < meshes.size() ? meshes[i] : nullptr;
}

// Always returns a mesh, empty if no triangle is usable. Only the first problem found is kept, and
// error is set to an empty string when there is none.
std::shared_ptr<MeshData> buildTriangleMesh(const std::vector<Vec3>& vertices, const std::vector<int>& triangles,
                                            const std::vector<Vec2>& uvs, std::string* error) {
    auto m = std::make_shared<MeshData>();
    std::string problem;
    if (triangles.size() % 3 != 0)
        problem = "the triangle list holds " + std::to_string(triangles.size()) +
                  " indices, not a multiple of three; the last ones are ignored";
    if (!uvs.empty() && uvs.size() != vertices.size() && problem.empty())
        problem = "there are " + std::to_string(uvs.size()) + " uvs for " + std::to_string(vertices.size()) +
                  " vertices; the uvs are ignored";
    const bool useUvs = uvs.size() == vertices.size();
    // Seven indices give triangles at 0 and 3; the seventh is left out.
    for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
        const int ia = triangles[t], ib = triangles[t + 1], ic = triangles[t + 2];
        const int n = static_cast<int>(vertices.size());
        if (ia < 0 || ib < 0 || ic < 0 || ia >= n || ib >= n || ic >= n) {
            if (problem.empty())
                problem = "triangle " + std::to_string(t / 3) + " names a vertex outside 0.." + std::to_string(n - 1);
            // A bad triangle is dropped and the rest are still built.
            continue;
        }
        const Vec3 a = vertices[static_cast<std::size_t>(ia)];
        const Vec3 b = vertices[static_cast<std::size_t>(ib)];
        const Vec3 c = vertices[static_cast<std::size_t>(ic)];
        // The caller's order decides the front: (0,0,0), (0,0,1), (1,0,0) gives a normal straight
        // up.
        Vec3 normal = glm::cross(b - a, c - a);
        // A triangle without area has no direction, and normalising it would divide by zero, so it
        // gets the up vector.
        normal = glm::length(normal) > 1e-12f ? glm::normalize(normal) : Vec3(0, 1, 0);
        // Each triangle gets three fresh vertices, even where the input shares them, which gives
        // flat shading. Without usable uvs the texture is projected from above, by x and z.
        for (int k : {ia, ib, ic}) {
            const auto idx = static_cast<std::size_t>(k);
            m->positions.push_back(vertices[idx]);
            m->normals.push_back(normal);
            m->uvs.push_back(useUvs ? uvs[idx] : Vec2(vertices[idx].x, vertices[idx].z));
            m->indices.push_back(static_cast<std::uint32_t>(m->positions.size() - 1));
        }
    }
    m->computeBounds();
    if (error) *error = problem;
    return m;
}

std::string_view toString(MeshShape shape) {
    switch (shape) {
        case MeshShape::Box: return "Box";
        case MeshShape::Sphere: return "Sphere";
        case MeshShape::Capsule: return "Capsule";
        case MeshShape::Cylinder: return "Cylinder";
        case MeshShape::Plane: return "Plane";
        case MeshShape::Quad: return "Quad";
        case MeshShape::Triangles: return "Triangles";
    }
    // Reached only by a value outside the enum.
    return "?";
}

}  // namespace eng
