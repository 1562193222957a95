#include "engine/modules.h"

namespace eng {

void registerAnimationTypes(TypeRegistry& /*registry*/) {}

}  // namespace eng
