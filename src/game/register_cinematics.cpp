#include "engine/level/registry.h"
#include "game/register.h"

namespace corvalt {

void registerCinematicPlayerTypes(eng::TypeRegistry& registry) { (void)registry; }

}  // namespace corvalt
