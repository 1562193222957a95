#pragma once
// The interaction subsystem's component types and enumerations.

namespace eng {
class TypeRegistry;
}

namespace corvalt {

void registerInteractionTypes(eng::TypeRegistry& registry);

}  // namespace corvalt
