/*
 * Adds the director component to the registry under its class name.
 */
#include "engine/level/registry.h"
#include "game/game_gestor.h"
#include "game/register.h"

namespace corvalt {

void registerDirectorTypes(eng::TypeRegistry& registry) { registry.add<GameGestor>("GameGestor"); }

}  // namespace corvalt
