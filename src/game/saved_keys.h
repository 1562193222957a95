#pragma once
// Every key the game keeps between runs, with its type and default, in one
// place. There is no save file of our own: progress, unlocks, daily-reward
// prizes, consent answers and settings are single keys of the platform's
// preferences store, read where they are needed and written where they
// change. The state of a run in progress lives on the level switcher, not here.
//
//   SavedKeys saved(world());
//   if (saved.get(keys::Dificil) >= 2) ...
//   saved.raise(keys::LevelDone, 2);   // raise-only keys are never lowered
//   saved.set(keys::looksensitivity, 5.0f);
//
// Defaults: integers 0, floats 0.0, strings "" (a key never written reads as
// its default). Booleans are integers 0/1, tested with "== 1" (flag()).

#include <span>
#include <string>
#include <string_view>

namespace eng {
class Preferences;
class World;
}  // namespace eng

namespace corvalt {

enum class SavedType { Int, Float, String };

// A key and the type it is stored as. Raise-only keys are only ever raised.
template <class T>
struct SavedKey {
    std::string_view name;
    bool raiseOnly = false;
};

struct SavedKeyInfo {
    std::string_view name;
    SavedType type;
    bool raiseOnly;
    std::string_view meaning;
};

// The fixed keys of the game; collection and hint keys are named by the
// levels (scene-set), so they are made at run time with flagKey().
namespace keys {
// Progress and missions
inline constexpr SavedKey<int> LevelDone{"LevelDone", true};
inline constexpr SavedKey<int> LevelCargado{"LevelCargado"};
inline constexpr SavedKey<int> MisionMake{"MisionMake"};
inline constexpr SavedKey<int> carta2unLock{"carta2unLock"};
inline constexpr SavedKey<int> carta4unLock{"carta4unLock"};
inline constexpr SavedKey<int> carta2enUSO{"carta2enUSO"};
inline constexpr SavedKey<int> carta4enUSO{"carta4enUSO"};
inline constexpr SavedKey<int> SewerDone{"SewerDone"};
inline constexpr SavedKey<int> Mision2{"Mision2"};
// Collection entries 1..6
inline constexpr SavedKey<int> GoldenEgg{"GoldenEgg"};
inline constexpr SavedKey<int> tornelo{"tornelo"};
inline constexpr SavedKey<int> torneloFeo{"torneloFeo"};
inline constexpr SavedKey<int> bromStone{"bromStone"};
inline constexpr SavedKey<int> TheRipper{"TheRipper"};
inline constexpr SavedKey<int> detonador{"detonador"};
// Daily-reward prizes
inline constexpr SavedKey<int> DiaCogido{"DiaCogido"};
inline constexpr SavedKey<int> TitleSion{"TitleSion"};
inline constexpr SavedKey<std::string> NameSion{"NameSion"};
inline constexpr SavedKey<int> extraBalas{"extraBalas"};
inline constexpr SavedKey<int> radarFree{"radarFree"};
inline constexpr SavedKey<int> lureInstant{"lureInstant"};
inline constexpr SavedKey<int> exploBigger{"exploBigger"};
inline constexpr SavedKey<int> robotInmu{"robotInmu"};
inline constexpr SavedKey<int> noadsDead{"noadsDead"};
inline constexpr SavedKey<std::string> timer{"_timer"};
inline constexpr SavedKey<int> date{"_date"};
inline constexpr SavedKey<std::string> endRegalo{"endRegalo"};
// Side quest
inline constexpr SavedKey<int> florPick{"florPick"};
inline constexpr SavedKey<int> specilSpee{"specilSpee"};
// Prompts and consent
inline constexpr SavedKey<int> Rated{"Rated"};
inline constexpr SavedKey<int> Edad{"Edad"};
inline constexpr SavedKey<int> showGPRD{"showGPRD"};
// Settings
inline constexpr SavedKey<int> Dificil{"Dificil"};
inline constexpr SavedKey<int> Calidad{"Calidad"};
inline constexpr SavedKey<int> fxluces{"fxluces"};
inline constexpr SavedKey<float> volume{"volume"};
inline constexpr SavedKey<float> looksensitivity{"looksensitivity"};
inline constexpr SavedKey<int> SuaveVer{"SuaveVer"};
inline constexpr SavedKey<int> GamePad{"GamePad"};
inline constexpr SavedKey<int> antialiasing{"antialiasing"};
inline constexpr SavedKey<int> vsync{"vsync"};
inline constexpr SavedKey<int> shadows{"shadows"};
inline constexpr SavedKey<int> fullscreen{"fullscreen"};
}  // namespace keys

// A 0/1 key named by a level (a puzzle item's or a hint's collection key).
inline SavedKey<int> flagKey(std::string_view name) { return SavedKey<int>{name}; }

// The table of fixed keys, for tools (`corvalt prefs list` shows meanings).
std::span<const SavedKeyInfo> savedKeyTable();
const SavedKeyInfo* findSavedKey(std::string_view name);

// Typed access to the preferences store. Without a store (a tool run with
// no services) reads give the defaults and writes are dropped.
class SavedKeys {
public:
    explicit SavedKeys(eng::Preferences* prefs) : prefs_(prefs) {}
    explicit SavedKeys(eng::World& world);

    int get(SavedKey<int> key) const;
    float get(SavedKey<float> key) const;
    std::string get(SavedKey<std::string> key) const;
    bool flag(SavedKey<int> key) const { return get(key) == 1; }
    bool has(std::string_view name) const;

    // A raise-only key keeps the larger of its value and the new one.
    void set(SavedKey<int> key, int value);
    void set(SavedKey<float> key, float value);
    void set(SavedKey<std::string> key, std::string_view value);
    void setFlag(SavedKey<int> key, bool on) { set(key, on ? 1 : 0); }
    // Raises to `value` when that is larger; the written value is returned.
    int raise(SavedKey<int> key, int value);
    // Creates a 0/1 key with 0 when it is missing (collection owners at start).
    void ensure(SavedKey<int> key);

    void deleteAll();
    bool save();

    eng::Preferences* store() const { return prefs_; }

private:
    eng::Preferences* prefs_;
};

}  // namespace corvalt
