/*
 * Fills one type registry by passing it through a registration function per subsystem, input first
 * and missions last. The functions share nothing here but that registry, and no result is checked
 * between the calls. A new subsystem needs both its register header and a call in this list; with
 * the header alone, its function never runs from here.
 */
#include "game_types.h"

#include "audio/register.h"
#include "cinematics/register.h"
#include "effects/register.h"
#include "enemies/register.h"
#include "engine/level/registry.h"
#include "game/register.h"
#include "input/register.h"
#include "interaction/register.h"
#include "missions/register.h"
#include "npc/register.h"
#include "player/register.h"
#include "services/register.h"
#include "tools/register.h"
#include "ui/register.h"
#include "world/register.h"

namespace corvalt {

void registerGameTypes(eng::TypeRegistry& registry) {
    // Each subsystem's registration is called from here as it lands.
    registerInputTypes(registry);
    registerPlayerTypes(registry);
    registerCinematicsTypes(registry);
    registerLevelFlowTypes(registry);
    registerUiTypes(registry);
    registerInteractionTypes(registry);
    registerWorldTypes(registry);
    registerSoundTypes(registry);
    registerEnemyTypes(registry);
    registerEffectsTypes(registry);
    registerServicesTypes(registry);
    registerNpcTypes(registry);
    registerToolsTypes(registry);
    registerMissionTypes(registry);
}

}  // namespace corvalt
