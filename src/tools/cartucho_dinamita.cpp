/*
 * Turns a stick's landing into one blast: AvisaPosicion calls Explota, which places the template's
 * copy and schedules gone to switch the stick off.
 */
#include "tools/cartucho_dinamita.h"

#include "engine/core/log.h"
#include "engine/core/trace.h"
#include "engine/scene/world.h"

namespace corvalt {

void CartuchoDinamita::describe(eng::TypeBuilder<CartuchoDinamita>& t) {
    t.field("blast", &CartuchoDinamita::blast);
    t.op("Explota", &CartuchoDinamita::Explota);
}

void CartuchoDinamita::AvisaPosicion() { Explota(); }

void CartuchoDinamita::Explota() {
    if (usado) return;
    // Set before the template check, so a stick without a blast logs its error once and ignores
    // later landings.
    usado = true;
    if (!blast) {
        log().error("CartuchoDinamita:: '" + gameObject().name() + "' has no blast template; it does not go off");
        return;
    }
    eng::trace(world().services(), "tools", gameObject().name() + " goes off");
    world().instantiate(blast.name, transform().position(), eng::identityQuat());
    // Out of the physics step that reported the landing before the stick
    // leaves the world.
    invoke(&CartuchoDinamita::gone, 0.0);
}

void CartuchoDinamita::gone() { gameObject().setActive(false); }

}  // namespace corvalt
