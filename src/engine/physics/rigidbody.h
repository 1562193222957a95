#pragma once
// Rigidbody: puts its object under the physics simulation. Its shape is the
// solid colliders of its object and of descendants without a body of their
// own. A dynamic body moves its object after every physics step; a
// kinematic one follows its object (moved by code, or by movePosition and
// moveRotation, which also give it a velocity to push others with).
//
// Fields may be changed at any time; the physics world picks the changes up
// at its next step.

#include "engine/core/math.h"
#include "engine/physics/collision.h"
#include "engine/scene/component.h"

namespace eng {

struct BodySlot;
class PhysicsWorld;
template <class T>
class TypeBuilder;

class Rigidbody : public Component {
public:
    static void describe(TypeBuilder<Rigidbody>& t);

    // ---- scene-set fields ----------------------------------------------------------
    float mass = 1.0f;
    float drag = 0.0f;          // linear damping, per second
    float angularDrag = 0.05f;  // angular damping, per second
    bool useGravity = true;
    bool isKinematic = false;
    bool freezeRotation = false;
    float friction = 0.6f;
    float bounciness = 0.0f;

    // ---- state ---------------------------------------------------------------------------
    Vec3 velocity() const;
    void setVelocity(const Vec3& v);
    Vec3 angularVelocity() const;  // radians per second
    void setAngularVelocity(const Vec3& w);
    void setKinematic(bool on) { isKinematic = on; }
    bool kinematic() const { return isKinematic; }
    void setUseGravity(bool on) { useGravity = on; }
    // Where the simulation has the body (the object's pose between steps).
    Vec3 position() const;
    Quat rotation() const;
    bool isSleeping() const;
    void wakeUp();
    void sleep();

    // ---- forces (ignored by kinematic bodies) -----------------------------------------
    void addForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    void addForceAtPosition(const Vec3& force, const Vec3& worldPoint, ForceMode mode = ForceMode::Force);
    void addTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
    // A blast at `center`: the push points from the centre (lowered by
    // `upwardsModifier` for its direction, which lifts things) to the
    // nearest point of the body's colliders and falls off linearly from
    // `power` at the centre to 0 at `radius` (radius 0: no fall-off, no
    // limit). Bodies beyond the radius are not touched.
    void addExplosionForce(float power, const Vec3& center, float radius, float upwardsModifier = 0.0f,
                           ForceMode mode = ForceMode::Force);

    // ---- kinematic moves, applied at the next physics step ------------------------------
    void movePosition(const Vec3& position);
    void moveRotation(const Quat& rotation);

    // ---- hooks ---------------------------------------------------------------------------------
    void onEnable() override;
    void onDisable() override;

    BodySlot* slot() const { return slot_; }

private:
    friend class PhysicsWorld;
    PhysicsWorld* physics() const;
    void applyForce(const Vec3& force, const Vec3* worldPoint, ForceMode mode);
    bool readyForForces();

    BodySlot* slot_ = nullptr;
    // Kept while the body is not in the world, handed over when it joins.
    Vec3 velocity_{0, 0, 0};
    Vec3 angularVelocity_{0, 0, 0};
};

}  // namespace eng
