#include "enemies/register.h"

#include "enemies/basic_ai.h"
#include "enemies/corro_mas.h"
#include "enemies/enemy_ai.h"
#include "enemies/gestor_ia.h"
#include "engine/level/registry.h"

namespace corvalt {

void registerEnemyTypes(eng::TypeRegistry& registry) {
    registry.add<GestorIA>("GestorIA");
    registry.add<BasicAI>("BasicAI");
    registry.add<EnemyAI>("EnemyAI");
    registry.add<CorroMas>("CorroMas");
}

}  // namespace corvalt
