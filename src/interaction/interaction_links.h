#pragma once
// What the interaction manager and the scene core ask of the rest of the
// game, in one place: the director's message line and its investigate
// permission, the saved look sensitivity, the input manager (a button's
// press, the look sensitivity), the HUD (its state, its set-up), the menu,
// the player's controller (movement, freeze, docking, the return to the main
// menu) and the hypnosis latch on the camera, the camera director and the
// player's layer. Each is an operation of its owner and does nothing (or
// answers the harmless default) when the owner is not in the scene.

#include <string>

#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace eng {
class Component;
class GameObject;
class World;
}  // namespace eng

namespace corvalt {
enum class eInput : int;
enum class eInteractionState : int;
class HypnoLatch;
class KelHud;
}  // namespace corvalt

namespace corvalt::interactionlinks {

// ---- the director and the saved keys ----
// An on-screen message by localisation key, or a log line of `from` without a director.
void message(const eng::Component& from, const std::string& key);
void allowInvestigating();
float savedLookSensitivity(eng::World& world);
void saveLookSensitivity(eng::World& world, float value);

// ---- the input manager ----
bool buttonWentDown(eInput id);
void lookSensitivity(eng::Vec2 value);

// ---- the HUD and the menu ----
KelHud* hud();
void hudShowsState(const eng::Ref<KelHud>& mine, eInteractionState state);
void initializeHud();
bool menuPresent();
// false without a menu.
bool activateMenu();
bool deactivateMenu();

// ---- the player (by his object) and the hypnosis latch ----
void playerMovement(eng::GameObject* player, bool enabled);
void playerFrozen(eng::GameObject* player, bool frozen);
void playerBackToMainMenu(eng::GameObject* player);
void dockPlayer(eng::GameObject* player, eng::GameObject* dockTransform, eng::Vec2 viewLimits, eng::Vec3 focalPoint,
                bool smooth);
void undockPlayer(eng::GameObject* player, bool smooth);
// true when the player is not gliding into or out of a dock (or has no controller).
bool playerDockIdle(eng::GameObject* player);
HypnoLatch* latchOn(eng::GameObject* camera);
void latch(const eng::Ref<HypnoLatch>& latch, bool on);

// ---- the scene core's camera director and player ----
// The camera director stands at the start, still, looking as it stands.
void cameraToStart(const eng::Vec3& position, const eng::Quat& rotation);
void playerToLayer(int layer);

}  // namespace corvalt::interactionlinks
