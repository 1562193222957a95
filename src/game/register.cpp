#include "game/register.h"

#include "engine/level/registry.h"
#include "game/game_gestor.h"
#include "game/ges_switch_lv.h"

namespace corvalt {

void registerLevelFlowTypes(eng::TypeRegistry& registry) {
    registry.add<GameGestor>("GameGestor");
    registry.add<GesSwitchLV>("GesSwitchLV");
}

}  // namespace corvalt
