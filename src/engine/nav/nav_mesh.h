#pragma once
// NavMesh: the walkable mesh of one scene, tiled through Detour's tile cache
// so that a carving obstacle rebuilds only the tiles it touches, with its
// off-mesh links and the queries tools and agents use. Recast and Detour
// stay inside nav_mesh.cpp; callers see GLM vectors.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/nav/nav_settings.h"

class dtNavMesh;
class dtNavMeshQuery;
class dtQueryFilter;

namespace eng {

// World-space triangles for the mesh, gathered from the scene's NavStatic
// components before a build.
struct NavGeometry {
    // A closed convex solid (a box, say). Recast voxelises surfaces only, so
    // the floor enclosed by a solid would come out as a walkable island;
    // the build clears every surface found strictly inside a solid.
    struct Solid {
        std::vector<Vec4> planes;  // outward normal xyz, offset w: inside when n.p < w
        Vec3 bmin{0}, bmax{0};
    };

    std::vector<Vec3> verts;
    std::vector<int> tris;                 // three indices per triangle
    // Per triangle: 0 blocks but is never walked on; otherwise the id of the
    // piece it belongs to. The tile cache builds no height detail, so a
    // polygon's inside is as high as its edges: giving each piece its own id
    // splits polygons where one piece meets another (a step on a floor), and
    // their edges carry both heights.
    std::vector<std::uint8_t> surface;
    std::vector<Solid> solids;

    // An oriented box given in an object's space (`toWorld`), as a closed
    // solid.
    void addBox(const Mat4& toWorld, const Vec3& center, const Vec3& size, bool canWalk);
    // Triangles in world space; `solid` treats them as one closed solid when
    // they form a convex hull (a collider's box, capsule or sphere).
    void addTriangles(const std::vector<Vec3>& v, const std::vector<int>& idx, bool canWalk, bool solid);
    std::size_t triangleCount() const { return tris.size() / 3; }
    bool empty() const { return tris.empty(); }

private:
    std::uint8_t nextSurface(bool canWalk);
    int surfaces_ = 0;
};

// One off-mesh link as the mesh sees it: two world points and a direction.
struct NavLinkDef {
    Vec3 start{0};
    Vec3 end{0};
    float radius = 0;          // how far from an end the mesh may be
    bool bidirectional = true;
    std::uint32_t id = 0;      // the owner's instance id
};

enum class NavPathStatus { Complete, Partial, Invalid };

struct NavPath {
    NavPathStatus status = NavPathStatus::Invalid;
    std::vector<Vec3> corners;  // from the start point to the (reachable) end
    float length = 0;           // along the corners, horizontal (x and z)
    float length3d = 0;
};

class NavMesh {
public:
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    // Null with `error` filled when there is nothing to build on or the
    // level does not fit the tile layout.
    static std::unique_ptr<NavMesh> build(const NavSettings& settings, const NavGeometry& geometry,
                                          std::vector<NavLinkDef> links, std::string& error);

    const NavSettings& settings() const { return settings_; }
    int tileCount() const;
    int polyCount() const;
    Vec3 boundsMin() const { return bmin_; }
    Vec3 boundsMax() const { return bmax_; }

    // ---- obstacles: applied by update() ----
    // 0 when the request queue or the pool is full (try again next frame).
    std::uint32_t addBoxObstacle(const Vec3& center, const Vec3& halfExtents, float yawRadians);
    std::uint32_t addCylinderObstacle(const Vec3& bottomCenter, float radius, float height);
    // False when the request queue is full (try again next frame).
    bool removeObstacle(std::uint32_t ref);
    // Rebuilds at most `maxTiles` tiles that obstacles or links changed;
    // true once nothing is left to do.
    bool update(int maxTiles);
    bool upToDate() const { return upToDate_; }

    // ---- links ----
    const std::vector<NavLinkDef>& links() const { return links_; }
    // Replaces the links; the tiles under the old and new start points are
    // rebuilt by the following update() calls.
    void setLinks(std::vector<NavLinkDef> links);

    // ---- queries ----
    // The closest point of the mesh to `p` within `maxDistance` (3D).
    std::optional<Vec3> nearestPoint(const Vec3& p, float maxDistance) const;
    // The closest polygon in a box of `halfExtents` around `p`, 0 if none.
    std::uint32_t nearestPoly(const Vec3& p, const Vec3& halfExtents, Vec3* nearest) const;
    NavPath findPath(const Vec3& from, const Vec3& to) const;
    // The corners of a poly corridor from `from` to `to`.
    std::vector<Vec3> straightPath(const Vec3& from, const Vec3& to, const std::uint32_t* polys, int count) const;
    // Every polygon as triangles (for the debug overlay).
    void appendTriangles(std::vector<Vec3>& out) const;
    // How far the placement searches look around an agent, a warp or a
    // destination.
    Vec3 placementExtents() const;

    dtNavMesh* detourMesh() const { return mesh_; }
    dtNavMeshQuery* detourQuery() const { return query_; }
    const dtQueryFilter& filter() const;

private:
    NavMesh();
    struct Impl;
    bool buildTiles(const NavGeometry& geometry, std::string& error);
    void refreshLinkArrays();
    void markLinkTiles(const std::vector<NavLinkDef>& links);

    NavSettings settings_;
    Vec3 bmin_{0}, bmax_{0};
    int tilesX_ = 0, tilesZ_ = 0;
    std::unique_ptr<Impl> impl_;
    dtNavMesh* mesh_ = nullptr;
    dtNavMeshQuery* query_ = nullptr;
    std::vector<NavLinkDef> links_;
    std::vector<std::pair<int, int>> dirtyTiles_;
    bool upToDate_ = true;
};

}  // namespace eng
