/*
 * Reads and writes single typed keys in the preferences store, and holds a descriptive table of
 * the fixed keys. The two halves are separate: SavedKeys works from the SavedKey it is handed and
 * does not consult the table, so keys named by levels work as well. Every access tests for a
 * missing store first.
 */
#include "game/saved_keys.h"

#include <algorithm>
#include <array>

#include "engine/prefs/preferences.h"
#include "engine/scene/world.h"

namespace corvalt {

namespace {
// Repeats the name, type and raise-only mark of the constants in namespace keys, and nothing here
// compares the two. A new or changed key must be edited in both places.
constexpr std::array kTable = {
    SavedKeyInfo{"LevelDone", SavedType::Int, true, "highest story level completed (2 hunter, 3 plague boss)"},
    SavedKeyInfo{"LevelCargado", SavedType::Int, false, "story level last started from the level select"},
    SavedKeyInfo{"MisionMake", SavedType::Int, false, "1 while a mission was launched from the board"},
    SavedKeyInfo{"carta2unLock", SavedType::Int, false, "mission card 1 unlocked"},
    SavedKeyInfo{"carta4unLock", SavedType::Int, false, "mission card 2 unlocked"},
    SavedKeyInfo{"carta2enUSO", SavedType::Int, false, "mission card 1 turned: alternative hunter"},
    SavedKeyInfo{"carta4enUSO", SavedType::Int, false, "mission card 2 turned: alternative boss"},
    SavedKeyInfo{"SewerDone", SavedType::Int, false, "the sewer's unskippable scene was seen"},
    SavedKeyInfo{"Mision2", SavedType::Int, false, "the machine was wrecked"},
    SavedKeyInfo{"GoldenEgg", SavedType::Int, false, "collection entry 1"},
    SavedKeyInfo{"tornelo", SavedType::Int, false, "collection entry 2"},
    SavedKeyInfo{"torneloFeo", SavedType::Int, false, "collection entry 3"},
    SavedKeyInfo{"bromStone", SavedType::Int, false, "collection entry 4"},
    SavedKeyInfo{"TheRipper", SavedType::Int, false, "collection entry 5"},
    SavedKeyInfo{"detonador", SavedType::Int, false, "collection entry 6"},
    SavedKeyInfo{"DiaCogido", SavedType::Int, false, "daily-reward days claimed, 0..7"},
    SavedKeyInfo{"TitleSion", SavedType::Int, false, "day 1 prize: station signs show NameSion"},
    SavedKeyInfo{"NameSion", SavedType::String, false, "the name typed after the day-1 prize"},
    SavedKeyInfo{"extraBalas", SavedType::Int, false, "day 2 prize: a free dart"},
    SavedKeyInfo{"radarFree", SavedType::Int, false, "day 3 prize: radar without a video"},
    SavedKeyInfo{"lureInstant", SavedType::Int, false, "day 4 prize: lure doll made at once"},
    SavedKeyInfo{"exploBigger", SavedType::Int, false, "day 5 prize: bigger dynamite"},
    SavedKeyInfo{"robotInmu", SavedType::Int, false, "day 6 prize: robots do not bump the player"},
    SavedKeyInfo{"noadsDead", SavedType::Int, false, "day 7 prize"},
    SavedKeyInfo{"_timer", SavedType::String, false, "daily reward: \"Standby\" or the time of the last claim"},
    SavedKeyInfo{"_date", SavedType::Int, false, "daily reward: date number of the last claim"},
    SavedKeyInfo{"endRegalo", SavedType::String, false, "daily reward: claim time plus 50 s"},
    SavedKeyInfo{"florPick", SavedType::Int, false, "flower quest: 0 none, 1 given, 2 picked, 3 rewarded"},
    SavedKeyInfo{"specilSpee", SavedType::Int, false, "the flower reward: special walking speed"},
    SavedKeyInfo{"Rated", SavedType::Int, false, "the player has rated the game"},
    SavedKeyInfo{"Edad", SavedType::Int, false, "the age and consent window was answered"},
    SavedKeyInfo{"showGPRD", SavedType::Int, false, "the first-run consent screen went on to the menu"},
    SavedKeyInfo{"Dificil", SavedType::Int, false, "difficulty 0..3"},
    SavedKeyInfo{"Calidad", SavedType::Int, false, "quality level index"},
    SavedKeyInfo{"fxluces", SavedType::Int, false, "extra light beams on"},
    SavedKeyInfo{"volume", SavedType::Float, false, "master volume"},
    SavedKeyInfo{"looksensitivity", SavedType::Float, false, "look speed on both axes"},
    SavedKeyInfo{"SuaveVer", SavedType::Int, false, "look smoothing on"},
    SavedKeyInfo{"GamePad", SavedType::Int, false, "gamepad input on"},
    SavedKeyInfo{"antialiasing", SavedType::Int, false, "anti-aliasing index (2, 4, 8 samples)"},
    SavedKeyInfo{"vsync", SavedType::Int, false, "vertical sync count"},
    SavedKeyInfo{"shadows", SavedType::Int, false, "shadow mode index"},
    SavedKeyInfo{"fullscreen", SavedType::Int, false, "full screen on"},
};
}  // namespace

// The span points into the static table, so it stays valid for the whole run and is not owned by
// the caller.
std::span<const SavedKeyInfo> savedKeyTable() { return kTable; }

// Null for a name without a row, as a key made with flagKey may be. Names are compared exactly,
// including case.
const SavedKeyInfo* findSavedKey(std::string_view name) {
    for (const SavedKeyInfo& k : kTable)
        if (k.name == name) return &k;
    return nullptr;
}

// Keeps the World's store pointer without owning it, so the store must outlive this object. It may
// be null.
SavedKeys::SavedKeys(eng::World& world) : prefs_(world.services().prefs) {}

// A result of 0 can mean a stored 0, a key never written or no store; has() tells a written key
// apart.
int SavedKeys::get(SavedKey<int> key) const { return prefs_ ? prefs_->getInt(key.name, 0) : 0; }
float SavedKeys::get(SavedKey<float> key) const { return prefs_ ? prefs_->getFloat(key.name, 0.0f) : 0.0f; }
std::string SavedKeys::get(SavedKey<std::string> key) const {
    return prefs_ ? prefs_->getString(key.name, "") : std::string();
}
bool SavedKeys::has(std::string_view name) const { return prefs_ && prefs_->hasKey(name); }

void SavedKeys::set(SavedKey<int> key, int value) {
    if (!prefs_) return;
    // With LevelDone at 3, set(LevelDone, 2) writes max(2, 3) = 3. The mark comes from the key
    // passed in, and only this integer overload honours it.
    if (key.raiseOnly) value = std::max(value, get(key));
    prefs_->setInt(key.name, value);
}
void SavedKeys::set(SavedKey<float> key, float value) {
    if (prefs_) prefs_->setFloat(key.name, value);
}
void SavedKeys::set(SavedKey<std::string> key, std::string_view value) {
    if (prefs_) prefs_->setString(key.name, value);
}

// Works for any integer key, marked raise-only or not, and writes even when the value does not
// change. Without a store the old value counts as 0, so raise(key, 2) still returns 2.
int SavedKeys::raise(SavedKey<int> key, int value) {
    const int now = std::max(get(key), value);
    if (prefs_) prefs_->setInt(key.name, now);
    return now;
}

// Tests for the key first so that a value already stored is not reset to 0.
void SavedKeys::ensure(SavedKey<int> key) {
    if (prefs_ && !prefs_->hasKey(key.name)) prefs_->setInt(key.name, 0);
}

// Takes no account of raise-only marks: progress such as LevelDone goes too, and can then be set
// from 0 again.
void SavedKeys::deleteAll() {
    if (prefs_) prefs_->deleteAll();
}

// False means either that there is no store or that the store reported a failed save.
bool SavedKeys::save() { return prefs_ && prefs_->save(); }

}  // namespace corvalt
