#pragma once
// The scene side of the navigation mesh: what is walked on (NavStatic), the
// jumps and drops between pieces of it (NavLink) and the things that cut
// holes in it at run time (NavObstacle).

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/level/registry.h"
#include "engine/scene/component.h"

namespace eng {

class Navigation;
struct NavGeometry;

// Marks an object's geometry for the mesh built when the scene loads: a box
// of `size` about `center` in the object's space (scale and rotation
// included), or, with `useCollider`, the triangles of the object's enabled
// solid colliders (triggers are skipped). Boxes and closed colliders are
// solid: nothing inside them is walkable. `walkable` off keeps the geometry
// blocking but never walked on (a table top, a shelf).
class NavStatic : public Component {
public:
    static void describe(TypeBuilder<NavStatic>& t);

    Vec3 size{1, 1, 1};
    Vec3 center{0, 0, 0};
    bool walkable = true;
    bool useCollider = false;

    void appendGeometry(NavGeometry& geometry) const;
};

// An off-mesh link from this object's position (plus `start`, in its space)
// to the `target` object, or, without one, to the point `end` in this
// object's space. Agents cross it both ways unless `bidirectional` is off.
// The ends are read when the mesh is built and whenever the link is enabled
// or disabled.
class NavLink : public Component {
public:
    static void describe(TypeBuilder<NavLink>& t);
    void onEnable() override;
    void onDisable() override;

    Ref<GameObject> target;
    Vec3 start{0, 0, 0};
    Vec3 end{0, 0, 1};
    bool bidirectional = true;
    float radius = 0;  // how far an end may be from the mesh; 0: twice the agent radius

    Vec3 worldStart() const;
    Vec3 worldEnd() const;
    // Re-reads the ends (after the target moved for good).
    void Refresh();

private:
    friend class Navigation;
    Navigation* nav_ = nullptr;
};

enum class NavObstacleShape { Box, Cylinder };

// A run-time obstacle. With `carving` on (and the component enabled) it cuts
// its footprint, grown by the agent radius, out of the mesh within a few
// frames, and paths go round it; off, or disabled, the hole closes again.
// A box turns with the object's yaw only; a cylinder is `size.x` across and
// `size.y` tall. An obstacle that moves more than `moveThreshold` is
// re-carved where it stops (after `timeToStationary` seconds still with
// `carveOnlyStationary`, at once without).
// Without carving an obstacle does nothing: crowd steering avoids other
// agents, not arbitrary shapes.
class NavObstacle : public Component {
public:
    static void describe(TypeBuilder<NavObstacle>& t);
    void onEnable() override;
    void onDisable() override;

    NavObstacleShape shape = NavObstacleShape::Box;
    Vec3 size{1, 1, 1};
    Vec3 center{0, 0, 0};
    bool carving = false;
    bool carveOnlyStationary = true;
    float moveThreshold = 0.1f;
    float timeToStationary = 0.5f;

    // True once the mesh has the hole (for tests and tools).
    bool isCarved() const;
    void SetCarving(bool on) { carving = on; }

private:
    friend class Navigation;
    Navigation* nav_ = nullptr;
};

}  // namespace eng
