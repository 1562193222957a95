#pragma once
// The effects subsystem's component types.

namespace eng {
class TypeRegistry;
}

namespace corvalt {

void registerEffectsTypes(eng::TypeRegistry& registry);

}  // namespace corvalt
