#pragma once
// CharacterController: an upright capsule that moves only when told to, by
// collide-and-slide over the physics world's sweeps. It climbs steps up to
// `stepOffset`, walks slopes up to `slopeLimit`, slides along walls, and
// reports every contact of a move to onControllerHit on its object's
// components while the move runs. It pushes nothing: a game controller
// pushes bodies from its contact callback.
//
// It is a collider like the others: rays find it, trigger volumes see it
// enter and leave, dynamic bodies bounce off it. It rides what it stands on:
// when its ground moves (a kinematic lift), it is carried along at the next
// move or physics step; a controller parented to a moving object rides with
// its parent instead.

#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics_world.h"

class btConvexShape;

namespace eng {

class CharacterController : public Collider {
public:
    static void describe(TypeBuilder<CharacterController>& t);

    // ---- scene-set fields (may change every frame) -----------------------------------
    float height = 2.0f;          // end to end, hemispheres included
    float radius = 0.5f;
    float slopeLimit = 45.0f;     // degrees: steeper surfaces are walls
    float stepOffset = 0.3f;      // highest step climbed without a jump
    float skinWidth = 0.02f;      // gap kept to surfaces
    float minMoveDistance = 0.0f; // shorter moves are ignored

    // ---- moving ------------------------------------------------------------------------------
    // Moves by `motion` (world metres); returns the CollisionFlags of the move.
    int move(const Vec3& motion);
    // Places the controller at `position` (its object's world position) with
    // no sweep; forgets its ground and velocity.
    void teleport(const Vec3& position);

    // ---- state of the last move -----------------------------------------------------------
    bool isGrounded() const { return (flags_ & kCollisionBelow) != 0; }
    int collisionFlags() const { return flags_; }
    // Distance actually moved in the last move over the step time.
    Vec3 velocity() const { return velocity_; }
    // What the controller stands on, if anything.
    Collider* ground() const { return ground_.get(); }
    Vec3 groundNormal() const { return groundNormal_; }

    // World-space ends of the capsule's inner segment and its radius.
    Vec3 bottomSphere() const;
    Vec3 topSphere() const;
    float worldRadius() const;
    float worldHeight() const;

    // ---- collider --------------------------------------------------------------------------------
    ColliderKind kind() const override { return ColliderKind::Controller; }
    void localTriangles(const Vec3& scale, std::vector<Vec3>& vertices, std::vector<int>& indices) const override;
    ShapeKey shapeKey(const Vec3& scale) const override;
    btCollisionShape* createShape(const Vec3& scale) const override;
    bool containsLocal(const Vec3& p, const Vec3& scale) const override;
    void onEnable() override;

private:
    friend class PhysicsWorld;
    struct Pass;
    Pass run(PhysicsWorld::Impl& impl, const btConvexShape& shape, const Vec3& begin, const Vec3& motion,
             bool useStep);
    void carryByGround();
    void recordGround();

    int flags_ = kCollisionNone;
    Vec3 velocity_{0, 0, 0};
    Vec3 groundNormal_{0, 1, 0};
    Ref<Collider> ground_;
    Mat4 groundPose_{1.0f};
    Vec3 carriedPosition_{0, 0, 0};
    bool warnedBadMove_ = false;
};

}  // namespace eng
