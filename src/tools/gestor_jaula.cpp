/*
 * Straightens the cage whenever it touches its spot, and on the first contact fixes it there and
 * asks for the rat video. Enter and stay events share onSpot, with iniciado separating the first
 * contact from later ones.
 */
#include "tools/gestor_jaula.h"

#include "engine/core/trace.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/world.h"
#include "tools/tools_links.h"

namespace corvalt {

void GestorJaula::describe(eng::TypeBuilder<GestorJaula>& t) { t.field("iniciado", &GestorJaula::iniciado); }

void GestorJaula::onTriggerEnter(eng::Collider& other) { onSpot(other); }

void GestorJaula::onTriggerStay(eng::Collider& other) { onSpot(other); }

void GestorJaula::onSpot(eng::Collider& other) {
    if (!other.gameObject().compareTag("SitioJaula")) return;
    const eng::Vec3 e = eng::toEuler(transform().rotation());
    // Comes before the iniciado test, so later contacts straighten the cage too; only the z angle
    // is kept.
    transform().setRotation(eng::fromEuler({-90.0f, 90.0f, e.z}));
    if (iniciado) return;
    iniciado = true;
    if (auto* box = getComponent<eng::BoxCollider>()) box->setEnabled(false);
    if (auto* body = getComponent<eng::Rigidbody>()) body->setKinematic(true);
    eng::trace(world().services(), "tools", gameObject().name() + " set on its spot");
    toolslinks::ratVideo();
}

}  // namespace corvalt
