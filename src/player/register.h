#pragma once
// The player subsystem's component types.

namespace eng {
class TypeRegistry;
}

namespace corvalt {

void registerPlayerTypes(eng::TypeRegistry& registry);

}  // namespace corvalt
