#include "enemies/register.h"

#include "enemies/gestor_ia.h"
#include "engine/level/registry.h"

namespace corvalt {

void registerEnemyTypes(eng::TypeRegistry& registry) { registry.add<GestorIA>("GestorIA"); }

}  // namespace corvalt
