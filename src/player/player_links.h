#pragma once
// What the player asks of the rest of the game, in one place: the director
// (messages, deaths, the black fader, the robot bump, the day line), the
// level switcher (the capture, the worn mask), the input manager's
// on-screen crouch button, the interaction manager and the scene core, the
// HUD's object, the camera director's view and sensitivity, the sound
// manager's cues and the robots' bump. Each is an operation of its owner.

#include <string>
#include <string_view>

#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace eng {
class GameObject;
class World;
}  // namespace eng
class GameGestor;
class UIEffects;

namespace corvalt::playerlinks {

// ---- the director (the scene-set one when given, else the instance) ----
GameGestor* director(const eng::Ref<GameGestor>& sceneSet);
eng::Ref<GameGestor> theDirector();
// The director's map number, 0 without a director.
int mapNow(GameGestor* director);
// A catch that costs the life where the player stands.
void lifeCountedInPlace(GameGestor* director);
eng::Ref<UIEffects> blackFader();
void message(GameGestor* director, const std::string& key);
void statusLine(const std::string& key);
void fallDeath();
void sleepDeath();
void toxicated(GameGestor* director);
void hideButtonsForDeath(GameGestor* director);
void deadInPlace(GameGestor* director);
void robotBumped(GameGestor* director, eng::GameObject& robot);

// ---- the level switcher ----
void captured();
// To the prison map; false when there is no switcher.
bool carryToPrison();
std::string prisonScene(eng::World& world);
bool maskWorn();
// Saved "robotInmu": 1 makes robots harmless.
int savedRobotImmunity(eng::World& world);

// ---- input, interaction, scene core, HUD ----
void crouchButton(bool down);
bool buttonHeld(int input);
bool buttonWentDown(int input);
void dropHeldObject();
// The scene core puts the player back at the map's start; false without one.
bool backToStart();
eng::GameObject* sceneCorePlayer();
eng::GameObject* hudObject();

// ---- camera director ----
// The camera's forward, or `fallback` without a camera director.
eng::Vec3 cameraForward(const eng::Vec3& fallback);
void lookSensitivity(float value);

// ---- sounds and fades ----
void cue(eng::World& world, std::string_view name);
void cueAt(eng::World& world, std::string_view name, eng::GameObject& at, float volume);
void stopCue(eng::World& world, std::string_view name);
void fadeTo(const eng::Ref<UIEffects>& fade, float to, float seconds);
void fadeStep(const eng::Ref<UIEffects>& fade);

// ---- robots ----
// The robot's bump; false when it has no BasicAI.
bool bumpRobot(eng::GameObject& robot);

}  // namespace corvalt::playerlinks
