#include "engine/modules.h"

namespace eng {

void registerRenderTypes(TypeRegistry& /*registry*/) {}

}  // namespace eng
