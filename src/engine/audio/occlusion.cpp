/*
 * Decides whether something solid lies between listener and sound by casting a ray through the
 * physics world and passing over the hits that do not count. Without a physics world nothing is
 * blocked.
 */
#include "engine/audio/occlusion.h"

#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"

namespace eng {

bool soundBlocked(World& world, const Vec3& listener, const Vec3& source, const GameObject* owner) {
    PhysicsWorld* physics = world.system<PhysicsWorld>();
    if (!physics) return false;
    const Vec3 d = source - listener;
    const float dist = glm::length(d);
    // Also keeps the division by dist below away from zero and the shortened ray at least 0.2
    // long.
    if (dist < 0.3f) return false;
    const Transform* ownerRoot = nullptr;
    // Climbs to the topmost transform; without an owner it stays null and matches no hit.
    for (const Transform* t = owner ? &owner->transform() : nullptr; t; t = t->parent()) ownerRoot = t;
    // The last few centimetres are the source's own surface.
    for (const RaycastHit& hit :
         physics->raycastAll(Ray{listener, d / dist}, dist - 0.1f, kDefaultRaycastLayers, QueryTriggers::Ignore)) {
        // Kinematic bodies and colliders without a body still block.
        if (const Rigidbody* rb = hit.rigidbody(); rb && !rb->kinematic()) continue;
        Transform& root = hit.transform().root();
        // Roots are compared, so a hit on any part of either hierarchy is passed over.
        if (&root == ownerRoot || root.gameObject().compareTag("Player")) continue;
        return true;
    }
    return false;
}

AudioCues::OcclusionProbe physicsOcclusion(World& world) {
    return [&world](const Vec3& listener, const Vec3& source, const GameObject* owner) {
        return soundBlocked(world, listener, source, owner);
    };
}

}  // namespace eng
