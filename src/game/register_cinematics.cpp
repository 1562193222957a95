/*
 * Adds the cinematic player's four component types to the registry, each under its class name,
 * which level files give as "type".
 */
#include "engine/level/registry.h"
#include "game/controlador_cinemas.h"
#include "game/frases_cine.h"
#include "game/ges_time_line.h"
#include "game/gestor_cut_scn.h"
#include "game/register.h"

namespace corvalt {

void registerCinematicPlayerTypes(eng::TypeRegistry& registry) {
    registry.add<GesTimeLine>("GesTimeLine");
    registry.add<GestorCutScn>("GestorCutScn");
    registry.add<FrasesCine>("FrasesCine");
    registry.add<ControladorCinemas>("ControladorCinemas");
}

}  // namespace corvalt
