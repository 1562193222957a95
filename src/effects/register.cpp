#include "effects/register.h"

#include "engine/level/registry.h"

namespace corvalt {

void registerEffectsTypes(eng::TypeRegistry& registry) { (void)registry; }

}  // namespace corvalt
