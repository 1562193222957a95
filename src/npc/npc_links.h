#pragma once
// What the characters ask of the other game folders, in one place: the
// director (message line, holding the player, the map screen, the hints,
// the HUD's controls, the ending), the interaction manager's end of a
// cutscene, the camera director's look, the player (where he is, his
// special speed), the run's flags on the level switcher and the travel
// through it, the maps table, the level's darts reward and the saved keys
// the characters keep. Each does nothing (or answers the default) when its
// owner is not in the scene.

#include <string>

namespace eng {
class GameObject;
class World;
}  // namespace eng

namespace corvalt::npclinks {

// ---- the director ----
// The line of `key` on the message line; false without a director.
bool say(const std::string& key);
// Look and movement held, the HUD's controls off.
void holdPlayer();
void openMap();
void clearHints();
void hudControls(bool on);
void playEnding();

// ---- the player and the camera ----
void endCutscene();
void cameraLook(bool on);
// The camera turns to `target` (its look is held meanwhile).
void cameraLookAt(eng::GameObject* target);
eng::GameObject* playerObject(eng::World& world);
// The player walks at the special speed from now on.
void giveSpecialSpeed(eng::World& world);

// ---- the run ----
struct RunFlags {
    bool known = false;  // a level switcher holds the run
    bool doMision = false;
    bool kernHunter = false;
    bool kernPeste = false;
    bool kernBosSmi = false;
    bool antidoto = false;
    bool haveMusRat = false;
    bool has3Plants = false;
};
RunFlags runFlags();
void markNewEnding();
void markAntidote();
void markRatTaken();
// A free player (not a prisoner) is taken to `scene`; false without a switcher.
bool travel(const std::string& scene);
// The food station's scene, from the maps table.
std::string foodStation(eng::World& world);

// ---- rewards ----
// The level's darts reward (the ad manager's offer 1 grant); false without one.
bool dartsReward();

// ---- saved keys ----
// The mission is played on the hard setting ("Dificil" = 2), saved at once.
void saveHardSetting(eng::World& world);
int flowerStep(eng::World& world);
void saveFlowerStep(eng::World& world, int step);
// "specilSpee" = 1: the special speed is owned from now on.
void saveSpecialSpeed(eng::World& world);

}  // namespace corvalt::npclinks
