#include "engine/level/registry.h"
#include "game/ges_switch_lv.h"
#include "game/register.h"

namespace corvalt {

void registerSwitcherTypes(eng::TypeRegistry& registry) { registry.add<GesSwitchLV>("GesSwitchLV"); }

}  // namespace corvalt
