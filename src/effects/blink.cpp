/*
 * Pulses an overlay with two deadlines, one for fading in and one for fading out, both measured on
 * the clock that MiStart resets.
 */
#include "effects/blink.h"

#include "effects/effects_links.h"
#include "engine/scene/world.h"
#include "ui/ui_effects.h"  // the type of the scene-set field, for the loader

void Blink::describe(eng::TypeBuilder<Blink>& t) {
    t.field("efecto", &Blink::efecto).op("MiStart", &Blink::MiStart).op("UpCanceldate", &Blink::UpCanceldate);
}

void Blink::MiStart() {
    running_ = true;
    clock_ = 0;
    nextUp_ = 1.0f;
    nextDown_ = 1.2f;
}

void Blink::UpCanceldate() {
    running_ = false;
    corvalt::effectslinks::fade(efecto.get(), 0.4f, 0.0f, 0.2f);
}

void Blink::update() {
    if (!running_) return;
    clock_ += world().time().deltaTime;
    // The deadline advances from itself and not from the clock, so a late frame doesn't shift the
    // rhythm: in at 1, 3, 5 s.
    if (clock_ >= nextUp_) {
        nextUp_ += 2.0f;
        corvalt::effectslinks::fade(efecto.get(), 0.0f, 0.4f, 0.2f);
    }
    if (clock_ >= nextDown_) {
        nextDown_ += 2.0f;
        corvalt::effectslinks::fade(efecto.get(), 0.4f, 0.0f, 0.2f);
    }
}
