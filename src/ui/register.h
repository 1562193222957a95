#pragma once
// The HUD and menus' component types.

namespace eng {
class TypeRegistry;
}

namespace corvalt {

void registerHudTypes(eng::TypeRegistry& registry);

}  // namespace corvalt
