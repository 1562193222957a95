#include "effects/register.h"

#include "effects/force_look_me.h"
#include "engine/level/registry.h"

namespace corvalt {

void registerEffectsTypes(eng::TypeRegistry& registry) { registry.add<ForceLookMe>("ForceLookMe"); }

}  // namespace corvalt
