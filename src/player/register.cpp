/*
 * Adds the player's component types and the docking-state enum to the level's type registry under
 * text names. A type is looked up by exactly such a name, as Salud does through registry().find,
 * so the strings must stay stable.
 */
#include "player/register.h"

#include "engine/level/registry.h"
#include "player/control_player.h"
#include "player/hypno_latch.h"
#include "player/keli_player.h"
#include "player/salud.h"

namespace corvalt {

void registerPlayerTypes(eng::TypeRegistry& registry) {
    registry.addEnum<ePlayerDockingState>({{"IDLE", ePlayerDockingState::IDLE},
                                          {"DOCKING", ePlayerDockingState::DOCKING},
                                          {"UNDOCKING", ePlayerDockingState::UNDOCKING}});
    registry.add<ControlPlayer>("ControlPlayer");
    registry.add<KeliPlayer>("KeliPlayer");
    registry.add<PlayerStart>("PlayerStart");
    registry.add<Salud>("Salud");
    registry.add<HypnoLatch>("HypnoLatch");
}

}  // namespace corvalt
