/*
 * Adds the board, the food mission and CyboMision to the type registry, each under its class name
 * as text.
 */
#include "missions/register.h"

#include "engine/level/registry.h"
#include "missions/cybo_mision.h"
#include "missions/ges_food_mision.h"
#include "missions/gestor_misiones.h"

namespace corvalt {

void registerMissionTypes(eng::TypeRegistry& registry) {
    registry.add<GestorMisiones>("GestorMisiones");
    registry.add<GesFoodMision>("GesFoodMision");
    registry.add<CyboMision>("CyboMision");
}

}  // namespace corvalt
