/*
 * Adds the character components to the type registry, each under a string equal to its class name.
 * A new component of this folder needs its own line here to be registered with them.
 */
#include "npc/register.h"

#include "engine/level/registry.h"
#include "npc/choice_keys.h"
#include "npc/dialogo_npc.h"
#include "npc/gestor_npc.h"
#include "npc/gestor_rata.h"
#include "npc/npc100.h"
#include "npc/npc_drink.h"
#include "npc/npc_rossem.h"

namespace corvalt {

void registerNpcTypes(eng::TypeRegistry& registry) {
    registry.add<GestorNPC>("GestorNPC");
    registry.add<DialogoNPC>("DialogoNPC");
    registry.add<ChoiceKeys>("ChoiceKeys");
    registry.add<GestorRata>("GestorRata");
    registry.add<NPCDrink>("NPCDrink");
    registry.add<NPCRossem>("NPCRossem");
    registry.add<Npc100>("Npc100");
}

}  // namespace corvalt
