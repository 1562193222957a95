/*
 * Opens and closes a wardrobe from either of its two handles. A handle's actuateDoors finds the
 * MuebleActivar on its cabinet object, asks whether it is open, and calls closeCabinet or
 * openCabinet, which relabels both handles and sets the animator's triggers. The handle then plays
 * its own sound. The open flag isn't touched by those two calls; it changes when setCabinetOpen or
 * setCabinetClosed is called, so it follows the doors rather than the request.
 */
#include "world/wardrobe.h"

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/scene/world.h"

namespace corvalt {

// ---- MuebleActivar --------------------------------------------------------------------------

void MuebleActivar::describe(eng::TypeBuilder<MuebleActivar>& t) {
    t.field("cabinetOpen", &MuebleActivar::cabinetOpen)
        .field("abrir", &MuebleActivar::abrir)
        .field("cerrar", &MuebleActivar::cerrar)
        .op("openCabinet", &MuebleActivar::openCabinet)
        .op("closeCabinet", &MuebleActivar::closeCabinet)
        .op("setCabinetOpen", &MuebleActivar::setCabinetOpen)
        .op("setCabinetClosed", &MuebleActivar::setCabinetClosed);
}

void MuebleActivar::awake() {
    if (eng::GameObject* l = gameObject().child(kLeftHandle)) puertaIzquirda = l->getComponent<InteraccionMueble>();
    if (eng::GameObject* r = gameObject().child(kRightHandle)) puertaDerecha = r->getComponent<InteraccionMueble>();
    // A missing handle is only reported: handlesSay skips the empty reference, and the other
    // handle keeps working.
    if (!puertaIzquirda || !puertaDerecha)
        log().warning("MuebleActivar:: '" + gameObject().name() + "' lacks a handle at " + kLeftHandle + " or " +
                      kRightHandle + ".");
    miAnim = getComponent<eng::Animator>();
}

void MuebleActivar::handlesSay(const std::string& key) {
    if (InteraccionMueble* l = puertaIzquirda.get()) l->setInteractionString(key);
    if (InteraccionMueble* r = puertaDerecha.get()) r->setInteractionString(key);
}

void MuebleActivar::openCabinet() {
    // The handles show the next action, so an opening wardrobe already offers cerrar.
    handlesSay(cerrar);
    if (eng::Animator* a = miAnim.get()) {
        a->setTrigger("OpenCabinet");
        // The opposite trigger is cleared so that a request still pending from an earlier tap
        // can't undo this one.
        a->resetTrigger("CloseCabinet");
        a->setBool("ForceOpenCabinet", false);
    }
}

void MuebleActivar::closeCabinet() {
    handlesSay(abrir);
    if (eng::Animator* a = miAnim.get()) {
        a->setTrigger("CloseCabinet");
        a->resetTrigger("OpenCabinet");
        a->setBool("ForceOpenCabinet", false);
    }
}

// ---- InteraccionMueble ----------------------------------------------------------------------

void InteraccionMueble::describe(eng::TypeBuilder<InteraccionMueble>& t) {
    describeActivar(t);
    t.field("abrirArmario", &InteraccionMueble::abrirArmario)
        .field("cabinetClose", &InteraccionMueble::cabinetClose)
        .field("cabinet", &InteraccionMueble::cabinet)
        .op("actuateDoors", &InteraccionMueble::actuateDoors);
}

void InteraccionMueble::awake() {
    KelInteraccionActivar::awake();
    // A cabinet set in the level stands for the real one: the handle's
    // grandparent (handle -> leaf -> wardrobe).
    if (cabinet) {
        eng::GameObject* leaf = gameObject().parent();
        // A handle with no parent ends up with a null cabinet, and actuateDoors then logs a
        // warning and does nothing.
        cabinet = leaf ? leaf->parent() : nullptr;
    }
}

void InteraccionMueble::actuateDoors() {
    eng::GameObject* c = cabinet.get();
    MuebleActivar* wardrobe = c ? c->getComponent<MuebleActivar>() : nullptr;
    if (!wardrobe) {
        log().warning("InteraccionMueble:: '" + gameObject().name() + "' has no cabinet to open.");
        return;
    }
    eng::AudioSource* source = getComponent<eng::AudioSource>();
    // While the doors are still opening this is false, so another tap asks for opening again
    // instead of turning them back.
    if (wardrobe->isCabinetOpen()) {
        wardrobe->closeCabinet();
        // An empty clip name means this handle is silent for that direction.
        if (source && !cabinetClose.empty()) source->PlayOneShot(cabinetClose);
    } else {
        wardrobe->openCabinet();
        if (source && !abrirArmario.empty()) source->PlayOneShot(abrirArmario);
    }
}

}  // namespace corvalt
