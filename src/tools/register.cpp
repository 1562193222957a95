#include "tools/register.h"

#include "engine/level/registry.h"
#include "tools/cambia_size.h"
#include "tools/dinamita.h"

namespace corvalt {

void registerToolsTypes(eng::TypeRegistry& registry) {
    registry.add<Dinamita>("Dinamita");
    registry.add<CambiaSize>("CambiaSize");
}

}  // namespace corvalt
