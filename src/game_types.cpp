#include "game_types.h"

#include "engine/level/registry.h"

namespace corvalt {

void registerGameTypes(eng::TypeRegistry& /*registry*/) {
    // Each subsystem's registration is called from here as it lands.
}

}  // namespace corvalt
