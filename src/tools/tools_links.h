#pragma once
// What the tools ask of the rest of the game, in one place: the level
// switcher (the tools' run flags, where a tool lies, the lure put back in
// hand), the director (the bosses sent to a lure, the rat's button, the rat
// video, the map being played), the saved prizes, the interaction manager
// (the cutscene bracket, the held object let go), a held item allowed to be
// taken again, the HUD's lure image and a state-machine boss knocked out.
// Each is an operation of its owner.

#include "engine/core/math.h"

namespace eng {
class GameObject;
class Image;
class World;
}  // namespace eng

namespace corvalt::toolslinks {

// ---- the level switcher ----
enum class RunFlag { lureInPose, lureDoll, MaskTirada, MaskHunter, PistoTirada, pistoTengo };
// false without a switcher.
bool runFlag(RunFlag flag);
void setRunFlag(RunFlag flag, bool on);
// The switcher keeps where a tool lies: slot 0 the lure, 1 the hunter mask,
// 2 the pistol.
enum class Spot { Lure = 0, HunterMask = 1, Pistol = 2 };
void saveSpot(eng::GameObject& tool, Spot slot);
// The lure doll of this scene, made and put in the player's hand.
void giveLure();

// ---- the director ----
// The state-machine bosses on the lure's floor come to look at it.
void lureToEnemy(eng::Vec3 position);
// The rat's remote control button is shown (true) or hidden.
void ratButton(bool shown);
// The rat video, the first time the cage is set on its spot.
void ratVideo();
// The map being played (the director's number; 0 without a director).
int mapNow();

// ---- saved prizes ----
// The daily prize that makes the lure at once from its pieces.
bool lureInstant(eng::World& world);
// The daily prize that makes blasts bigger.
bool bigBlasts(eng::World& world);

// ---- the interaction manager ----
void beginCutscene();
void endCutscene();
// The lure doll of this scene (the interaction manager's), or none.
eng::GameObject* lureDoll();
// The held object is let go at once: dropped and switched off (a collected
// piece, not a carried one).
void dropHeldAway();

// ---- interactables ----
// An inventory item on `object` may be taken again.
void allowPickup(eng::GameObject& object);

// ---- the HUD ----
// The HUD's lure progress image, or none.
eng::Image* lureImage();

// ---- the state-machine bosses ----
// Knocks out the boss `part` belongs to (on it or above it) and answers
// the boss's object; none when it belongs to no boss. An attacking boss
// shrugs it off, but was still found.
eng::GameObject* knockOutBoss(eng::GameObject& part);

}  // namespace corvalt::toolslinks
