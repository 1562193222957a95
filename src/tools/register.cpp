#include "tools/register.h"

#include "engine/level/registry.h"
#include "tools/dinamita.h"

namespace corvalt {

void registerToolsTypes(eng::TypeRegistry& registry) { registry.add<Dinamita>("Dinamita"); }

}  // namespace corvalt
