#include "effects/quita_light_beam.h"

#include "engine/core/services.h"
#include "engine/prefs/preferences.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "game/saved_keys.h"

void QuitaLightBeam::describe(eng::TypeBuilder<QuitaLightBeam>& t) {
    t.field("luces", &QuitaLightBeam::luces)
        .field("polvitos", &QuitaLightBeam::polvitos)
        .field("Particulas", &QuitaLightBeam::Particulas)
        .op("Cambiado", &QuitaLightBeam::Cambiado);
}

void QuitaLightBeam::Cambiado() {
    const eng::Preferences* prefs = world().services().prefs;
    const bool beams = prefs && prefs->getInt(corvalt::keys::fxluces.name, 0) == 1;
    const bool particles = prefs && prefs->getInt(corvalt::keys::Calidad.name, 0) != 0;
    for (auto* list : {&luces, &polvitos})
        for (auto& o : *list)
            if (o) o->setActive(beams);
    for (auto& o : Particulas)
        if (o) o->setActive(particles);
}
