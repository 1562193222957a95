#pragma once
// The audio subsystem's component types.

namespace eng {
class TypeRegistry;
}

namespace corvalt {

void registerSoundTypes(eng::TypeRegistry& registry);

}  // namespace corvalt
