/*
 * Applies two saved graphics settings to lists of scene objects.
 */
#include "effects/quita_light_beam.h"

#include "effects/effects_links.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"

void QuitaLightBeam::describe(eng::TypeBuilder<QuitaLightBeam>& t) {
    t.field("luces", &QuitaLightBeam::luces)
        .field("polvitos", &QuitaLightBeam::polvitos)
        .field("Particulas", &QuitaLightBeam::Particulas)
        .op("Cambiado", &QuitaLightBeam::Cambiado);
}

void QuitaLightBeam::Cambiado() {
    // Only a saved 1 counts: a 2 turns beams and dust off, while a quality of 2 keeps the
    // particles on.
    const bool beams = corvalt::effectslinks::savedExtraLights(world()) == 1;
    const bool particles = corvalt::effectslinks::savedQuality(world()) != 0;
    for (auto* list : {&luces, &polvitos})
        for (auto& o : *list)
            if (o) o->setActive(beams);
    // Empty references are skipped, as in the lists above.
    for (auto& o : Particulas)
        if (o) o->setActive(particles);
}
