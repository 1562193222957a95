#pragma once
// What the HUD and the menus ask of the rest of the game, in one place: the
// interaction manager's HUD data, its end of a menu and its sensitivity
// from the menu; the input manager's look options; the camera director's
// sensitivity; the director's difficulty; the level switcher's scene
// changes, the level board's plague start and the director's cinematic
// mode (the HUD steps aside). Each does nothing (or
// answers the harmless default) when the owner is not in the scene. The
// HUD's data types come from the interaction folder's headers; those are
// types, not calls. Saved keys go through SavedKeys, the key table's view
// of the preferences store.

#include <string>

#include "engine/core/ref.h"

namespace eng {
class Component;
class GameObject;
}

class LerpCamera;

namespace corvalt {
struct KelHUDData;
class KelEventSystem;
}  // namespace corvalt

namespace corvalt::uilinks {

// ---- the interaction manager ----
// Copies the interaction manager's HUD data into `out`; false (and `out`
// untouched) without a manager.
bool hudData(KelHUDData& out);
// The menu was closed: the interaction manager hands the game back.
void menuClosed();
// The menu's sensitivity: both look axes, saved, the new starting value.
void sensitivityFromMenu(float value);
// The scene's interface event system, or null.
KelEventSystem* eventSystem();
// Whether the director is playing a cinematic (the HUD steps aside).
bool cinematicPlaying();

// ---- the input manager and the camera director ----
// The input manager's horizontal look sensitivity; 0 without one.
float lookSensitivity();
void lookSmoothing(bool on);
void useGamepad(bool on);
void cameraSensitivity(float value);
// The menu camera's glide to `destination` (nothing without either).
void glideCamera(const eng::Ref<LerpCamera>& camera, eng::GameObject* destination);

// ---- the director and the level switcher ----
// The director's difficulty (`facil`); the saved one without a director.
int difficulty(const eng::Component& from);
// A scene change behind the loading screen; without a switcher a line of
// `from` says what was not loaded.
void launchScene(const eng::Component& from, const std::string& scene);
// The run starts with the plague boss ahead (the level board's entry 4).
void presetPlague();

}  // namespace corvalt::uilinks
