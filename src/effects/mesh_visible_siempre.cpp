/*
 * Swaps an object's mesh between a hint look that is always drawn and its normal look.
 */
#include "effects/mesh_visible_siempre.h"

#include "engine/render/components.h"
#include "engine/scene/game_object.h"

void MeshVisibleSiempre::describe(eng::TypeBuilder<MeshVisibleSiempre>& t) {
    t.field("normal", &MeshVisibleSiempre::normal)
        .field("outlined", &MeshVisibleSiempre::outlined)
        .op("PorPistas", &MeshVisibleSiempre::PorPistas)
        .op("Normal", &MeshVisibleSiempre::Normal);
}

void MeshVisibleSiempre::PorPistas() {
    if (auto* r = gameObject().getComponent<eng::MeshRenderer>()) {
        // An unset material leaves the current one in place, but the visibility flag still
        // changes, here and in Normal.
        if (outlined) r->setSharedMaterial(outlined);
        r->setAlwaysVisible(true);
    }
}

void MeshVisibleSiempre::Normal() {
    if (auto* r = gameObject().getComponent<eng::MeshRenderer>()) {
        if (normal) r->setSharedMaterial(normal);
        r->setAlwaysVisible(false);
    }
}
