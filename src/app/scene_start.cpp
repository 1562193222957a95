#include "app/scene_start.h"

#include "engine/core/log.h"
#include "engine/scene/world.h"
#include "game/game_gestor.h"
#include "game/ges_switch_lv.h"
#include "game/map_numbers.h"
#include "ui/ajustes_menu.h"

namespace corvalt::app {

std::shared_ptr<eng::SceneLoad> startScene(eng::World& world, const std::string& scene) {
    // The player's picture and sound settings of the last run hold from the first frame.
    AjustesMenu::applySaved(world);
    // The listener answers the first load only and then removes itself.
    auto id = std::make_shared<int>(0);
    *id = world.onSceneLoaded([&world, id](const std::string& loaded) {
        world.removeSceneLoadedListener(*id);
        // A map's director names its map; a test course's director keeps 0.
        const GameGestor* director = GameGestor::Instance;
        if (!director || director->mapaNow == maps::kMenu || GesSwitchLV::Instance) return;
        eng::GameObject* made = world.instantiate(kLevelSwitcherTemplate);
        if (!made || !GesSwitchLV::Instance) {
            world.log().error("corvalt: no level switcher could be built for " + loaded +
                              "; its arrival does not run");
            return;
        }
        world.log().info("corvalt: " + loaded + " started on its own; the level switcher runs its arrival");
        GesSwitchLV::Instance->OnSceneLoaded(loaded);
    });
    return world.loadSceneAsync(scene);
}

}  // namespace corvalt::app
