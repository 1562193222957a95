#pragma once
// The enemies subsystem's component types.

namespace eng {
class TypeRegistry;
}

namespace corvalt {

void registerEnemyTypes(eng::TypeRegistry& registry);

}  // namespace corvalt
