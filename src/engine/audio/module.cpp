#include "engine/modules.h"

namespace eng {

void registerAudioTypes(TypeRegistry& /*registry*/) {}

}  // namespace eng
