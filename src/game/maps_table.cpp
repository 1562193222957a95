/*
 * Turns the JSON list of maps into a checked MapsTable and answers lookups by scene, number or
 * role. A World's first call to MapsTable::of makes its MapsSystem load the file through the asset
 * store; load hands each entry to readMap, which pulls typed fields through a Reader, then
 * compares the entries with one another and with the numbers in the code. Problems are gathered in
 * the read context instead of stopping at the first, but one bad map rejects the whole table.
 * Afterwards arrivalFor and placementFor pick the first row whose conditions hold for the run
 * state passed in.
 */
#include "game/maps_table.h"

#include <filesystem>
#include <map>

#include "engine/core/log.h"
#include "engine/level/assets.h"
#include "engine/level/registry.h"
#include "engine/scene/system.h"
#include "engine/scene/world.h"
#include "game/map_numbers.h"

namespace corvalt {

namespace {

// The maps the code tells apart by number (map_numbers.h): the table must
// agree with it.
const std::map<std::string, int, std::less<>>& numbersInCode() {
    // Keyed by the map's "id" in the file. An entry here has two effects in load: a map with that
    // id must carry this number, and the table must contain such a map.
    static const std::map<std::string, int, std::less<>> known{
        {"menu", maps::kMenu},   {"sewer", maps::kSewer},   {"base", maps::kBase},   {"food", maps::kFood},
        {"energy", maps::kEnergy}, {"weapon", maps::kWeapon}, {"tempo", maps::kTempo}, {"water", maps::kWater},
    };
    return known;
}

// Ties each condition name usable in "when" to the RunState field it reads. A new RunState flag
// stays unknown to the file until it has an entry here.
const std::map<std::string, bool MapsTable::RunState::*, std::less<>>& conditions() {
    using R = MapsTable::RunState;
    static const std::map<std::string, bool R::*, std::less<>> names{
        {"mission", &R::mission},       {"captured", &R::captured},         {"commanderSeen", &R::commanderSeen},
        {"newEnding", &R::newEnding},   {"finalRunning", &R::finalRunning},
    };
    return names;
}

// Joins the names for an error message. A std::map iterates in key order, so the conditions read
// "captured, commanderSeen, finalRunning, mission, newEnding".
std::string nameList(const auto& names) {
    std::string s;
    for (const auto& [n, v] : names) s += (s.empty() ? "" : ", ") + n;
    return s;
}

// Reads the keys of one JSON object, reporting each unknown key, wrong type
// and missing required key at its place.
class Reader {
public:
    // Unknown keys are reported here, before a value is read, so a misspelt optional key is not
    // mistaken for an absent one. The JSON is held by reference and must outlive the Reader.
    Reader(const eng::Json& j, const eng::ReadContext& ctx, std::vector<std::string> keys)
        : j_(j), ctx_(ctx), keys_(std::move(keys)) {
        if (!j.is_object()) {
            ctx.problem("expected an object, got " + eng::describeJson(j));
            ok_ = false;
            return;
        }
        for (const auto& [k, v] : j.items())
            if (std::find(keys_.begin(), keys_.end(), k) == keys_.end()) fail(k, "unknown key");
    }
    bool ok() const { return ok_; }
    const eng::ReadContext& ctx() const { return ctx_; }
    // Adds the dot between a parent place and a key, and leaves it out at the root: "id" under
    // "maps[2]" becomes "maps[2].id".
    eng::ReadContext at(const std::string& key) const { return ctx_.at(ctx_.where.empty() ? key : "." + key); }
    // Reports and carries on: ok_ goes false and never returns to true, so one read can list
    // several problems and the caller tests ok() at the end.
    void fail(const std::string& key, const std::string& what) {
        at(key).problem(what);
        ok_ = false;
    }
    // The object test matters because readMap goes on using a row's Reader even when the row is
    // not an object; its keys then count as absent.
    const eng::Json* find(const std::string& key) const {
        if (!j_.is_object()) return nullptr;
        auto it = j_.find(key);
        return it == j_.end() ? nullptr : &*it;
    }
    // An absent key leaves `out` alone, so callers set their default beforehand. An empty text is
    // an error, not another way to leave the key out.
    void text(const std::string& key, std::string& out) {
        if (const eng::Json* v = find(key)) {
            if (v->is_string() && !v->get<std::string>().empty())
                out = v->get<std::string>();
            else
                fail(key, "expected a non-empty text, got " + eng::describeJson(*v));
        }
    }
    void flag(const std::string& key, bool& out) {
        if (const eng::Json* v = find(key)) {
            if (v->is_boolean())
                out = v->get<bool>();
            else
                fail(key, "expected true or false, got " + eng::describeJson(*v));
        }
    }
    // Since negative values are refused, a file can't write kNoNumber (-1) itself; that value is
    // left only when an optional number is absent.
    void number(const std::string& key, int& out, bool required) {
        const eng::Json* v = find(key);
        if (!v) {
            if (required) fail(key, "missing");
            return;
        }
        if (v->is_number_integer() && v->get<long long>() >= 0 && v->get<long long>() < 1000)
            out = v->get<int>();
        else
            fail(key, "expected a whole number from 0 to 999, got " + eng::describeJson(*v));
    }
    // Unlike text and flag, an absent key is an error here, so an arrival row must state its delay
    // even when it is 0.
    void seconds(const std::string& key, float& out) {
        const eng::Json* v = find(key);
        if (!v) return fail(key, "missing");
        if (v->is_number() && v->get<double>() >= 0 && v->get<double>() <= 60)
            out = v->get<float>();
        else
            fail(key, "expected seconds from 0 to 60, got " + eng::describeJson(*v));
    }
    // A list of texts; `allowed` (when not empty) names the values it may hold.
    void texts(const std::string& key, std::vector<std::string>& out, const std::vector<std::string>& allowed = {}) {
        const eng::Json* v = find(key);
        if (!v) return;
        if (!v->is_array()) return fail(key, "expected a list, got " + eng::describeJson(*v));
        for (std::size_t i = 0; i < v->size(); ++i) {
            const eng::Json& e = (*v)[i];
            const std::string where = key + "[" + std::to_string(i) + "]";
            if (!e.is_string() || e.get<std::string>().empty()) {
                fail(where, "expected a non-empty text, got " + eng::describeJson(e));
                continue;
            }
            const std::string s = e.get<std::string>();
            if (!allowed.empty() && std::find(allowed.begin(), allowed.end(), s) == allowed.end()) {
                std::string list;
                for (const auto& a : allowed) list += (list.empty() ? "" : ", ") + a;
                fail(where, "'" + s + "' is not one of " + list);
                continue;
            }
            // Good entries are kept even when a neighbour was refused; the refusal has already
            // made ok() false.
            out.push_back(s);
        }
    }
    // Turns each name into a field pointer and a sign: "!captured" becomes {&RunState::captured,
    // true}. Without the key the list stays empty, which holds for every run.
    void when(MapsTable::When& out) {
        std::vector<std::string> names;
        texts("when", names);
        for (std::size_t i = 0; i < names.size(); ++i) {
            const bool negated = names[i].starts_with('!');
            const std::string name = negated ? names[i].substr(1) : names[i];
            auto it = conditions().find(name);
            if (it == conditions().end()) {
                fail("when[" + std::to_string(i) + "]",
                     "'" + names[i] + "' is no condition (" + nameList(conditions()) + ", each may start with !)");
                continue;
            }
            out.push_back({it->second, negated});
        }
    }

private:
    const eng::Json& j_;
    eng::ReadContext ctx_;
    std::vector<std::string> keys_;
    bool ok_ = true;
};

// Rows are chosen by their first holding "when": a row without one must be
// the last, or the rows after it could never play.
template <class Row>
void checkFallThrough(const std::vector<Row>& rows, Reader& map, const std::string& key) {
    // Writing i + 1 < size, not i < size - 1, keeps an empty list from wrapping the unsigned size
    // round. With three rows, indexes 0 and 1 are tested and the last may go without "when".
    for (std::size_t i = 0; i + 1 < rows.size(); ++i)
        if (rows[i].when.empty())
            map.fail(key + "[" + std::to_string(i) + "]",
                     "a row without \"when\" always applies, so the rows after it never play");
}

// Fills `m` field by field and returns whether all of it was good; on false `m` may be half filled
// and the caller drops it. The order counts: the role decides whether a number is required, and
// the welcome text is the fallback for arrival keys.
bool readMap(const eng::Json& j, const eng::ReadContext& ctx, MapsTable::Map& m) {
    Reader r(j, ctx,
             {"id", "role", "coming", "scenes", "number", "music", "welcome", "onLoad", "cinemaFade", "checkItems",
              "gameOver", "after", "arrival", "placement"});
    // Leaves at once on a non-object or an unknown key; problems found later are gathered up to
    // the final return.
    if (!r.ok()) return false;
    r.text("id", m.id);
    if (m.id.empty()) r.fail("id", "missing");
    // Preset so that a missing "role" and an explicit "map" go the same way: neither matches a
    // branch below, and m.role keeps its default, Role::Map.
    std::string role = "map";
    r.text("role", role);
    if (role == "loading")
        m.role = MapsTable::Role::Loading;
    else if (role == "menu")
        m.role = MapsTable::Role::Menu;
    else if (role != "map")
        r.fail("role", "'" + role + "' is not loading, menu or map");
    r.flag("coming", m.coming);
    r.texts("scenes", m.scenes);
    if (m.scenes.empty()) r.fail("scenes", "a map needs at least one scene name");
    // A loading map may leave its number out and then keeps kNoNumber, which load and byNumber
    // both treat as having none.
    r.number("number", m.number, m.role != MapsTable::Role::Loading);
    r.text("music", m.music);
    r.text("welcome", m.welcome);
    std::vector<std::string> onLoad;
    r.texts("onLoad", onLoad, {"loadSaved", "directorMap"});
    // texts has let through just the two allowed words, so whatever is not "loadSaved" is
    // "directorMap". A third word would need its own branch here.
    for (const auto& o : onLoad) (o == "loadSaved" ? m.loadSaved : m.directorMap) = true;
    r.flag("cinemaFade", m.cinemaFade);
    r.flag("checkItems", m.checkItems);
    r.flag("gameOver", m.gameOver);
    r.texts("after", m.after, {"CheckTempo", "CheckTempoWater"});

    if (const eng::Json* rows = r.find("arrival")) {
        if (!rows->is_array()) r.fail("arrival", "expected a list of rows, got " + eng::describeJson(*rows));
        // The is_array test is repeated in the loop condition because the report above does not
        // leave the function; a value that is not a list gets no rows read.
        for (std::size_t i = 0; rows->is_array() && i < rows->size(); ++i) {
            Reader row((*rows)[i], r.at("arrival[" + std::to_string(i) + "]"), {"when", "delay", "cinematic", "key"});
            MapsTable::Arrival a;
            row.when(a.when);
            row.seconds("delay", a.delay);
            row.number("cinematic", a.cinematic, true);
            row.text("key", a.key);
            // Resolved while reading, so users of an Arrival need not know about the welcome text.
            // A row with neither is refused.
            if (a.key.empty()) a.key = m.welcome;
            if (a.key.empty()) row.fail("key", "missing, and the map has no \"welcome\"");
            // The row's Reader has its own ok_, so its failure must be passed to the map's Reader
            // or the map would be accepted.
            if (!row.ok()) r.fail("arrival", "has a broken row");
            m.arrival.push_back(std::move(a));
        }
    }
    if (const eng::Json* rows = r.find("placement")) {
        if (!rows->is_array()) r.fail("placement", "expected a list of rows, got " + eng::describeJson(*rows));
        for (std::size_t i = 0; rows->is_array() && i < rows->size(); ++i) {
            Reader row((*rows)[i], r.at("placement[" + std::to_string(i) + "]"),
                       {"when", "dead", "start", "suspend", "text"});
            MapsTable::Placement p;
            row.when(p.when);
            row.flag("dead", p.dead);
            row.text("start", p.start);
            // An empty start means the row gave none, which is allowed; a given one must be one of
            // these three words.
            if (!p.start.empty() && p.start != "NoEnfermo" && p.start != "Enfermos" && p.start != "Prision")
                row.fail("start", "'" + p.start + "' is not NoEnfermo, Enfermos or Prision");
            std::string suspend = "none";
            row.text("suspend", suspend);
            if (suspend == "skip")
                p.suspend = MapsTable::Suspend::Skip;
            else if (suspend == "only")
                p.suspend = MapsTable::Suspend::Only;
            else if (suspend != "none")
                row.fail("suspend", "'" + suspend + "' is not skip, only or none");
            row.text("text", p.text);
            if (!row.ok()) r.fail("placement", "has a broken row");
            m.placement.push_back(std::move(p));
        }
    }
    checkFallThrough(m.arrival, r, "arrival");
    checkFallThrough(m.placement, r, "placement");
    return r.ok();
}

// Keeps each World's table, read on first use, so a broken file is said once.
class MapsSystem : public eng::WorldSystem {
public:
    // read_ is set before the attempt, so a failed load, or a World that has no assets at first
    // use, is not tried again and later calls get the empty table.
    const MapsTable& table(eng::World& world) {
        if (!read_) {
            read_ = true;
            if (eng::AssetStore* assets = world.assets()) {
                eng::Problems problems;
                eng::ReadContext ctx;
                // Setting the world also turns off load's test for level files, which runs only
                // when ctx.world is null.
                ctx.world = &world;
                ctx.registry = &world.registry();
                ctx.assets = assets;
                ctx.problems = &problems;
                ctx.file = MapsTable::kPath;
                table_ = assets->load<MapsTable>(MapsTable::kPath, ctx);
                for (const eng::Problem& p : problems.all()) world.log().error(p.format());
                if (!table_)
                    world.log().error(std::string(MapsTable::kPath) +
                                      ": the maps table is not read; scenes load without arrivals");
            }
        }
        // Shared by all Worlds and never destroyed before program end, so the returned reference
        // stays valid when there is no table.
        static const MapsTable empty;
        return table_ ? *table_ : empty;
    }

private:
    bool read_ = false;
    std::shared_ptr<MapsTable> table_;
};

}  // namespace

// A condition fails when the flag equals `negated`: "!captured" with captured true compares true
// == true and gives false. An empty list has nothing to fail and holds.
bool MapsTable::holds(const When& when, const RunState& run) {
    for (const Condition& c : when)
        if ((run.*(c.flag)) == c.negated) return false;
    return true;
}

// Rows are tried in file order, so narrower conditions belong before wider ones. Null when no row
// holds, which includes a map with no arrival rows.
const MapsTable::Arrival* MapsTable::Map::arrivalFor(const RunState& run) const {
    for (const Arrival& a : arrival)
        if (holds(a.when, run)) return &a;
    return nullptr;
}

// Chooses as arrivalFor does, but independently: the same run may match an arrival row and no
// placement row, so each result needs its own null test.
const MapsTable::Placement* MapsTable::Map::placementFor(const RunState& run) const {
    for (const Placement& p : placement)
        if (holds(p.when, run)) return &p;
    return nullptr;
}

// In a loaded table a scene belongs to one map, as load refuses duplicates, so the first match is
// the only one. The comparison is exact, including case.
const MapsTable::Map* MapsTable::byScene(std::string_view scene) const {
    for (const Map& m : maps)
        for (const std::string& s : m.scenes)
            if (s == scene) return &m;
    return nullptr;
}

const MapsTable::Map* MapsTable::byNumber(int number) const {
    // Without this, asking for -1 would match a loading map that has no number.
    if (number == kNoNumber) return nullptr;
    for (const Map& m : maps)
        if (m.number == number) return &m;
    return nullptr;
}

std::string MapsTable::sceneOf(int number) const {
    const Map* m = byNumber(number);
    // front() relies on readMap having refused maps without scenes.
    return m ? m->scenes.front() : std::string();
}

// Gives the first map in file order with that role; load does not require a role to be unique or
// present, hence the empty result.
std::string MapsTable::sceneOf(Role role) const {
    for (const Map& m : maps)
        if (m.role == role) return m.scenes.front();
    return {};
}

// A World without a MapsSystem, because registerWith's installer was not run for it, gets an empty
// table instead of an error.
const MapsTable& MapsTable::of(eng::World& world) {
    if (MapsSystem* s = world.system<MapsSystem>()) return s->table(world);
    static const MapsTable empty;
    return empty;
}

std::shared_ptr<MapsTable> MapsTable::load(const eng::Json& j, eng::ReadContext& ctx) {
    // An unknown key at the top level is reported but does not set `ok` to false, unlike an
    // unknown key inside a map.
    for (const auto& [k, v] : j.items())
        if (k != "asset" && k != "maps") ctx.at(k).problem("unknown key (asset, maps)");
    auto it = j.find("maps");
    if (it == j.end() || !it->is_array()) {
        ctx.at("maps").problem("expected the list of maps");
        return nullptr;
    }
    auto table = std::make_shared<MapsTable>();
    bool ok = true;
    // Who first claimed each scene and number. emplace does not overwrite, so a clash message
    // names the earlier map.
    std::map<std::string, std::string> sceneOwner;
    std::map<int, std::string> numberOwner;
    for (std::size_t i = 0; i < it->size(); ++i) {
        const eng::ReadContext at = ctx.at("maps[" + std::to_string(i) + "]");
        Map m;
        if (!readMap((*it)[i], at, m)) {
            ok = false;
            continue;
        }
        for (const std::string& s : m.scenes) {
            if (auto [pos, fresh] = sceneOwner.emplace(s, m.id); !fresh) {
                at.at(".scenes").problem("'" + s + "' is already a scene of '" + pos->second + "'");
                ok = false;
            }
            const bool hasLevel = ctx.assets && std::filesystem::exists(ctx.assets->root() / "levels" / (s + ".json"));
            // `coming` excuses only the missing level file; the other checks still apply to such a
            // map.
            if (ctx.world == nullptr && ctx.assets && !m.coming && !hasLevel) {
                at.at(".scenes").problem("no level 'levels/" + s + ".json' (a map without its level yet says \"coming\": true)");
                ok = false;
            }
        }
        if (m.number != kNoNumber) {
            if (auto [pos, fresh] = numberOwner.emplace(m.number, m.id); !fresh) {
                at.at(".number").problem(std::to_string(m.number) + " is already the number of '" + pos->second + "'");
                ok = false;
            }
        }
        // Catches a renumbering on one side only: "base" with number 4 is refused because the code
        // has 3. Ids the code does not know may use any free number.
        if (auto known = numbersInCode().find(m.id); known != numbersInCode().end() && known->second != m.number) {
            at.at(".number").problem("the game's code knows '" + m.id + "' as map " + std::to_string(known->second) +
                                     ", the table says " + std::to_string(m.number));
            ok = false;
        }
        table->maps.push_back(std::move(m));
    }
    for (const auto& [id, number] : numbersInCode()) {
        bool found = false;
        for (const Map& m : table->maps) found = found || m.id == id;
        // Looked at only while all is well: a map refused above is not in table->maps and would
        // otherwise be called missing too. The first absent id clears `ok`, so one is named per
        // read.
        if (!found && ok) {
            ctx.at("maps").problem("no map '" + id + "' (map " + std::to_string(number) + " of the game's code)");
            ok = false;
        }
    }
    return ok ? table : nullptr;
}

// Both parts are needed: the loader lets the asset store read the file, and the system is what
// MapsTable::of looks for in a World.
void MapsTable::registerWith(eng::TypeRegistry& registry) {
    registry.addAsset<MapsTable>("MapsTable", &MapsTable::load);
    registry.addSystemInstaller([](eng::World& world) { world.addSystem<MapsSystem>(); });
}

}  // namespace corvalt
