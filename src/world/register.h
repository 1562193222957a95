#pragma once

namespace eng {
class TypeRegistry;
}

namespace corvalt {

// Doors, drawers, wardrobes, curtains, grates and gates.
void registerWorldTypes(eng::TypeRegistry& registry);

}  // namespace corvalt
