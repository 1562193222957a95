/*
 * Registers the level flow's types by calling the three role functions.
 */
#include "game/register.h"

namespace corvalt {

void registerLevelFlowTypes(eng::TypeRegistry& registry) {
    registerDirectorTypes(registry);
    registerSwitcherTypes(registry);
    registerCinematicPlayerTypes(registry);
}

}  // namespace corvalt
