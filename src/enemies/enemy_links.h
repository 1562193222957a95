#pragma once
// What the hunters ask of the rest of the game, in one place: the director
// (the player object, the chase music, the black fader, the end of the game),
// the level switcher's run flags, the saved difficulty, the player (his
// catch and capture, crouching, head), the camera director (the kill
// scene's mount and the tremor), the sound manager and the food mission.

#include <string>
#include <string_view>

#include "engine/core/ref.h"

namespace eng {
class GameObject;
class World;
}  // namespace eng
class UIEffects;

namespace corvalt {
class ControlPlayer;
class Salud;
}  // namespace corvalt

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

// The saved difficulty ("Dificil").
int savedDifficulty(eng::World& world);
void blackFadeIn(eng::World& world);

// ---- the player ----
eng::Ref<Salud> healthOf(eng::GameObject& player);
eng::Ref<ControlPlayer> controlOf(eng::GameObject& player);
void prepareForCatch(const eng::Ref<Salud>& health);
void capture(const eng::Ref<Salud>& health);
void dynamiteOver(const eng::Ref<Salud>& health);
bool crouching(const eng::Ref<ControlPlayer>& control);
void crouchBack(const eng::Ref<ControlPlayer>& control);
// The player's head object (the marker's), or none.
eng::GameObject* headOf(eng::GameObject* player);

// ---- the camera director ----
eng::GameObject* cameraObject();
void cameraToMount(eng::GameObject* mount);
void cameraToTempo();
void cameraBackFromMount();
// After a kill: field of view 60 and near plane 0.1.
void cameraAfterKill();
void tremor();

// ---- sounds ----
void cue(eng::World& world, const std::string& name);
void cueAt(eng::World& world, const std::string& name, eng::GameObject& at, float volume);

// The food mission's side of a catch.
void hideFoodCountdown(eng::World& world);
void foodMissionLost(eng::World& world);

}  // namespace corvalt::hunters
