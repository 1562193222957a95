/*
 * Registers the maps table's loader and system, then four components, each under the class name
 * that level files give as "type".
 */
#include "engine/level/registry.h"
#include "game/ges_switch_lv.h"
#include "game/maps_table.h"
#include "game/register.h"
#include "game/scene_loaders.h"

namespace corvalt {

void registerSwitcherTypes(eng::TypeRegistry& registry) {
    MapsTable::registerWith(registry);
    registry.add<GesSwitchLV>("GesSwitchLV");
    registry.add<LoadScene>("LoadScene");
    registry.add<LoadEscene>("LoadEscene");
    registry.add<LoadingGPRD>("LoadingGPRD");
}

}  // namespace corvalt
