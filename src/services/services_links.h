#pragma once
// What the ad manager, the level's offers and the daily reward ask of the
// other game folders, in one place: the director (its offers' object, the
// menu canvas's order, the continue), the level switcher's dart, the
// interaction manager's in-game menu, the food mission's extra time, the
// screen fades and the saved keys they keep. Each does nothing (or answers
// the default) when its owner is not in the scene.

#include <optional>
#include <string>

namespace eng {
class GameObject;
class World;
}  // namespace eng
class UIEffects;

namespace corvalt {
class AdsGestion;
}

namespace corvalt::servicelinks {

// ---- the director ----
// The level's offers (the director's misAds), or none.
AdsGestion* levelOffers();
void menuCanvasDown();
// The night goes on with one more life; false without a director.
bool continueNight();

// ---- the run, the menu, the mission ----
void dartLoaded();
void openMenu();
void closeMenu();
// The food mission's extra time; false when no mission waits for it.
bool missionTime();

// ---- fades ----
void fadeIn(UIEffects* fade);

// ---- saved keys ----
int difficulty(eng::World& world);
bool ageConfirmed(eng::World& world);
// "Edad" = 1, saved at once.
void confirmAge(eng::World& world);

// The daily reward's record: claims made ("DiaCogido"), the stamp of the
// last claim ("_timer": "" never, "Standby", or "HH:MM:SS") and its date
// ("_date"), and the title chosen with the first claim.
int rewardClaims(eng::World& world);
std::string rewardStamp(eng::World& world);
int rewardDate(eng::World& world);
void setRewardStamp(eng::World& world, const std::string& stamp);
void setRewardDate(eng::World& world, int date);
void setRewardClaims(eng::World& world, int claims);
// The perk of claim `claim` (1: the title is owned; 2 to 7: a perk flag).
void grantRewardPerk(eng::World& world, int claim);
// The chosen title (possibly empty) once the first claim has given one.
std::optional<std::string> rewardTitle(eng::World& world);
void setRewardTitle(eng::World& world, const std::string& title);
// Writes what was set to the store.
void saveStore(eng::World& world);

}  // namespace corvalt::servicelinks
