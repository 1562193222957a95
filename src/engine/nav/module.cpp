#include "engine/modules.h"

namespace eng {

void registerNavigationTypes(TypeRegistry& /*registry*/) {}

}  // namespace eng
