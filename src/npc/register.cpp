#include "npc/register.h"

#include "engine/level/registry.h"
#include "npc/choice_keys.h"
#include "npc/dialogo_npc.h"
#include "npc/gestor_npc.h"

namespace corvalt {

void registerNpcTypes(eng::TypeRegistry& registry) {
    registry.add<GestorNPC>("GestorNPC");
    registry.add<DialogoNPC>("DialogoNPC");
    registry.add<ChoiceKeys>("ChoiceKeys");
}

}  // namespace corvalt
