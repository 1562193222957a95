/*
 * Makes the physics enums, components and level section known to a type registry, and leaves it an
 * installer that gives a world its physics system.
 */
#include "engine/modules.h"

#include "engine/level/registry.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/world.h"

namespace eng {

void registerPhysicsTypes(TypeRegistry& registry) {
    // None is a real choice here: it is MeshCollider's default and makes it use its own triangle
    // list.
    registry.addEnum<PrimitiveMesh>({{"None", PrimitiveMesh::None},
                                     {"Box", PrimitiveMesh::Box},
                                     {"Sphere", PrimitiveMesh::Sphere},
                                     {"Capsule", PrimitiveMesh::Capsule},
                                     {"Cylinder", PrimitiveMesh::Cylinder},
                                     {"Plane", PrimitiveMesh::Plane},
                                     {"Quad", PrimitiveMesh::Quad}});
    // The enumerators are 0, 1 and 2, the same axis numbers capsuleTriangles takes.
    registry.addEnum<CapsuleDirection>(
        {{"X", CapsuleDirection::X}, {"Y", CapsuleDirection::Y}, {"Z", CapsuleDirection::Z}});
    // The base first: the shapes inherit its fields.
    registry.add<Collider>("Collider");
    registry.add<BoxCollider>("BoxCollider");
    registry.add<SphereCollider>("SphereCollider");
    registry.add<CapsuleCollider>("CapsuleCollider");
    registry.add<MeshCollider>("MeshCollider");
    registry.add<CharacterController>("CharacterController");
    registry.add<Rigidbody>("Rigidbody");
    PhysicsWorld::registerSection(registry);
    // No PhysicsWorld is created here; one is added to whichever world the lambda is called with.
    // It captures nothing, so it can outlive this call.
    registry.addSystemInstaller([](World& world) { world.addSystem<PhysicsWorld>(world); });
}

}  // namespace eng
