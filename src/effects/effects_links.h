#pragma once
// What the visual effects ask of the rest of the game, in one place: the
// player's focal point and hypnotic spiral, the camera director's look, the
// director's end of a short cutscene and its broken-clock count, a fade's
// custom fade, the saved quality and extra-light settings, and sounds at an
// object. Each does nothing (or answers the fallback) when the owner is not
// in the scene.

#include <string_view>

#include "engine/core/math.h"

namespace eng {
class GameObject;
class World;
}  // namespace eng

class UIEffects;

namespace corvalt::effectslinks {

// ---- the player ----
// The object of the scene's player controller, or null.
eng::GameObject* findPlayer(eng::World& world);
// Where the player looks now: the controller's focal point, else a point
// 5 m in front of the main camera, else `fallback`.
eng::Vec3 playerFocalPoint(eng::World& world, const eng::Vec3& fallback);
// The hypnotic spiral of the player (found by findPlayer) on or off.
void playerSpiral(eng::GameObject* player, bool on);

// ---- the camera director ----
// The camera keeps looking at `point`.
void cameraLookAt(eng::Vec3 point);

// ---- the director ----
// A short cutscene is over; false when the scene has no director.
bool endCutscene();
// A clock of the clock-boss fight broke.
void clockBroke(eng::World& world);

// ---- interface fades ----
void fade(UIEffects* effect, float from, float to, float seconds);

// ---- saved settings ----
int savedQuality(eng::World& world);      // "Calidad"
int savedExtraLights(eng::World& world);  // "fxluces"

// ---- sounds ----
void cueAt(eng::World& world, std::string_view cue, eng::GameObject& at);

}  // namespace corvalt::effectslinks
