#pragma once
// The tools subsystem's component types.

namespace eng {
class TypeRegistry;
}

namespace corvalt {

void registerToolsTypes(eng::TypeRegistry& registry);

}  // namespace corvalt
