/*
 * Each call on a body goes through slot_, the record it shares with PhysicsWorld. With a Bullet
 * body behind the slot the call works on that body; without one it falls back to the cached
 * velocities or the object's transform. Forces first pass readyForForces(), which may sync the
 * physics world so that a body just switched to dynamic takes them at once. Kinematic moves are
 * only left in the slot.
 */
#include "engine/physics/rigidbody.h"

#include <cmath>

#include "engine/level/registry.h"
#include "engine/physics/physics_internal.h"
#include "engine/scene/world.h"

namespace eng {

void Rigidbody::describe(TypeBuilder<Rigidbody>& t) {
    t.field("mass", &Rigidbody::mass)
        .field("drag", &Rigidbody::drag)
        .field("angularDrag", &Rigidbody::angularDrag)
        .field("useGravity", &Rigidbody::useGravity)
        .field("kinematic", &Rigidbody::isKinematic)
        .field("isKinematic", &Rigidbody::isKinematic)  // the same, under the name code uses
        .field("freezeRotation", &Rigidbody::freezeRotation)
        .field("friction", &Rigidbody::friction)
        .field("bounciness", &Rigidbody::bounciness)
        .op("SetKinematic", &Rigidbody::setKinematic)
        .op("SetUseGravity", &Rigidbody::setUseGravity)
        .op("WakeUp", &Rigidbody::wakeUp)
        .op("Sleep", &Rigidbody::sleep);
}

PhysicsWorld* Rigidbody::physics() const { return world().system<PhysicsWorld>(); }

// Nothing in this class assigns slot_; only the befriended PhysicsWorld can, so without that
// system the fallbacks stay in use.
void Rigidbody::onEnable() {
    if (PhysicsWorld* p = physics()) p->addBody(*this);
}

void Rigidbody::onDisable() {
    if (PhysicsWorld* p = physics()) p->removeBody(*this);
}

namespace {
// Null both without a slot and with a slot whose Bullet body is not built yet, so callers need a
// single test.
btRigidBody* bodyOf(const BodySlot* s) { return s ? s->body.get() : nullptr; }
}  // namespace

Vec3 Rigidbody::velocity() const {
    const btRigidBody* b = bodyOf(slot_);
    return b ? toVec(b->getLinearVelocity()) : velocity_;
}

// The cache is written in every case; Bullet gets the value only for a dynamic body.
// activate(true) is needed because setting a velocity does not wake a sleeping body.
void Rigidbody::setVelocity(const Vec3& v) {
    velocity_ = v;
    if (btRigidBody* b = bodyOf(slot_); b && !isKinematic) {
        b->setLinearVelocity(toBt(v));
        b->activate(true);
    }
}

Vec3 Rigidbody::angularVelocity() const {
    const btRigidBody* b = bodyOf(slot_);
    return b ? toVec(b->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::setAngularVelocity(const Vec3& w) {
    angularVelocity_ = w;
    if (btRigidBody* b = bodyOf(slot_); b && !isKinematic) {
        b->setAngularVelocity(toBt(w));
        b->activate(true);
    }
}

Vec3 Rigidbody::position() const {
    const btRigidBody* b = bodyOf(slot_);
    // A body can exist without being in the world; the object's transform is then used instead of
    // Bullet's.
    return b && slot_->inWorld ? toVec(b->getWorldTransform().getOrigin()) : transform().position();
}

Quat Rigidbody::rotation() const {
    const btRigidBody* b = bodyOf(slot_);
    return b && slot_->inWorld ? toQuat(b->getWorldTransform().getRotation()) : transform().rotation();
}

bool Rigidbody::isSleeping() const {
    const btRigidBody* b = bodyOf(slot_);
    return b && b->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::wakeUp() {
    if (btRigidBody* b = bodyOf(slot_); b && !isKinematic) b->activate(true);
}

void Rigidbody::sleep() {
    if (btRigidBody* b = bodyOf(slot_); b && !isKinematic) {
        b->setLinearVelocity(btVector3(0, 0, 0));
        b->setAngularVelocity(btVector3(0, 0, 0));
        b->setActivationState(ISLAND_SLEEPING);
    }
}

bool Rigidbody::readyForForces() {
    // isKinematic is the state asked for, slot_->kinematic the one the slot last took over. After
    // setKinematic(false) they differ until a sync, so both are tested.
    if (!slot_ || isKinematic) return false;
    // Just made dynamic (a throw), or not built yet: catch up first.
    if (!slot_->body || slot_->kinematic || !slot_->inWorld)
        if (PhysicsWorld* p = physics()) p->syncTransforms();
    // Tested afresh, since the sync may have been impossible or may have left the body out of the
    // world.
    return slot_ && slot_->body && !slot_->kinematic && slot_->inWorld;
}

void Rigidbody::applyForce(const Vec3& force, const Vec3* worldPoint, ForceMode mode) {
    if (!readyForForces()) return;
    btRigidBody* b = bodyOf(slot_);
    const btVector3 f = toBt(force);
    // Bullet wants the offset from the centre of mass in world axes: centre (0, 1, 0) and point
    // (0, 2, 0) give (0, 1, 0). A zero offset causes no spin.
    const btVector3 rel = worldPoint ? toBt(*worldPoint) - b->getCenterOfMassPosition() : btVector3(0, 0, 0);
    // Taken from Bullet rather than from the mass field, which may have changed since the last
    // sync.
    const float m = b->getInvMass() > 0 ? 1.0f / b->getInvMass() : 0.0f;
    switch (mode) {
        case ForceMode::Force: b->applyForce(f, rel); break;
        // Bullet divides by the mass, so multiplying first cancels it: an acceleration of 3 on
        // mass 2 is applied as a force of 6.
        case ForceMode::Acceleration: b->applyForce(f * m, rel); break;
        case ForceMode::Impulse: b->applyImpulse(f, rel); break;
        case ForceMode::VelocityChange: b->applyImpulse(f * m, rel); break;
    }
    b->activate(true);
}

void Rigidbody::addForce(const Vec3& force, ForceMode mode) { applyForce(force, nullptr, mode); }

void Rigidbody::addForceAtPosition(const Vec3& force, const Vec3& worldPoint, ForceMode mode) {
    applyForce(force, &worldPoint, mode);
}

void Rigidbody::addTorque(const Vec3& torque, ForceMode mode) {
    if (!readyForForces()) return;
    btRigidBody* b = bodyOf(slot_);
    const btVector3 t = toBt(torque);
    switch (mode) {
        case ForceMode::Force: b->applyTorque(t); break;
        case ForceMode::Acceleration: b->applyTorque(b->getInvInertiaTensorWorld().inverse() * t); break;
        case ForceMode::Impulse: b->applyTorqueImpulse(t); break;
        // Set directly, so no inertia is involved; the angular factor still holds back locked
        // axes.
        case ForceMode::VelocityChange: b->setAngularVelocity(b->getAngularVelocity() + t * b->getAngularFactor()); break;
    }
    b->activate(true);
}

void Rigidbody::addExplosionForce(float power, const Vec3& center, float radius, float upwardsModifier,
                                  ForceMode mode) {
    if (!readyForForces()) return;
    // The nearest point of the body's shape takes the push.
    Vec3 nearest = position();
    float best = kInfinity;
    for (const ColliderSlot* s : slot_->children) {
        const Vec3 p = s->collider->closestPoint(center);
        const float d = glm::length(p - center);
        if (d < best) {
            best = d;
            nearest = p;
        }
    }
    // No collider gave a point, so the distance to the body's position counts.
    if (best == kInfinity) best = glm::length(nearest - center);
    if (radius > 0 && best > radius) return;
    // With radius 4 and the nearest point 1 away, 0.75 of the power is left.
    const float falloff = radius > 0 ? 1.0f - best / radius : 1.0f;
    // Only the direction uses the lowered centre. For centre (0, 1, 0), modifier 2 and point (2,
    // 1, 0) it is (2, 2, 0), 45 degrees upwards.
    const Vec3 from = center - Vec3(0, upwardsModifier, 0);
    Vec3 dir = nearest - from;
    // Normalising a zero-length vector would give NaN, so the body's position and then straight up
    // stand in.
    if (glm::length(dir) < 1e-6f) dir = position() - from;
    if (glm::length(dir) < 1e-6f) dir = Vec3(0, 1, 0);
    applyForce(glm::normalize(dir) * (power * falloff), &nearest, mode);
}

// With a slot the target waits there, and a second call before it is applied replaces the first.
void Rigidbody::movePosition(const Vec3& p) {
    if (slot_)
        slot_->movePosition = p;
    else
        transform().setPosition(p);
}

void Rigidbody::moveRotation(const Quat& q) {
    if (slot_)
        slot_->moveRotation = q;
    else
        transform().setRotation(q);
}

}  // namespace eng
