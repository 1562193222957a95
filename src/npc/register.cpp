#include "npc/register.h"

#include "engine/level/registry.h"
#include "npc/dialogo_npc.h"
#include "npc/gestor_npc.h"

namespace corvalt {

void registerNpcTypes(eng::TypeRegistry& registry) {
    registry.add<GestorNPC>("GestorNPC");
    registry.add<DialogoNPC>("DialogoNPC");
}

}  // namespace corvalt
