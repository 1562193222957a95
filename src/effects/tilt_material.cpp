/*
 * Blinks a renderer between two materials on a one-second clock. NoBateria arms it, update runs it
 * and StopBatera ends it.
 */
#include "effects/tilt_material.h"

#include "engine/render/components.h"
#include "engine/scene/world.h"

void TiltMaterial::describe(eng::TypeBuilder<TiltMaterial>& t) {
    t.field("normal", &TiltMaterial::normal)
        .field("dark", &TiltMaterial::dark)
        .field("sinBateria", &TiltMaterial::sinBateria)
        .field("miMesh", &TiltMaterial::miMesh)
        .op("NoBateria", &TiltMaterial::NoBateria)
        .op("Cambiando", &TiltMaterial::Cambiando)
        .op("StopBatera", &TiltMaterial::StopBatera);
}

void TiltMaterial::show(const eng::Asset<eng::Material>& m) {
    if (miMesh && m) miMesh->setSharedMaterial(m);
}

void TiltMaterial::NoBateria() {
    running_ = true;
    clock_ = 0;
}

void TiltMaterial::StopBatera() {
    running_ = false;
    show(dark);
}

void TiltMaterial::update() {
    if (!running_) return;
    // Exactly zero marks a cycle's start, which is why the reset below assigns 0 instead of
    // subtracting 1. The flag is read only here, so after Cambiando the current cycle still
    // finishes.
    if (clock_ == 0) {
        if (!sinBateria) {  // the cycle begins without a flat battery: done
            running_ = false;
            return;
        }
        show(normal);
    }
    const float before = clock_;
    clock_ += world().time().deltaTime;
    // True only on the frame that crosses the half second, such as 0.4 to 0.6, so the material is
    // set once a cycle.
    if (before < 0.5f && clock_ >= 0.5f) show(dark);
    if (clock_ >= 1.0f) clock_ = 0;
}
