/*
 * Pushes an object along its own facing each physics step, through the velocity of a dynamic body
 * or, failing that, by shifting the transform.
 */
#include "tools/mueve_rata.h"

#include "engine/physics/rigidbody.h"
#include "engine/scene/world.h"

namespace corvalt {

void mueveRata::describe(eng::TypeBuilder<mueveRata>& t) { t.field("speed", &mueveRata::speed); }

void mueveRata::physicsStep() {
    eng::Vec3 ahead = transform().forward();
    ahead.y = 0;
    // With y cleared, a facing straight up or down leaves almost no length, and normalising it
    // would give NaNs.
    if (glm::dot(ahead, ahead) < 1e-8f) return;
    ahead = glm::normalize(ahead) * speed;
    if (auto* body = getComponent<eng::Rigidbody>(); body && !body->kinematic()) {
        body->wakeUp();
        body->setVelocity({ahead.x, body->velocity().y, ahead.z});
        return;
    }
    transform().setPosition(transform().position() + ahead * world().time().deltaTime);
}

// Let go, the rat stops where it is rather than sliding on.
void mueveRata::onDisable() {
    if (auto* body = getComponent<eng::Rigidbody>(); body && !body->kinematic())
        body->setVelocity({0, body->velocity().y, 0});
}

}  // namespace corvalt
