#pragma once
// What the hunters ask of the rest of the game, in one place: the director
// (the player object, the chase music, the black fader, the end of the game),
// the level switcher's run flags and the food mission.

#include <string_view>

namespace eng {
class GameObject;
class World;
}  // namespace eng
class UIEffects;

namespace corvalt::hunters {

// The run flags of the level switcher the hunters read and write.
enum class RunFlag {
    huntDead,
    bossDead,
    closeBoss,
    lureInPose,
    lureDoll,
    arcoListo,
    kernPeste,
    kernBosSmi,
    doMision
};

bool runFlag(eng::World& world, RunFlag flag);
void setRunFlag(eng::World& world, RunFlag flag, bool on);
// The switcher's map being played (`mapaCarga`), 0 without a switcher.
int mapaCarga(eng::World& world);

// The director's player object (or the scene's player when it has none).
eng::GameObject* playerObject(eng::World& world);
// true = chase music.
void chaseMusic(eng::World& world, bool on);
// The director's full-screen black fader.
UIEffects* blackFader(eng::World& world);
// The director's game-finished report.
bool gameFinished(eng::World& world);
// The director's record that the player may hide again / not while a
// hunter runs after him (the docks ask the AI manager, not this).
void setHidingAllowed(eng::World& world, bool allowed);
// Whether a hunter runs after the player now (the director's flag is clear).
bool hunterChasing(eng::World& world);

// The food mission's side of a catch.
void hideFoodCountdown(eng::World& world);
void foodMissionLost(eng::World& world);

}  // namespace corvalt::hunters
