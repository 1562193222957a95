/*
 * Registers the input bindings as an asset type, with InputBindings::load as loader.
 */
#include "engine/input/bindings.h"
#include "engine/level/registry.h"
#include "engine/services/module.h"

namespace eng {

void registerInputTypes(TypeRegistry& registry) {
    registry.addAsset<InputBindings>("InputBindings", &InputBindings::load);
}

}  // namespace eng
