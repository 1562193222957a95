#pragma once
// The HUD and menus' component types.

namespace eng {
class TypeRegistry;
}

namespace corvalt {

void registerUiTypes(eng::TypeRegistry& registry);

}  // namespace corvalt
