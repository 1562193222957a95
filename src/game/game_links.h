#pragma once
// What the level switcher, the cinematic player and the short cutscenes ask
// of the other game folders, in one place: the interaction manager (the
// cutscene bracket, the tools it knows, holding one), the player start, the
// camera director, the HUD, the screen fades, the AI director's hiding flag
// and the look targets. Each is an operation of its owner. The director's
// own calls go through its few helpers (camera(), suspendPlayer(), ...).

#include <string>

#include "engine/core/ref.h"

namespace eng {
class GameObject;
class World;
}  // namespace eng
class GameGestor;
class UIEffects;

namespace corvalt::gamelinks {

// ---- interaction manager ----
void beginCutscene();
enum class Tool { LureDoll, HunterMask, Pistol };
// The tool's object on this scene's interaction manager, or none.
eng::GameObject* tool(Tool which);
void holdFromGameLoad(eng::GameObject* object);

// ---- the player start ----
// Moves the player to `spot` ("NoEnfermo", "Enfermos", "Prision") of the
// director's player start, else the scene's; false when there is none.
bool placePlayer(eng::World& world, GameGestor* director, const std::string& spot);

// ---- camera director, HUD ----
// The camera director gives the plague mask; false when there is none.
bool plagueMaskByCamera();
// The player moves to the camera and the camera keeps its rotation as his view.
void playerToCamera();
// The HUD's own canvas, when the director has no controls canvas.
void hudCanvas(bool on);
// The HUD's mask button is shown.
void showMaskButton(eng::World& world);

// ---- fades ----
void fadeIn(const eng::Ref<UIEffects>& fade);
void fadeOut(const eng::Ref<UIEffects>& fade);
void fadeCustom(const eng::Ref<UIEffects>& fade, float from, float to, float seconds);
// A fade still running gives way to a fresh black.
void restartFadeIn(const eng::Ref<UIEffects>& fade);

// ---- short cutscenes ----
// The AI director's flag: no enemy chases the player (no AI director: true).
bool mayHide();
// `look`'s look target gazes; false when it has none.
bool forceLook(eng::GameObject& look, float gaze, float factor, float delay);

}  // namespace corvalt::gamelinks
