#pragma once
// What the mission board and the food mission ask of the other game folders,
// in one place: the run's mission mode on the level switcher and the travel
// through it, the director (message line, music, cinematics, the cinema
// frame, the HUD's controls, holding the player for the board), the
// interaction manager's cutscene bracket, the camera director's look, the
// ad manager's extra-time offer, the sounds and the saved mission keys.
// Each does nothing (or answers the default) when its owner is not in the
// scene.

#include <string>

namespace eng {
class GameObject;
class World;
}  // namespace eng

namespace corvalt::missionlinks {

// ---- the run ----
// A mission is being played (the switcher's mission mode).
bool missionMode();
// The director's object (where the food mission lives), or none.
eng::GameObject* directorObject();

// ---- the director ----
void message(const std::string& key);
// true: the chase music; false: the map's own.
void chaseMusic(bool chasing);
void playCinematic(int n);
// The black bars of the cinema frame come in (true) or go (false).
void cinemaFrame(bool in);
// The HUD's controls on or off.
void hudControls(bool on);

// ---- the player ----
// The cutscene bracket: movement and interaction held, then given back.
void holdPlayer();
void freePlayer();
// The board's view: the player held, the HUD's controls off and the camera
// turned to `look`.
void holdPlayerAt(eng::GameObject* look);
// The board closed: the player, his look and the HUD's controls back.
void releasePlayer();

// ---- offers, sounds ----
// Asks the level's offers for more mission time (granted at once).
void askMoreTime(eng::World& world);
void achievement(eng::World& world);

// ---- saved keys ----
struct Unlocks {
    bool card1 = false;  // "carta2unLock": the food mission was won
    bool card2 = false;  // "carta4unLock": the clock boss was beaten
};
Unlocks unlocks(eng::World& world);
struct InUse {
    bool card1 = false;  // "carta2enUSO"
    bool card2 = false;  // "carta4enUSO"
};
InUse inUse(eng::World& world);
// The card's alternative face is chosen (true) or not; card 1 or 2.
void setInUse(eng::World& world, int card, bool on);
// The food mission was won: card 1's alternative face is unlocked.
void unlockCard1(eng::World& world);

// ---- launching ----
// The scene where mission `tipo` (1, 2) starts, "" for another number.
std::string missionScene(eng::World& world, int tipo);
// Saves mission mode and travels to `scene`.
void launch(eng::World& world, const std::string& scene);

}  // namespace corvalt::missionlinks
