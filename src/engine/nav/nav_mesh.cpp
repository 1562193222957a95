/*
 * Builds a tiled Detour mesh from scene geometry, changes it at run time and answers path queries
 * on it. NavGeometry gathers triangles, surface ids and convex solids; build() fills the link
 * arrays first, then buildTiles() voxelises tile by tile with Recast, stores the floors as layers
 * in a tile cache and makes polygons from them. Adding or removing an obstacle or link only
 * records work and clears upToDate_; update() must then be called until it returns true. Queries
 * move points onto the mesh with nearestPoly() before searching.
 */
#include "engine/nav/nav_mesh.h"

#include <DetourAlloc.h>
#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <DetourTileCache.h>
#include <DetourTileCacheBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace eng {

namespace {

constexpr unsigned char kAreaGround = 0;
// Must not be zero: the default query filter passes only polygons that have at least one flag set.
constexpr unsigned short kFlagWalk = 1;
// Floors stacked in one tile column become separate layers; four is plenty
// for these levels and keeps the tile id bits small.
constexpr int kExpectedLayersPerTile = 4;
// Layers of one tile beyond this number are left out and counted as failed.
constexpr int kMaxLayers = 32;
// A route through more polygons comes back without its end, which findPath() reports as Partial.
constexpr int kMaxPathPolys = 1024;
constexpr int kMaxStraight = 256;
// Limits how many nodes one search may open. A search that runs out gives a partial path towards
// the closest place it reached.
constexpr int kQueryNodes = 4096;
// With 32-bit polygon references, tile and polygon bits share 22 bits.
constexpr int kRefBits = 22;
// Leaves at least 22 - 14 = 8 bits for polygons, that is 256 per tile.
constexpr int kMaxTileBits = 14;

// Detour and Recast take points as three floats in a row, which is how x, y and z lie in a Vec3.
const float* fp(const Vec3& v) { return &v.x; }
float* fp(Vec3& v) { return &v.x; }

// The Debian package ships no compressor for the tile cache; layers are a
// few kilobytes each, so they are kept as they are.
struct PassThroughCompressor final : dtTileCacheCompressor {
    // A plain copy is never longer than its source, so the source's size is enough room.
    int maxCompressedSize(const int bufferSize) override { return bufferSize; }
    dtStatus compress(const unsigned char* buffer, const int bufferSize, unsigned char* compressed,
                      const int maxCompressed, int* compressedSize) override {
        if (bufferSize > maxCompressed) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
        std::memcpy(compressed, buffer, static_cast<std::size_t>(bufferSize));
        *compressedSize = bufferSize;
        return DT_SUCCESS;
    }
    dtStatus decompress(const unsigned char* compressed, const int compressedSize, unsigned char* buffer,
                        const int maxBufferSize, int* bufferSize) override {
        if (compressedSize > maxBufferSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
        std::memcpy(buffer, compressed, static_cast<std::size_t>(compressedSize));
        *bufferSize = compressedSize;
        return DT_SUCCESS;
    }
};

// Scratch memory for tile rebuilds: the tile cache resets it before each
// tile, so one buffer serves every rebuild without heap traffic.
struct LinearAllocator final : dtTileCacheAlloc {
    std::vector<unsigned char> buffer;
    // Offset of the next free byte in `buffer`.
    std::size_t top = 0;
    // The furthest end a request since the last reset reached, or would have reached had it
    // fitted.
    std::size_t highWater = 0;
    // Blocks from the heap for requests that did not fit; they live until the next reset.
    std::vector<void*> spill;

    LinearAllocator() : buffer(512 * 1024) {}
    ~LinearAllocator() override { releaseSpill(); }
    void releaseSpill() {
        for (void* p : spill) dtFree(p);
        spill.clear();
    }
    void reset() override {
        releaseSpill();
        // Growing is possible only here, where no block is in use, because resize may move the
        // buffer. A high water of 600000 bytes over a buffer of 524288 makes it 900000.
        if (highWater > buffer.size()) buffer.resize(highWater + highWater / 2);
        top = 0;
        highWater = 0;
    }
    void* alloc(const std::size_t size) override {
        // Rounds up to a multiple of 16, so offsets in the buffer stay multiples of 16: 20 becomes
        // 32, and 32 stays 32.
        const std::size_t rounded = (size + 15) & ~static_cast<std::size_t>(15);
        highWater = std::max(highWater, top + rounded);
        if (top + rounded <= buffer.size()) {
            void* p = buffer.data() + top;
            top += rounded;
            return p;
        }
        // A request that does not fit comes from the heap and leaves `top` alone, so smaller ones
        // may still fit after it.
        void* p = dtAlloc(size, DT_ALLOC_TEMP);
        if (p) spill.push_back(p);
        return p;
    }
    // Blocks are not returned one by one; reset() takes them back together.
    void free(void* /*ptr*/) override {}
};

int clampi(int v, int lo, int hi) { return std::max(lo, std::min(hi, v)); }

// Planes hold an outward normal and its offset, so d is negative inside. With tolTop 0.4, a point
// 0.1 under the top face gives -0.1 and is outside, while one 0.5 under passes that face. With
// tolBottom 0.5, a floor 0.2 below the bottom face gives 0.2 and still counts as inside.
bool insideSolid(const NavGeometry::Solid& s, const Vec3& p, float tolTop, float tolBottom) {
    for (const Vec4& pl : s.planes) {
        const float d = pl.x * p.x + pl.y * p.y + pl.z * p.z - pl.w;
        // A surface just under an upward face is that face's own top; one
        // at or a little below a downward face is the floor the solid stands
        // on; sides need the point strictly within.
        const float limit = pl.y > 0.7f ? -tolTop : (pl.y < -0.7f ? tolBottom : 0.0f);
        if (d >= limit) return false;
    }
    return true;
}

}  // namespace

// ---- NavGeometry --------------------------------------------------------------------

std::uint8_t NavGeometry::nextSurface(bool canWalk) {
    // Id 0 equals Recast's null area, so such triangles block but are not walked on. Walkable ids
    // repeat after 62: with surfaces_ at 61 the id is 62, at 62 it is 1 again.
    if (!canWalk) return 0;
    // Recast area ids run 1..63; 63 is the tile cache's own "walkable".
    return static_cast<std::uint8_t>(1 + (surfaces_++ % 62));
}

void NavGeometry::addBox(const Mat4& toWorld, const Vec3& center, const Vec3& size, bool canWalk) {
    const Vec3 h = size * 0.5f;
    Vec3 c[8];
    // Bit 0 of the corner number picks the side in x, bit 1 in y, bit 2 in z: corner 5 is +x, -y,
    // +z.
    for (int i = 0; i < 8; ++i) {
        const Vec3 local = center + Vec3((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
        c[i] = Vec3(toWorld * Vec4(local, 1.0f));
    }
    const Vec3 mid = Vec3(toWorld * Vec4(center, 1.0f));
    // Corners of each face in order round its rim: -x, +x, -y, +y, -z, +z. Their turning direction
    // varies and is put right below.
    static const int faces[6][4] = {{0, 2, 6, 4}, {1, 3, 7, 5}, {0, 1, 5, 4},
                                    {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 5, 7, 6}};
    // The vertex list is shared by everything added, so new indices start after what is there.
    const int base = static_cast<int>(verts.size());
    const std::uint8_t id = nextSurface(canWalk);
    for (const Vec3& v : c) verts.push_back(v);
    Solid solid;
    solid.bmin = solid.bmax = c[0];
    for (const Vec3& v : c) {
        solid.bmin = glm::min(solid.bmin, v);
        solid.bmax = glm::max(solid.bmax, v);
    }
    for (const auto& f : faces) {
        // `out` points from the box's middle through the face. Testing against it keeps windings
        // and planes right even when toWorld mirrors the box.
        const Vec3 fc = (c[f[0]] + c[f[1]] + c[f[2]] + c[f[3]]) * 0.25f;
        const Vec3 out = fc - mid;
        for (const auto& t : {std::array<int, 3>{f[0], f[1], f[2]}, std::array<int, 3>{f[0], f[2], f[3]}}) {
            int a = t[0], b = t[1], d = t[2];
            // Recast reads a triangle's normal as (b - a) x (d - a).
            if (glm::dot(glm::cross(c[b] - c[a], c[d] - c[a]), out) < 0) std::swap(b, d);
            tris.insert(tris.end(), {base + a, base + b, base + d});
            surface.push_back(id);
        }
        Vec3 n = glm::cross(c[f[1]] - c[f[0]], c[f[3]] - c[f[0]]);
        const float len = glm::length(n);
        // A face squashed to a line or point has no normal and so gives no plane.
        if (len < 1e-8f) continue;
        n /= len;
        if (glm::dot(n, out) < 0) n = -n;
        solid.planes.emplace_back(n, glm::dot(n, c[f[0]]));
    }
    // A box flat in some direction keeps its triangles as a surface but encloses nothing, so it is
    // no solid. The size tests catch a zero in `size`, the plane count a zero in the scale.
    if (solid.planes.size() == 6 && size.x > 0 && size.y > 0 && size.z > 0) solids.push_back(std::move(solid));
}

// `solid` is only a request: triangles that turn out not to be convex are still added, but as a
// surface without a blocked inside.
void NavGeometry::addTriangles(const std::vector<Vec3>& v, const std::vector<int>& idx, bool canWalk, bool solid) {
    const int base = static_cast<int>(verts.size());
    const int nv = static_cast<int>(v.size());
    const std::uint8_t id = nextSurface(canWalk);
    verts.insert(verts.end(), v.begin(), v.end());
    Solid s;
    Vec3 centroid(0);
    for (const Vec3& p : v) centroid += p;
    if (nv > 0) centroid /= static_cast<float>(nv);
    // Four points are the fewest that can enclose a volume.
    bool convex = solid && nv >= 4;
    float scale = 0;
    if (nv > 0) {
        s.bmin = s.bmax = v[0];
        for (const Vec3& p : v) {
            s.bmin = glm::min(s.bmin, p);
            s.bmax = glm::max(s.bmax, p);
        }
        // Tolerances grow with the shape's diagonal: at a diagonal of 9, a vertex may stand 0.001
        // * 10 = 0.01 in front of a plane.
        scale = glm::length(s.bmax - s.bmin);
    }
    // Indices left over after the last full triple are ignored.
    for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
        int a = idx[i], b = idx[i + 1], d = idx[i + 2];
        // Drops a triangle that points outside `v`; it would otherwise read wrong memory here or
        // index other shapes' vertices later.
        if (a < 0 || b < 0 || d < 0 || a >= nv || b >= nv || d >= nv) continue;
        Vec3 n = glm::cross(v[b] - v[a], v[d] - v[a]);
        const float len = glm::length(n);
        if (convex && len > 1e-10f) {
            n /= len;
            // A convex hull's faces all look away from its centre.
            if (glm::dot(n, v[a] - centroid) < 0) {
                // The swap turns the triangle itself outward as well, because buildTiles() takes
                // its slope from the winding and needs tops to face up.
                std::swap(b, d);
                n = -n;
            }
            const float w = glm::dot(n, v[a]);
            // Triangles on one flat face share a plane, so a box of 12 triangles ends with 6
            // planes.
            bool dup = false;
            for (const Vec4& pl : s.planes)
                if (glm::dot(Vec3(pl), n) > 0.9999f && std::abs(pl.w - w) < 1e-4f * (1 + scale)) dup = true;
            if (!dup) {
                // One vertex in front of a face proves the shape is not convex. From then on no
                // planes are gathered and windings stay as given.
                for (const Vec3& p : v)
                    if (glm::dot(n, p) - w > 1e-3f * (1 + scale)) convex = false;
                s.planes.emplace_back(n, w);
            }
        }
        tris.insert(tris.end(), {base + a, base + b, base + d});
        surface.push_back(id);
    }
    // A closed convex shape has at least four faces.
    if (convex && s.planes.size() >= 4) solids.push_back(std::move(s));
}

// ---- NavMesh ------------------------------------------------------------------------

struct NavMesh::Impl {
    // The tile cache calls this for each layer it turns into polygons, at the first build and at
    // later rebuilds, so it reads the link arrays as they are at that moment.
    struct LinkProcess final : dtTileCacheMeshProcess {
        Impl* impl = nullptr;
        void process(dtNavMeshCreateParams* params, unsigned char* polyAreas, unsigned short* polyFlags) override {
            // Surface ids only shaped the polygons; every walkable one is ground.
            for (int i = 0; i < params->polyCount; ++i) {
                polyAreas[i] = kAreaGround;
                polyFlags[i] = kFlagWalk;
            }
            // Each tile is offered the full list of links; Detour keeps those that start inside
            // the tile. The arrays must stay unchanged during the call, as only pointers are
            // passed.
            const int n = static_cast<int>(impl->conId.size());
            params->offMeshConCount = n;
            params->offMeshConVerts = n ? impl->conVerts.data() : nullptr;
            params->offMeshConRad = n ? impl->conRad.data() : nullptr;
            params->offMeshConDir = n ? impl->conDir.data() : nullptr;
            params->offMeshConAreas = n ? impl->conArea.data() : nullptr;
            params->offMeshConFlags = n ? impl->conFlags.data() : nullptr;
            params->offMeshConUserID = n ? impl->conId.data() : nullptr;
        }
    };

    PassThroughCompressor compressor;
    LinearAllocator allocator;
    LinkProcess process;
    dtTileCache* cache = nullptr;
    dtQueryFilter filter;

    // Parallel arrays with one entry per link, except this one, which has six floats: start, then
    // end.
    std::vector<float> conVerts;
    std::vector<float> conRad;
    std::vector<unsigned char> conDir;
    std::vector<unsigned char> conArea;
    std::vector<unsigned short> conFlags;
    std::vector<unsigned int> conId;

    Impl() { process.impl = this; }
    // The body runs before the members are destroyed, so the cache goes before the allocator,
    // compressor and process it points to.
    ~Impl() { dtFreeTileCache(cache); }
};

NavMesh::NavMesh() : impl_(std::make_unique<Impl>()) {}

NavMesh::~NavMesh() {
    // The query points into the mesh, so it is freed first.
    dtFreeNavMeshQuery(query_);
    dtFreeNavMesh(mesh_);
}

const dtQueryFilter& NavMesh::filter() const { return impl_->filter; }

// Null with `error` filled when the build fails. A mesh may also come with `error` set: then some
// floor layers were left out and the rest is usable.
std::unique_ptr<NavMesh> NavMesh::build(const NavSettings& settings, const NavGeometry& geometry,
                                        std::vector<NavLinkDef> links, std::string& error) {
    if (geometry.empty()) {
        error = "no walkable geometry (no NavStatic in the scene)";
        return nullptr;
    }
    std::unique_ptr<NavMesh> m(new NavMesh());
    m->settings_ = settings;
    m->links_ = std::move(links);
    // Must come before buildTiles(), whose tiles take their links from these arrays.
    m->refreshLinkArrays();
    if (!m->buildTiles(geometry, error)) return nullptr;
    m->dirtyTiles_.clear();
    return m;
}

bool NavMesh::buildTiles(const NavGeometry& g, std::string& error) {
    const NavSettings& s = settings_;
    const float cs = s.cellSize, ch = s.cellHeight;

    // Bounds come from vertices that triangles use, so stray ones do not widen the grid. Reading
    // tris[0] relies on build() having refused empty geometry.
    bmin_ = bmax_ = g.verts[static_cast<std::size_t>(g.tris[0])];
    for (int i : g.tris) {
        bmin_ = glm::min(bmin_, g.verts[static_cast<std::size_t>(i)]);
        bmax_ = glm::max(bmax_, g.verts[static_cast<std::size_t>(i)]);
    }
    // Room above the highest surface for an agent to stand on it.
    bmax_.y += s.agentHeight;

    int gw = 0, gh = 0;
    rcCalcGridSize(fp(bmin_), fp(bmax_), cs, &gw, &gh);
    const int ts = s.tileSize;
    // Rounds up so that a part tile counts: 130 cells with tiles of 64 give (130 + 63) / 64 = 3.
    tilesX_ = (gw + ts - 1) / ts;
    tilesZ_ = (gh + ts - 1) / ts;
    const int tileSlots = tilesX_ * tilesZ_ * kExpectedLayersPerTile;
    // Bits needed to number the tile slots, rounded up to a power of two. 10 by 10 tiles with 4
    // layers are 400 slots, so 512 and 9 bits, which leaves 13 bits or 8192 polygons per tile.
    const int tileBits = static_cast<int>(dtIlog2(dtNextPow2(static_cast<unsigned int>(std::max(tileSlots, 1)))));
    if (tileBits > kMaxTileBits) {
        error = "the level needs " + std::to_string(tilesX_ * tilesZ_) + " tiles of " + std::to_string(ts) +
                " cells; raise navigation.tileSize or navigation.cellSize";
        return false;
    }
    const int polyBits = kRefBits - tileBits;
    const float tileWorld = s.tileWorldSize();

    // The tile cache is set up in world units, the Recast configuration further down in whole
    // cells. Cache and mesh share the origin bmin_, or their tiles would not line up.
    dtTileCacheParams tcp{};
    dtVcopy(tcp.orig, fp(bmin_));
    tcp.cs = cs;
    tcp.ch = ch;
    tcp.width = ts;
    tcp.height = ts;
    tcp.walkableHeight = s.agentHeight;
    tcp.walkableRadius = s.agentRadius;
    tcp.walkableClimb = s.maxClimb;
    tcp.maxSimplificationError = s.edgeMaxError;
    tcp.maxTiles = tileSlots;
    tcp.maxObstacles = s.maxObstacles;
    impl_->cache = dtAllocTileCache();
    if (!impl_->cache ||
        dtStatusFailed(impl_->cache->init(&tcp, &impl_->allocator, &impl_->compressor, &impl_->process))) {
        error = "the tile cache could not be set up";
        return false;
    }

    dtNavMeshParams np{};
    dtVcopy(np.orig, fp(bmin_));
    np.tileWidth = tileWorld;
    np.tileHeight = tileWorld;
    np.maxTiles = 1 << tileBits;
    np.maxPolys = 1 << polyBits;
    mesh_ = dtAllocNavMesh();
    if (!mesh_ || dtStatusFailed(mesh_->init(&np))) {
        error = "the navigation mesh could not be set up";
        return false;
    }
    query_ = dtAllocNavMeshQuery();
    if (!query_ || dtStatusFailed(query_->init(mesh_, kQueryNodes))) {
        error = "the mesh query could not be set up";
        return false;
    }

    rcConfig cfg{};
    cfg.cs = cs;
    cfg.ch = ch;
    cfg.walkableSlopeAngle = s.maxSlope;
    // Height and radius round up and climb rounds down, so the mesh never promises more than the
    // agent can do. With cells 0.2 high, a height of 1.7 is 9 cells and a climb of 0.5 is 2.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.maxClimb / ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cs));
    cfg.maxSimplificationError = s.edgeMaxError;
    cfg.tileSize = ts;
    // Each tile is voxelised with a margin wide enough for the erosion plus 3 cells, so walls just
    // over the edge count and neighbours meet. A radius of 3 cells and a tile of 64 give a border
    // of 6 and a grid of 76.
    cfg.borderSize = cfg.walkableRadius + 3;
    cfg.width = ts + cfg.borderSize * 2;
    cfg.height = ts + cfg.borderSize * 2;
    const float border = static_cast<float>(cfg.borderSize) * cs;

    // Recast wants flat float arrays and one area per triangle.
    std::vector<float> flat;
    flat.reserve(g.verts.size() * 3);
    for (const Vec3& v : g.verts) flat.insert(flat.end(), {v.x, v.y, v.z});
    const int nv = static_cast<int>(g.verts.size());
    const std::size_t ntris = g.triangleCount();
    // A triangle is walkable when its unit normal's y is above this. For 45 degrees it is about
    // 0.707; faces that look down have a negative y and fail.
    const float walkThr = std::cos(s.maxSlope * kDeg2Rad);
    std::vector<unsigned char> areas(ntris, RC_NULL_AREA);
    for (std::size_t t = 0; t < ntris; ++t) {
        // Triangles that may not be walked on keep the null area but are still voxelised, so they
        // block what is beneath or behind them.
        if (!g.surface[t]) continue;
        const Vec3& a = g.verts[static_cast<std::size_t>(g.tris[t * 3])];
        const Vec3& b = g.verts[static_cast<std::size_t>(g.tris[t * 3 + 1])];
        const Vec3& c = g.verts[static_cast<std::size_t>(g.tris[t * 3 + 2])];
        const Vec3 n = glm::cross(b - a, c - a);
        const float len = glm::length(n);
        if (len > 0 && n.y / len > walkThr) areas[t] = g.surface[t];
    }

    // Bin triangles and solids by the tiles (with borders) they reach.
    const std::size_t ntiles = static_cast<std::size_t>(tilesX_ * tilesZ_);
    std::vector<std::vector<int>> triBins(ntiles);
    std::vector<std::vector<int>> solidBins(ntiles);
    // Calls fn for the tiles a box reaches once widened by the border. With tiles of 10 and a
    // border of 1, a triangle from x 9.5 to 9.8 goes to tile 0 and, since 10.8 / 10 rounds down to
    // 1, to tile 1 too.
    auto forTiles = [&](Vec3 lo, Vec3 hi, auto&& fn) {
        const int x0 = clampi(static_cast<int>(std::floor((lo.x - border - bmin_.x) / tileWorld)), 0, tilesX_ - 1);
        const int x1 = clampi(static_cast<int>(std::floor((hi.x + border - bmin_.x) / tileWorld)), 0, tilesX_ - 1);
        const int z0 = clampi(static_cast<int>(std::floor((lo.z - border - bmin_.z) / tileWorld)), 0, tilesZ_ - 1);
        const int z1 = clampi(static_cast<int>(std::floor((hi.z + border - bmin_.z) / tileWorld)), 0, tilesZ_ - 1);
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x) fn(static_cast<std::size_t>(x + z * tilesX_));
    };
    for (std::size_t t = 0; t < ntris; ++t) {
        const Vec3& a = g.verts[static_cast<std::size_t>(g.tris[t * 3])];
        const Vec3& b = g.verts[static_cast<std::size_t>(g.tris[t * 3 + 1])];
        const Vec3& c = g.verts[static_cast<std::size_t>(g.tris[t * 3 + 2])];
        forTiles(glm::min(a, glm::min(b, c)), glm::max(a, glm::max(b, c)),
                 [&](std::size_t i) { triBins[i].push_back(static_cast<int>(t)); });
    }
    for (std::size_t i = 0; i < g.solids.size(); ++i)
        forTiles(g.solids[i].bmin, g.solids[i].bmax,
                 [&](std::size_t k) { solidBins[k].push_back(static_cast<int>(i)); });

    // False turns off Recast's logging and timing.
    rcContext ctx(false);
    std::vector<int> tileTris;
    std::vector<unsigned char> tileAreas;
    int failedLayers = 0;
    // Voxel tops lie on whole cell heights, so a solid's own top may seem to lie a little inside
    // it; two cells of slack keep it walkable.
    const float tolTop = 2.0f * ch + 1e-3f;
    // A floor this far below a solid still counts as covered by it, so no walkable patch remains
    // under a box that hovers slightly.
    const float tolBottom = std::max(s.maxClimb, 2.0f * ch);

    for (int tz = 0; tz < tilesZ_; ++tz) {
        for (int tx = 0; tx < tilesX_; ++tx) {
            const std::size_t bin = static_cast<std::size_t>(tx + tz * tilesX_);
            // A tile without triangles simply gets no layers; that is no failure.
            if (triBins[bin].empty()) continue;
            float tbmin[3], tbmax[3];
            tbmin[0] = bmin_.x + static_cast<float>(tx) * tileWorld - border;
            // The height range is the whole level's, so heights in neighbouring tiles count from
            // the same base.
            tbmin[1] = bmin_.y;
            tbmin[2] = bmin_.z + static_cast<float>(tz) * tileWorld - border;
            tbmax[0] = bmin_.x + static_cast<float>(tx + 1) * tileWorld + border;
            tbmax[1] = bmax_.y;
            tbmax[2] = bmin_.z + static_cast<float>(tz + 1) * tileWorld + border;

            rcHeightfield* hf = rcAllocHeightfield();
            rcCompactHeightfield* chf = nullptr;
            rcHeightfieldLayerSet* lset = nullptr;
            // `ok` carries failure through the stages: later ones are skipped, the frees still
            // run, and the error is reported once at the end of the tile.
            bool ok = hf && rcCreateHeightfield(&ctx, *hf, cfg.width, cfg.height, tbmin, tbmax, cs, ch);
            if (ok) {
                tileTris.clear();
                tileAreas.clear();
                for (int t : triBins[bin]) {
                    const std::size_t k = static_cast<std::size_t>(t);
                    tileTris.insert(tileTris.end(), {g.tris[k * 3], g.tris[k * 3 + 1], g.tris[k * 3 + 2]});
                    tileAreas.push_back(areas[k]);
                }
                ok = rcRasterizeTriangles(&ctx, flat.data(), nv, tileTris.data(), tileAreas.data(),
                                          static_cast<int>(tileAreas.size()), *hf, cfg.walkableClimb);
            }
            if (ok) {
                // This filter can make a low step walkable, so it runs before the two that take
                // walkable spans away.
                rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *hf);
                rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf);
                rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *hf);
                // Solids come after the filters, as the first filter could turn a blocked span
                // back into a walkable one.
                for (int si : solidBins[bin]) {
                    const NavGeometry::Solid& sol = g.solids[static_cast<std::size_t>(si)];
                    // Only the cells under the solid's bounds are visited. Clamping may add edge
                    // cells of the grid, where insideSolid() still decides.
                    const int x0 = clampi(static_cast<int>(std::floor((sol.bmin.x - tbmin[0]) / cs)), 0, hf->width - 1);
                    const int x1 = clampi(static_cast<int>(std::floor((sol.bmax.x - tbmin[0]) / cs)), 0, hf->width - 1);
                    const int z0 = clampi(static_cast<int>(std::floor((sol.bmin.z - tbmin[2]) / cs)), 0, hf->height - 1);
                    const int z1 = clampi(static_cast<int>(std::floor((sol.bmax.z - tbmin[2]) / cs)), 0, hf->height - 1);
                    for (int z = z0; z <= z1; ++z)
                        for (int x = x0; x <= x1; ++x)
                            for (rcSpan* sp = hf->spans[x + z * hf->width]; sp; sp = sp->next) {
                                if (sp->area == RC_NULL_AREA) continue;
                                // The point tested is the cell's centre at the top of the span:
                                // smax 10 with cells 0.2 high is 2 above the tile's base.
                                const Vec3 p(tbmin[0] + (static_cast<float>(x) + 0.5f) * cs,
                                             tbmin[1] + static_cast<float>(sp->smax) * ch,
                                             tbmin[2] + (static_cast<float>(z) + 0.5f) * cs);
                                if (insideSolid(sol, p, tolTop, tolBottom)) sp->area = RC_NULL_AREA;
                            }
                }
                chf = rcAllocCompactHeightfield();
                ok = chf && rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf, *chf);
            }
            rcFreeHeightField(hf);
            // Pulls the walkable area back from walls by the agent's radius, so paths can treat
            // the agent as a point.
            if (ok) ok = rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf);
            if (ok) {
                lset = rcAllocHeightfieldLayerSet();
                // Splits floors that lie above each other into flat layers and takes the border
                // off again.
                ok = lset && rcBuildHeightfieldLayers(&ctx, *chf, cfg.borderSize, cfg.walkableHeight, *lset);
            }
            rcFreeCompactHeightfield(chf);
            if (ok) {
                for (int i = 0; i < std::min(lset->nlayers, kMaxLayers); ++i) {
                    const rcHeightfieldLayer& layer = lset->layers[i];
                    dtTileCacheLayerHeader header{};
                    header.magic = DT_TILECACHE_MAGIC;
                    header.version = DT_TILECACHE_VERSION;
                    header.tx = tx;
                    // Detour calls the second tile axis y; here it is the world's z.
                    header.ty = tz;
                    header.tlayer = i;
                    dtVcopy(header.bmin, layer.bmin);
                    dtVcopy(header.bmax, layer.bmax);
                    // The header keeps these in single bytes, so a layer can be at most 255 cells
                    // wide or deep.
                    header.width = static_cast<unsigned char>(layer.width);
                    header.height = static_cast<unsigned char>(layer.height);
                    header.minx = static_cast<unsigned char>(layer.minx);
                    header.maxx = static_cast<unsigned char>(layer.maxx);
                    header.miny = static_cast<unsigned char>(layer.miny);
                    header.maxy = static_cast<unsigned char>(layer.maxy);
                    header.hmin = static_cast<unsigned short>(layer.hmin);
                    header.hmax = static_cast<unsigned short>(layer.hmax);
                    unsigned char* data = nullptr;
                    int dataSize = 0;
                    if (dtStatusFailed(dtBuildTileCacheLayer(&impl_->compressor, &header, layer.heights, layer.areas,
                                                             layer.cons, &data, &dataSize))) {
                        ++failedLayers;
                        continue;
                    }
                    // With this flag the cache owns `data` once the layer is added. If adding
                    // fails it is still ours, hence the dtFree below.
                    if (dtStatusFailed(impl_->cache->addTile(data, dataSize, DT_COMPRESSEDTILE_FREE_DATA, nullptr))) {
                        dtFree(data);
                        ++failedLayers;
                    }
                }
                if (lset->nlayers > kMaxLayers) failedLayers += lset->nlayers - kMaxLayers;
            }
            rcFreeHeightfieldLayerSet(lset);
            // A failed stage ends the whole build, unlike a layer that does not fit, which is only
            // counted.
            if (!ok) {
                error = "tile " + std::to_string(tx) + "," + std::to_string(tz) + " could not be voxelised";
                return false;
            }
        }
    }
    // Turns the stored layers into mesh polygons, running LinkProcess for each of them.
    for (int tz = 0; tz < tilesZ_; ++tz)
        for (int tx = 0; tx < tilesX_; ++tx) impl_->cache->buildNavMeshTilesAt(tx, tz, mesh_);
    if (failedLayers > 0)
        error = std::to_string(failedLayers) + " floor layers did not fit the tile cache and were left out";
    return true;
}

int NavMesh::tileCount() const {
    int n = 0;
    // The const pointer is needed: getTile is public only in its const form, and a non-const
    // pointer would pick the private one.
    const dtNavMesh* m = mesh_;
    for (int i = 0; i < m->getMaxTiles(); ++i)
        if (const dtMeshTile* t = m->getTile(i); t && t->header) ++n;
    return n;
}

// Each link stored in a tile counts as one polygon here too.
int NavMesh::polyCount() const {
    int n = 0;
    const dtNavMesh* m = mesh_;
    for (int i = 0; i < m->getMaxTiles(); ++i)
        if (const dtMeshTile* t = m->getTile(i); t && t->header) n += t->header->polyCount;
    return n;
}

// ---- obstacles ----------------------------------------------------------------------

std::uint32_t NavMesh::addBoxObstacle(const Vec3& center, const Vec3& halfExtents, float yawRadians) {
    dtObstacleRef ref = 0;
    // A return of 0 means the cache took no obstacle. Otherwise the request only waits in the
    // cache, and the hole appears through later update() calls.
    if (dtStatusFailed(impl_->cache->addBoxObstacle(fp(center), fp(halfExtents), yawRadians, &ref))) return 0;
    upToDate_ = false;
    return ref;
}

// The position is the middle of the base, unlike the box, which is placed by its centre.
std::uint32_t NavMesh::addCylinderObstacle(const Vec3& bottomCenter, float radius, float height) {
    dtObstacleRef ref = 0;
    if (dtStatusFailed(impl_->cache->addObstacle(fp(bottomCenter), radius, height, &ref))) return 0;
    upToDate_ = false;
    return ref;
}

bool NavMesh::removeObstacle(std::uint32_t ref) {
    if (!ref) return true;
    const dtStatus st = impl_->cache->removeObstacle(ref);
    // False only when the cache's request queue is full, so the caller can try again after an
    // update(). Other failures count as done.
    if (dtStatusFailed(st)) return !dtStatusDetail(st, DT_BUFFER_TOO_SMALL);
    upToDate_ = false;
    return true;
}

bool NavMesh::update(int maxTiles) {
    // A budget of 0 or less still does one step, so repeated calls make progress. With 3 dirty
    // tiles and a budget of 4, three link rebuilds are followed by one cache step.
    int budget = std::max(1, maxTiles);
    while (!dirtyTiles_.empty() && budget > 0) {
        const auto [tx, tz] = dirtyTiles_.back();
        dirtyTiles_.pop_back();
        impl_->cache->buildNavMeshTilesAt(tx, tz, mesh_);
        --budget;
    }
    bool done = true;
    for (int i = 0; i < budget; ++i) {
        done = false;
        // Each call rebuilds at most one tile and sets `done` when no obstacle work is left. The
        // time step is 0 because the cache does not use it.
        impl_->cache->update(0, mesh_, &done);
        if (done) break;
    }
    upToDate_ = done && dirtyTiles_.empty();
    return upToDate_;
}

// ---- links --------------------------------------------------------------------------

void NavMesh::refreshLinkArrays() {
    Impl& im = *impl_;
    im.conVerts.clear();
    im.conRad.clear();
    im.conDir.clear();
    im.conArea.clear();
    im.conFlags.clear();
    im.conId.clear();
    for (const NavLinkDef& l : links_) {
        im.conVerts.insert(im.conVerts.end(), {l.start.x, l.start.y, l.start.z, l.end.x, l.end.y, l.end.z});
        im.conRad.push_back(l.radius);
        im.conDir.push_back(l.bidirectional ? DT_OFFMESH_CON_BIDIR : 0);
        im.conArea.push_back(kAreaGround);
        // Links carry the same flag as ground, so the filter lets paths cross them.
        im.conFlags.push_back(kFlagWalk);
        im.conId.push_back(l.id);
    }
}

// Only the tile of the start needs a rebuild, because Detour stores a link there. With tiles of
// 10, a start 25 from the origin in x lies in column 2.
void NavMesh::markLinkTiles(const std::vector<NavLinkDef>& links) {
    const float tw = settings_.tileWorldSize();
    for (const NavLinkDef& l : links) {
        const int tx = static_cast<int>(std::floor((l.start.x - bmin_.x) / tw));
        const int tz = static_cast<int>(std::floor((l.start.z - bmin_.z) / tw));
        // A link that starts outside the grid belongs to no tile.
        if (tx < 0 || tz < 0 || tx >= tilesX_ || tz >= tilesZ_) continue;
        const std::pair<int, int> key{tx, tz};
        // Old and new links often share a tile; listing it once saves a second rebuild.
        if (std::find(dirtyTiles_.begin(), dirtyTiles_.end(), key) == dirtyTiles_.end()) dirtyTiles_.push_back(key);
    }
}

void NavMesh::setLinks(std::vector<NavLinkDef> links) {
    // Marks the tiles of the old links before they are replaced and those of the new ones after:
    // the first must lose their links, the second gain them.
    markLinkTiles(links_);
    links_ = std::move(links);
    refreshLinkArrays();
    markLinkTiles(links_);
    if (!dirtyTiles_.empty()) upToDate_ = false;
}

// ---- queries ------------------------------------------------------------------------

Vec3 NavMesh::placementExtents() const {
    // Half extents: twice the agent radius sideways but at least 1, and the agent's height up and
    // down. A radius of 0.3 gives 1, one of 0.8 gives 1.6.
    const float h = std::max(1.0f, 2.0f * settings_.agentRadius);
    return {h, settings_.agentHeight, h};
}

// Returns 0 when the search fails or nothing lies in the box; `nearest` then keeps its value.
std::uint32_t NavMesh::nearestPoly(const Vec3& p, const Vec3& halfExtents, Vec3* nearest) const {
    dtPolyRef ref = 0;
    Vec3 out = p;
    if (dtStatusFailed(query_->findNearestPoly(fp(p), fp(halfExtents), &impl_->filter, &ref, fp(out)))) return 0;
    if (ref && nearest) *nearest = out;
    return ref;
}

std::optional<Vec3> NavMesh::nearestPoint(const Vec3& p, float maxDistance) const {
    // Written as a negation so that NaN is refused along with negative distances.
    if (!(maxDistance >= 0)) return std::nullopt;
    const Vec3 ext(maxDistance, maxDistance, maxDistance);
    Vec3 out;
    if (!nearestPoly(p, ext, &out)) return std::nullopt;
    // The search box reaches further at its corners than maxDistance. With a distance of 1, a
    // point off by 0.9 on each axis is inside the box but about 1.56 away, so it is refused here.
    if (glm::length(out - p) > maxDistance + 1e-4f) return std::nullopt;
    return out;
}

// Pulls a corridor of polygons tight into the corners where the path turns, start and end
// included. `polys` must be connected and in walking order.
std::vector<Vec3> NavMesh::straightPath(const Vec3& from, const Vec3& to, const std::uint32_t* polys,
                                        int count) const {
    std::vector<Vec3> out;
    if (count <= 0) return out;
    float pts[kMaxStraight * 3];
    unsigned char flags[kMaxStraight];
    dtPolyRef refs[kMaxStraight];
    int n = 0;
    if (dtStatusFailed(query_->findStraightPath(fp(from), fp(to), polys, count, pts, flags, refs, &n, kMaxStraight, 0)))
        return out;
    out.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) out.emplace_back(pts[i * 3], pts[i * 3 + 1], pts[i * 3 + 2]);
    return out;
}

NavPath NavMesh::findPath(const Vec3& from, const Vec3& to) const {
    NavPath path;
    const Vec3 ext = placementExtents();
    Vec3 s, e;
    const dtPolyRef sref = nearestPoly(from, ext, &s);
    const dtPolyRef eref = nearestPoly(to, ext, &e);
    // If either end is too far from the mesh, the result is a default NavPath without corners.
    if (!sref || !eref) return path;
    dtPolyRef polys[kMaxPathPolys];
    int n = 0;
    const dtStatus st = query_->findPath(sref, eref, fp(s), fp(e), &impl_->filter, polys, &n, kMaxPathPolys);
    if (dtStatusFailed(st) || n == 0) return path;
    Vec3 end = e;
    const bool reached = polys[n - 1] == eref;
    // When the goal cannot be reached, the path ends at the point of the last polygon that is
    // closest to it.
    if (!reached) query_->closestPointOnPoly(polys[n - 1], fp(e), fp(end), nullptr);
    path.status = reached && !dtStatusDetail(st, DT_PARTIAL_RESULT) ? NavPathStatus::Complete : NavPathStatus::Partial;
    path.corners = straightPath(s, end, polys, n);
    for (std::size_t i = 1; i < path.corners.size(); ++i) {
        // `length` ignores height and `length3d` does not: from (0, 0, 0) to (3, 4, 0) they grow
        // by 3 and 5.
        path.length += horizontalDistance(path.corners[i - 1], path.corners[i]);
        path.length3d += glm::length(path.corners[i] - path.corners[i - 1]);
    }
    return path;
}

// Appends three points per triangle without indices, in world space, after whatever `out` already
// holds.
void NavMesh::appendTriangles(std::vector<Vec3>& out) const {
    const dtNavMesh* m = mesh_;
    for (int i = 0; i < m->getMaxTiles(); ++i) {
        const dtMeshTile* tile = m->getTile(i);
        if (!tile || !tile->header) continue;
        for (int p = 0; p < tile->header->polyCount; ++p) {
            const dtPoly& poly = tile->polys[p];
            // A link is stored as a polygon of two points and has no surface to draw.
            if (poly.getType() == DT_POLYTYPE_OFFMESH_CONNECTION) continue;
            const dtPolyDetail& pd = tile->detailMeshes[p];
            for (int j = 0; j < pd.triCount; ++j) {
                // Each detail triangle takes four bytes: three vertex numbers, then edge flags.
                const unsigned char* t = &tile->detailTris[(pd.triBase + static_cast<unsigned int>(j)) * 4];
                for (int k = 0; k < 3; ++k) {
                    // Numbers below vertCount are the polygon's own corners; higher ones count
                    // into the extra detail vertices. In a polygon of 5 corners, number 6 is extra
                    // vertex 1 after vertBase.
                    const float* v = t[k] < poly.vertCount
                                         ? &tile->verts[poly.verts[t[k]] * 3]
                                         : &tile->detailVerts[(pd.vertBase + t[k] - poly.vertCount) * 3];
                    out.emplace_back(v[0], v[1], v[2]);
                }
            }
        }
    }
}

}  // namespace eng
