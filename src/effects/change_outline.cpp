/*
 * Shows whether an item is in hand by swapping its mesh's shared material.
 */
#include "effects/change_outline.h"

#include "engine/core/log.h"
#include "engine/render/components.h"
#include "engine/scene/world.h"

void ChangeOutline::describe(eng::TypeBuilder<ChangeOutline>& t) {
    t.field("miMesh", &ChangeOutline::miMesh)
        .field("matNormal", &ChangeOutline::matNormal)
        .field("matOutline", &ChangeOutline::matOutline)
        .op("inHandItem", &ChangeOutline::inHandItem);
}

void ChangeOutline::inHandItem(bool enmano) {
    world().log().info("cambiando outlien");
    if (!miMesh) return;
    const eng::Asset<eng::Material>& m = enmano ? matNormal : matOutline;
    // An unset material leaves the mesh with what it wears, so an item can go without one of the
    // two looks.
    if (m) miMesh->setSharedMaterial(m);
}
