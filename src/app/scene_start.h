#pragma once
// The first scene of a run, as both front ends start it.
//
// A playable map (a scene whose game director names its map number)
// expects the level switcher
// kept from "0Carga": its arrival places the player, plays the arrival
// cinematic and lets the player go. Started on its own (`corvalt run
// --scene 2StSewer`), the map would leave the player frozen for good. So
// when the asked scene turns out to be such a map and no switcher exists,
// the switcher and its loading screen are built from the template "0Carga"
// holds them in (templates/LevelSwitcher; not 0Carga's loader, which would
// travel to the menu and reset the run) and handed the scene's arrival, in
// the same loaded notification the switcher would have answered itself.
// Before any scene, the saved picture and sound settings are applied
// (AjustesMenu::applySaved).

#include <memory>
#include <string>

namespace eng {
class World;
struct SceneLoad;
}  // namespace eng

namespace corvalt::app {

std::shared_ptr<eng::SceneLoad> startScene(eng::World& world, const std::string& scene);

inline constexpr const char* kLevelSwitcherTemplate = "templates/LevelSwitcher";

}  // namespace corvalt::app
