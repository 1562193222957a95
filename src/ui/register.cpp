#include "ui/register.h"

#include "engine/level/registry.h"
#include "ui/kel_hud.h"
#include "ui/ui_effects.h"

namespace corvalt {

void registerHudTypes(eng::TypeRegistry& registry) {
    registry.add<KelHud>("KelHud");
    registry.add<UIEffects>("UIEffects");
}

}  // namespace corvalt
