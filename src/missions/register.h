#pragma once
// The missions' component types.

namespace eng {
class TypeRegistry;
}

namespace corvalt {

void registerMissionTypes(eng::TypeRegistry& registry);

}  // namespace corvalt
