#include "engine/modules.h"

namespace eng {

void registerPhysicsTypes(TypeRegistry& /*registry*/) {}

}  // namespace eng
