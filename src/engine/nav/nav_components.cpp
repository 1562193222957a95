/*
 * Connects scene components to the navigation mesh. NavStatic writes its geometry into a
 * NavGeometry when asked; links and obstacles register with the world's Navigation system while
 * enabled and keep a pointer to it only for that time. A null nav_ therefore means disabled or no
 * navigation in this world, and the calls that need the system then do nothing or return false.
 */
#include "engine/nav/nav_components.h"

#include "engine/core/log.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/navigation.h"
#include "engine/physics/collider.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"

namespace eng {

// ---- NavStatic ----------------------------------------------------------------------

void NavStatic::describe(TypeBuilder<NavStatic>& t) {
    t.field("size", &NavStatic::size)
        .field("center", &NavStatic::center)
        .field("walkable", &NavStatic::walkable)
        .field("useCollider", &NavStatic::useCollider);
}

// Adds one surface per usable collider, or a single box when `useCollider` is off or finds
// nothing.
void NavStatic::appendGeometry(NavGeometry& geometry) const {
    if (useCollider) {
        bool any = false;
        for (const Collider* c : gameObject().getComponents<Collider>()) {
            // What is skipped here does not count as found, so an object with only a trigger falls
            // back to its box.
            if (!c->isActiveAndEnabled() || c->isTrigger || c->kind() == ColliderKind::Controller) continue;
            std::vector<Vec3> v;
            std::vector<int> idx;
            c->appendTriangles(v, idx);
            // Boxes, spheres and capsules are closed; a mesh is when convex
            // (a plane or an open triangle list is a surface only).
            bool solid = c->kind() != ColliderKind::Mesh;
            if (const auto* m = dynamic_cast<const MeshCollider*>(c))
                solid = m->convex || m->mesh == PrimitiveMesh::Box || m->mesh == PrimitiveMesh::Sphere ||
                        m->mesh == PrimitiveMesh::Capsule || m->mesh == PrimitiveMesh::Cylinder;
            // A solid also blocks the space inside it, which makes sense only for a closed shape;
            // the others add their triangles alone.
            geometry.addTriangles(v, idx, walkable, solid);
            any = true;
        }
        if (any) return;
        log().warning("NavStatic:: " + gameObject().path() + " takes its collider's triangles but has no solid collider; "
                      "its box is used");
    }
    geometry.addBox(transform().localToWorld(), center, size, walkable);
}

// ---- NavLink ------------------------------------------------------------------------

void NavLink::describe(TypeBuilder<NavLink>& t) {
    t.field("target", &NavLink::target)
        .field("start", &NavLink::start)
        .field("end", &NavLink::end)
        .field("bidirectional", &NavLink::bidirectional)
        .field("radius", &NavLink::radius)
        .op("Refresh", &NavLink::Refresh);
}

void NavLink::onEnable() {
    nav_ = world().system<Navigation>();
    if (nav_) nav_->registerLink(*this);
}

void NavLink::onDisable() {
    if (nav_) nav_->unregisterLink(*this);
    nav_ = nullptr;
}

Vec3 NavLink::worldStart() const { return transform().transformPoint(start); }

// The target's own position is the end, without the `end` offset. When the target is unset or
// gone, the local point `end` takes over, so the link still has two ends.
Vec3 NavLink::worldEnd() const {
    if (GameObject* t = target.get()) return t->transform().position();
    return transform().transformPoint(end);
}

// A disabled link has no nav_, so this does nothing; its ends are read when it is enabled again.
void NavLink::Refresh() {
    if (nav_) nav_->linksChanged();
}

// ---- NavObstacle --------------------------------------------------------------------

void NavObstacle::describe(TypeBuilder<NavObstacle>& t) {
    t.field("shape", &NavObstacle::shape)
        .field("size", &NavObstacle::size)
        .field("center", &NavObstacle::center)
        .field("carving", &NavObstacle::carving)
        .field("carveOnlyStationary", &NavObstacle::carveOnlyStationary)
        .field("moveThreshold", &NavObstacle::moveThreshold)
        .field("timeToStationary", &NavObstacle::timeToStationary)
        .op("SetCarving", &NavObstacle::SetCarving);
}

void NavObstacle::onEnable() {
    nav_ = world().system<Navigation>();
    if (nav_) nav_->registerObstacle(*this);
}

void NavObstacle::onDisable() {
    if (nav_) nav_->unregisterObstacle(*this);
    nav_ = nullptr;
}

// False while disabled, because onDisable clears nav_.
bool NavObstacle::isCarved() const { return nav_ && nav_->obstacleCarved(*this); }

}  // namespace eng
