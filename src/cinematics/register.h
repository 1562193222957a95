#pragma once
// The camera subsystem's component types (the rig, its shakes, the menu glide).

namespace eng {
class TypeRegistry;
}

namespace corvalt {

void registerCinematicsTypes(eng::TypeRegistry& registry);

}  // namespace corvalt
