#pragma once
// The engine's modules register their component types, level sections,
// asset types and systems here. The game adds its own types on top
// (registerGameTypes in src/game_types.h).

namespace eng {

class TypeRegistry;

void registerEngineTypes(TypeRegistry& registry);

// One per module; each lives in its module's folder.
void registerSceneTypes(TypeRegistry& registry);      // scene/
void registerPhysicsTypes(TypeRegistry& registry);    // physics/
void registerNavigationTypes(TypeRegistry& registry); // nav/
void registerAnimationTypes(TypeRegistry& registry);  // anim/
void registerUiTypes(TypeRegistry& registry);         // ui/
void registerAudioTypes(TypeRegistry& registry);      // audio/
void registerRenderTypes(TypeRegistry& registry);     // render/

}  // namespace eng
