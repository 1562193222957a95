/*
 * Enters the renderer's types in the registry and adds an installer that gives a World its
 * RenderSystem. ParticleSystem::onEnable looks that system up in its world and goes untracked
 * where there is none.
 */
#include "engine/modules.h"

#include "engine/level/registry.h"
#include "engine/render/components.h"
#include "engine/render/fly_camera.h"
#include "engine/render/light_beam.h"
#include "engine/render/material.h"
#include "engine/render/particles.h"
#include "engine/render/procedural.h"
#include "engine/render/render_system.h"
#include "engine/scene/world.h"

namespace eng {

void registerRenderTypes(TypeRegistry& registry) {
    registerMaterialAsset(registry);
    registerPatternTableAsset(registry);
    registerRenderSection(registry);
    registerRenderComponents(registry);
    registerParticleSystem(registry);
    registerLightBeam(registry);
    registry.add<FlyCamera>("FlyCamera");
    registry.addSystemInstaller([](World& world) { world.addSystem<RenderSystem>(); });
}

}  // namespace eng
