#pragma once
// The game director and level flow's component types, registered by role:
// the director, the level switcher and its loaders, the cinematic player.

namespace eng {
class TypeRegistry;
}

namespace corvalt {

void registerLevelFlowTypes(eng::TypeRegistry& registry);

void registerDirectorTypes(eng::TypeRegistry& registry);
void registerSwitcherTypes(eng::TypeRegistry& registry);
void registerCinematicPlayerTypes(eng::TypeRegistry& registry);

}  // namespace corvalt
