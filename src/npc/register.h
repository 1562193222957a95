#pragma once
// The characters' component types.

namespace eng {
class TypeRegistry;
}

namespace corvalt {

void registerNpcTypes(eng::TypeRegistry& registry);

}  // namespace corvalt
