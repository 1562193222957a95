/*
 * Breaks and restores a clock by swapping the shared material on both faces and switching the
 * component that turns its hand. The director, the sound and the fades' side of the game are
 * reached through effectslinks.
 */
#include "effects/cambi_mat.h"

#include "effects/effects_links.h"
#include "engine/render/components.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"

void CambiMat::describe(eng::TypeBuilder<CambiMat>& t) {
    t.field("apagado", &CambiMat::apagado)
        .field("encendido", &CambiMat::encendido)
        .field("material1", &CambiMat::material1)
        .field("material2", &CambiMat::material2)
        .field("eVFX", &CambiMat::eVFX)
        .field("giraClock", &CambiMat::giraClock)
        .op("Destruido", &CambiMat::Destruido)
        .op("Recupera", &CambiMat::Recupera);
}

void CambiMat::faces(const eng::Asset<eng::Material>& m) {
    // A face that isn't set is skipped, so a clock with a single face works too.
    for (eng::MeshRenderer* r : {material1.get(), material2.get()})
        if (r) r->setSharedMaterial(m);
}

void CambiMat::Destruido() {
    faces(apagado);
    if (!eVFX.empty()) world().instantiate(eVFX, transform().position(), transform().rotation());
    corvalt::effectslinks::clockBroke(world());
    // Only the component is disabled, not its object, so the hand stays in view at its last angle
    // until Recupera enables it.
    if (RotateLoop* hand = giraClock.get()) hand->setEnabled(false);
    corvalt::effectslinks::cueAt(world(), "explo1", gameObject());
}

void CambiMat::Recupera() {
    if (RotateLoop* hand = giraClock.get()) hand->setEnabled(true);
    faces(encendido);
}
