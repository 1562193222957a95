#pragma once
// A game map loaded into a headless World as the game does it, for the
// benchmarks that measure a real frame.

#include <functional>
#include <memory>
#include <string>

#include "app/runner.h"
#include "engine/core/log.h"
#include "engine/level/level_library.h"
#include "engine/level/registry.h"
#include "engine/nav/navigation.h"
#include "engine/scene/scene.h"
#include "engine/scene/world.h"
#include "engine/services/in_memory.h"
#include "game/saved_keys.h"

namespace bench {

constexpr float kFrame = 1.0f / 60.0f;

// The saved difficulty 2, where the enemies decide and look every tick.
inline void hardest(eng::World& world) { corvalt::SavedKeys(world).set(corvalt::keys::Dificil, 2); }

struct Map {
    eng::Log log;
    eng::TypeRegistry registry;
    std::unique_ptr<eng::LevelLibrary> levels;
    std::unique_ptr<eng::InMemoryServices> services;
    std::unique_ptr<eng::World> world;

    // `beforeLoad` sets what the map must find when it loads (saved keys).
    explicit Map(const std::string& scene, const std::function<void(eng::World&)>& beforeLoad = {}) {
        corvalt::app::registerAllTypes(registry);
        const auto root = corvalt::app::defaultRoot();
        levels = std::make_unique<eng::LevelLibrary>(root, registry, log);
        services = std::make_unique<eng::InMemoryServices>(log, root);
        eng::WorldConfig config;
        config.services = services->view();
        world = std::make_unique<eng::World>(registry, log, config);
        world->setLevels(levels.get());
        world->setAssets(&levels->assets());
        if (beforeLoad) beforeLoad(*world);
        world->loadSceneAsync(scene);
        world->step(kFrame);
    }
    // Past the arrival: 8 s of frames.
    void settle(int frames = 8 * 60) {
        for (int i = 0; i < frames; ++i) world->step(kFrame);
    }
    // A map the player walks: a player and a navigation mesh.
    bool playable() const {
        const auto* nav = world->system<eng::Navigation>();
        return world->activeScene().section("navigation") && nav && nav->hasMesh() && world->findWithTag("Player");
    }
};

}  // namespace bench
