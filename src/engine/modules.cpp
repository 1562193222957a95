/*
 * Fills one registry with the engine's types by running the modules' registration functions in a
 * fixed order, scene types first.
 */
#include "engine/modules.h"

namespace eng {

void registerEngineTypes(TypeRegistry& registry) {
    registerSceneTypes(registry);
    registerPhysicsTypes(registry);
    registerNavigationTypes(registry);
    registerAnimationTypes(registry);
    registerUiTypes(registry);
    registerAudioTypes(registry);
    registerRenderTypes(registry);
}

}  // namespace eng
