#include "engine/modules.h"

namespace eng {

void registerUiTypes(TypeRegistry& /*registry*/) {}

}  // namespace eng
