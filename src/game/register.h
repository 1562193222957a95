#pragma once
// The game director and level flow's component types.

namespace eng {
class TypeRegistry;
}

namespace corvalt {

void registerLevelFlowTypes(eng::TypeRegistry& registry);

}  // namespace corvalt
