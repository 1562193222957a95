#pragma once
// MapsTable: the maps of the run as data/maps.json gives them (the comment
// at the top of that file describes every field). The level switcher takes
// its arrivals from it, the director and the cinematic player their scene
// names; the map numbers the code compares with are named in
// map_numbers.h, and the table is checked against them when it is read.
//
//   const MapsTable& maps = MapsTable::of(world());
//   if (const MapsTable::Map* m = maps.byScene("3StBase")) ... m->number ...
//   world().loadSceneAsync(maps.sceneOf(maps::kBase));
//
// A broken or missing table is reported once per World (file, entry and
// field) and reads as empty: scenes then load without arrivals.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/level/codecs.h"

namespace eng {
class TypeRegistry;
class World;
}  // namespace eng

namespace corvalt {

class MapsTable {
public:
    static constexpr const char* kPath = "data/maps.json";
    static constexpr int kNoNumber = -1;

    // What the arrival conditions read from the run.
    struct RunState {
        bool mission = false;
        bool captured = false;
        bool commanderSeen = false;
        bool newEnding = false;
        bool finalRunning = false;
    };
    // All must hold; `negated` turns one round.
    struct Condition {
        bool RunState::*flag = nullptr;
        bool negated = false;
    };
    using When = std::vector<Condition>;
    static bool holds(const When& when, const RunState& run);

    enum class Role { Loading, Menu, Map };
    enum class Suspend { None, Only, Skip };

    struct Arrival {
        When when;
        float delay = 0.0f;
        int cinematic = 0;
        std::string key;  // the map's welcome when the row names none
    };
    struct Placement {
        When when;
        bool dead = false;    // the director's Muerto first
        std::string start;    // "NoEnfermo", "Enfermos", "Prision" or none
        Suspend suspend = Suspend::None;
        std::string text;     // the loading screen's text, or none
    };
    struct Map {
        std::string id;
        Role role = Role::Map;
        bool coming = false;
        std::vector<std::string> scenes;
        int number = kNoNumber;
        std::string music;
        std::string welcome;
        bool loadSaved = false;
        bool directorMap = false;
        bool cinemaFade = false;
        bool checkItems = false;
        bool gameOver = false;
        std::vector<std::string> after;
        std::vector<Arrival> arrival;
        std::vector<Placement> placement;

        const Arrival* arrivalFor(const RunState& run) const;
        const Placement* placementFor(const RunState& run) const;
    };

    std::vector<Map> maps;

    const Map* byScene(std::string_view scene) const;
    const Map* byNumber(int number) const;
    // The first scene of map `number`; "" when the table has none.
    std::string sceneOf(int number) const;
    std::string sceneOf(Role role) const;

    // The table of this World's project, read on first use.
    static const MapsTable& of(eng::World& world);
    // The asset loader (type "MapsTable"). Without a World in `ctx` (the
    // validator) it also checks that each scene not marked "coming" has
    // its level file.
    static std::shared_ptr<MapsTable> load(const eng::Json& j, eng::ReadContext& ctx);
    static void registerWith(eng::TypeRegistry& registry);
};

}  // namespace corvalt
