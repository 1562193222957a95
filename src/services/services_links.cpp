/*
 * Forwards small requests from the service components to the game's singletons and saved keys.
 * Each scene call looks its owner up afresh and tests it for null, so no pointer is held here
 * between scenes. Each saved-key call builds its own SavedKeys on the world. The reward setters
 * only set values and leave the writing to saveStore, which therefore comes last in a claim, while
 * confirmAge saves by itself.
 */
#include "services/services_links.h"

#include <array>

#include "engine/scene/world.h"
#include "game/game_gestor.h"
#include "game/ges_switch_lv.h"
#include "game/saved_keys.h"
#include "interaction/interaction_manager.h"
#include "missions/ges_food_mision.h"
#include "services/ads_gestion.h"
#include "ui/ui_effects.h"

namespace corvalt::servicelinks {

// ---- the director ----

AdsGestion* levelOffers() {
    // The director, its misAds object or the component on it may each be absent; any gap gives
    // null, which the ad manager answers with a warning instead of a grant.
    GameGestor* director = GameGestor::Instance;
    eng::GameObject* ads = director ? director->misAds.get() : nullptr;
    return ads ? ads->getComponent<AdsGestion>() : nullptr;
}

void menuCanvasDown() {
    if (GameGestor* director = GameGestor::Instance) director->BajaCvMenu();
}

bool continueNight() {
    GameGestor* director = GameGestor::Instance;
    if (director) director->ContinuaVida();
    return director != nullptr;
}

// ---- the run, the menu, the mission ----

void dartLoaded() {
    if (GesSwitchLV* sw = GesSwitchLV::Instance) sw->markDartLoaded();
}

void openMenu() {
    if (InteractionManagerScript* im = InteractionManagerScript::Instance) im->openMenu();
}

void closeMenu() {
    if (InteractionManagerScript* im = InteractionManagerScript::Instance) im->closeMenu();
}

bool missionTime() {
    GesFoodMision* mission = GesFoodMision::current();
    // A mission that is won or still in play gets no extra time, and the caller learns this from
    // the false.
    if (!mission || mission->ganada() || mission->enJuego()) return false;
    mission->TengoMasTiempo();
    return true;
}

// ---- fades ----

void fadeIn(UIEffects* fade) {
    if (fade) fade->DoFadeIn();
}

// ---- saved keys ----

int difficulty(eng::World& world) { return SavedKeys(world).get(keys::Dificil); }

// Tests that the key exists, not what it holds, so any stored value counts as confirmed.
bool ageConfirmed(eng::World& world) { return SavedKeys(world).has(keys::Edad.name); }

void confirmAge(eng::World& world) {
    SavedKeys saved(world);
    saved.set(keys::Edad, 1);
    saved.save();
}

namespace {
// The perk of each claim from the second on (the first is the title).
constexpr std::array<SavedKey<int>, 6> kPerks{keys::extraBalas, keys::radarFree, keys::lureInstant,
                                              keys::exploBigger, keys::robotInmu, keys::noadsDead};
}  // namespace

int rewardClaims(eng::World& world) { return SavedKeys(world).get(keys::DiaCogido); }
std::string rewardStamp(eng::World& world) { return SavedKeys(world).get(keys::timer); }
int rewardDate(eng::World& world) { return SavedKeys(world).get(keys::date); }
void setRewardStamp(eng::World& world, const std::string& stamp) { SavedKeys(world).set(keys::timer, stamp); }
void setRewardDate(eng::World& world, int date) { SavedKeys(world).set(keys::date, date); }
void setRewardClaims(eng::World& world, int claims) { SavedKeys(world).set(keys::DiaCogido, claims); }

// Claims 2 to 7 map to kPerks indexes 0 to 5: claim 4 gives index 2, lureInstant. Claims below 1
// or above 7 set nothing.
void grantRewardPerk(eng::World& world, int claim) {
    SavedKeys saved(world);
    if (claim == 1)
        saved.set(keys::TitleSion, 1);
    else if (claim >= 2 && claim < 2 + static_cast<int>(kPerks.size()))
        saved.set(kPerks[static_cast<std::size_t>(claim - 2)], 1);
}

std::optional<std::string> rewardTitle(eng::World& world) {
    const SavedKeys saved(world);
    // No value means the title is not owned; an empty string means it is owned but has no text.
    if (saved.get(keys::TitleSion) != 1) return std::nullopt;
    return saved.get(keys::NameSion);
}

void setRewardTitle(eng::World& world, const std::string& title) { SavedKeys(world).set(keys::NameSion, title); }

void saveStore(eng::World& world) { SavedKeys(world).save(); }

}  // namespace corvalt::servicelinks
