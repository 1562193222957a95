#pragma once
// The game's component types, registered on top of the engine's.

namespace eng {
class TypeRegistry;
}

namespace corvalt {

void registerGameTypes(eng::TypeRegistry& registry);

}  // namespace corvalt
