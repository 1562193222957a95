#pragma once
// The input subsystem's component types.

namespace eng {
class TypeRegistry;
}

namespace corvalt {

void registerInputTypes(eng::TypeRegistry& registry);

}  // namespace corvalt
