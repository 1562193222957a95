/*
 * Adds the door-state enum and the world folder's component types to the registry the caller
 * passes in. Each component goes in under its class name as text, the form in which level files
 * name their components, so a string changed here no longer matches the levels that use it.
 */
#include "world/register.h"

#include "engine/level/registry.h"
#include "world/animated_doors.h"
#include "world/leaf_pose.h"
#include "world/moving_leaves.h"
#include "world/small_mechanisms.h"
#include "world/wardrobe.h"

namespace corvalt {

void registerWorldTypes(eng::TypeRegistry& registry) {
    registry.addEnum<eDoorState>({{"CLOSED", eDoorState::CLOSED},
                                  {"CLOSING", eDoorState::CLOSING},
                                  {"OPENING", eDoorState::OPENING},
                                  {"OPEN", eDoorState::OPEN}});
    registry.add<PuertaSimple>("PuertaSimple");
    registry.add<DobleDoor>("DobleDoor");
    registry.add<AbreDoor>("AbreDoor");
    registry.add<TomaCajon>("TomaCajon");
    registry.add<TranslateCajon>("TranslateCajon");
    registry.add<MuebleActivar>("MuebleActivar");
    registry.add<InteraccionMueble>("InteraccionMueble");
    registry.add<GiraCortina>("GiraCortina");
    registry.add<GestorRejilla>("GestorRejilla");
    registry.add<GestorPuerta>("GestorPuerta");
    registry.add<stateDoor>("stateDoor");
    registry.add<DoorLeafPose>("DoorLeafPose");
}

}  // namespace corvalt
