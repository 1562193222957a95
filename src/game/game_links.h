#pragma once
// What the director, the level switcher, the cinematic player and the short
// cutscenes ask of the other game folders, in one place: the interaction
// manager (the cutscene bracket, the menu, the tools it knows, holding one),
// the scene core, the player (start, object, robot bump), the camera
// director, the HUD, the screen fades, the sounds, the AI director's hiding
// flag, the look targets, the state-machine bosses and the food mission.
// Each is an operation of its owner.

#include <string>

#include "engine/core/ref.h"

#include "engine/core/math.h"

namespace eng {
class GameObject;
class World;
}  // namespace eng
namespace corvalt {
class PlayerStart;
class SimpleCamController;
}  // namespace corvalt
class GameGestor;
class UIEffects;

namespace corvalt::gamelinks {

// ---- interaction manager ----
void beginCutscene();
void endCutscene();
void closeMenu();
// The scene core puts the player back at the map's start.
void sceneCoreReload();
enum class Tool { LureDoll, HunterMask, Pistol };
// The tool's object on this scene's interaction manager, or none.
eng::GameObject* tool(Tool which);
void holdFromGameLoad(eng::GameObject* object);
// What the player holds now, or none.
eng::GameObject* heldObject();

// ---- the player start ----
// Moves the player to `spot` ("NoEnfermo", "Enfermos", "Prision") of the
// director's player start, else the scene's; false when there is none.
bool placePlayer(eng::World& world, GameGestor* director, const std::string& spot);
// The sewer death's start: the player start moves to its dead spot; false
// without a start.
bool startAtSewerDeath(const eng::Ref<PlayerStart>& start);
// The player object (the scene core's, the marker's, or by name or tag).
eng::GameObject* playerObject(eng::World& world);
// The player's robot bump is over.
void robotBumpOver(eng::GameObject& player);

// ---- camera director, HUD ----
// The camera director gives the plague mask; false when there is none.
bool plagueMaskByCamera();
// The player moves to the camera and the camera keeps its rotation as his view.
void playerToCamera();
// The HUD's own canvas, when the director has no controls canvas.
void hudCanvas(bool on);
// The scene-set camera director, else the instance.
SimpleCamController* cameraDirector(const eng::Ref<SimpleCamController>& sceneSet);
void cameraLook(SimpleCamController* cam, bool on);
void cameraOn(SimpleCamController* cam);
void cameraRadarOff(SimpleCamController* cam);
void cameraLookHunter(SimpleCamController* cam, eng::GameObject* boss, eng::GameObject* pos);
void cameraFall(SimpleCamController* cam);
void cameraToxic(SimpleCamController* cam);
void cameraFallOver(SimpleCamController* cam);
void cameraLookNpc(SimpleCamController* cam, eng::GameObject* npc);
void cameraShake(SimpleCamController* cam);
// The HUD's object, or none.
eng::GameObject* hudObject();
// The HUD's mask button is shown.
void showMaskButton(eng::World& world);

// ---- fades ----
void fadeIn(const eng::Ref<UIEffects>& fade);
void fadeOut(const eng::Ref<UIEffects>& fade);
void fadeCustom(const eng::Ref<UIEffects>& fade, float from, float to, float seconds);
// A fade still running gives way to a fresh black.
void restartFadeIn(const eng::Ref<UIEffects>& fade);
// From wherever the fade stands to `to`.
void fadeFromHere(const eng::Ref<UIEffects>& fade, float to, float seconds);
void totalBlack(const eng::Ref<UIEffects>& fade);
// The fade on `object`, or none.
eng::Ref<UIEffects> fadeOf(eng::GameObject& object);
// The fade's panel takes the colour `rgb`, keeping its alpha.
void tint(const eng::Ref<UIEffects>& fade, eng::Vec3 rgb);

// ---- sounds ----
void sound(eng::World& world, const std::string& cue);

// ---- short cutscenes ----
// The AI director's flag: no enemy chases the player (no AI director: true).
bool mayHide();
// `look`'s look target gazes; false when it has none.
bool forceLook(eng::GameObject& look, float gaze, float factor, float delay);

// ---- the state-machine bosses ----
// Each takes a boss object (its machine on it or below it) and does nothing
// for one without a machine.
// The stun seconds of the boss's stats; false without a machine or stats.
bool bossStunSeconds(eng::GameObject* boss, float& seconds);
enum class LureAnswer { NoBoss, OtherFloor, Busy, Coming };
// A boss on its rounds or standing on `pos`'s floor goes to look at the lure.
LureAnswer lureBoss(eng::GameObject& boss, eng::Vec3 pos);
// Whether the boss's machine starts the night on its rounds (`initPatrol`).
bool bossStartsOnPatrol(eng::GameObject& boss);
// The night's start: back on its rounds, or waiting in its cinema state.
void bossRestartPatrol(eng::GameObject& boss);
void bossToCinema(eng::GameObject& boss);
// The electrocuted hunter stays out of sight.
void hideDeadHunter(eng::GameObject& boss);
// The game over's boss waits at its second waypoint (when it has one) in its
// cinema state; false without a machine.
bool bossStagesGameOver(eng::GameObject* boss);
// The dart's death of the tempo boss (`tempo`) or of the plague boss.
void bossDartDeath(eng::GameObject& boss, bool tempo);

// ---- the food mission ----
// The mission on the director's object is lost without the extra-time
// offer (a deadly fall). (The cinematic player reaches the mission by the
// operations' names, on its scene-set gestItemFood.)
void foodMissionLost();

}  // namespace corvalt::gamelinks
