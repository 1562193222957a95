/*
 * Adds the enemy components, the boss machine asset and one enum to the type registry, each under
 * a given name. Those names are plain strings, separate from the C++ identifiers, so renaming a
 * class leaves its registered name as it was.
 */
#include "enemies/register.h"

#include "enemies/anim_controller.h"
#include "enemies/basic_ai.h"
#include "enemies/boss_states.h"
#include "enemies/corro_mas.h"
#include "enemies/ctrl_jumpscare.h"
#include "enemies/enemy_ai.h"
#include "enemies/game_over_cine.h"
#include "enemies/gestor_ia.h"
#include "enemies/state_controller.h"
#include "engine/level/registry.h"

namespace corvalt {

void registerEnemyTypes(eng::TypeRegistry& registry) {
    // GestorIA is declared at global scope, and lookup from inside corvalt still finds it.
    registry.add<GestorIA>("GestorIA");
    registry.add<BasicAI>("BasicAI");
    registry.add<EnemyAI>("EnemyAI");
    registry.add<CorroMas>("CorroMas");

    // The state-machine bosses.
    registry.addAsset<BossMachine>("BossMachine", &BossMachine::load);
    // Pairs each name with its enumerator, so an enumerator added to BosType needs its own entry
    // here.
    registry.addEnum<AnimController::BosType>({{"Boss", AnimController::BosType::Boss},
                                               {"Hunter", AnimController::BosType::Hunter},
                                               {"Peste", AnimController::BosType::Peste},
                                               {"Tempo", AnimController::BosType::Tempo},
                                               {"Cybor", AnimController::BosType::Cybor}});
    registry.add<StateController>("StateController");
    registry.add<WayPoint>("WayPoint");
    // This type describes no fields; its presence on an object is all it carries.
    registry.add<WaypointIdentifier>("WaypointIdentifier");
    registry.add<HiereBoss>("HiereBoss");
    registry.add<AnimController>("AnimController");
    registry.add<CtrlJumpscare>("CtrlJumpscare");
    registry.add<CtrlJumpBoss>("CtrlJumpBoss");
    registry.add<CtrlJumpHunter>("CtrlJumpHunter");
    registry.add<CtrlJumpPeste>("CtrlJumpPeste");
    registry.add<CtrlJumpCyborg>("CtrlJumpCyborg");
    registry.add<CtrlJumpTempo>("CtrlJumpTempo");
    registry.add<GameOverCine>("GameOverCine");
}

}  // namespace corvalt
