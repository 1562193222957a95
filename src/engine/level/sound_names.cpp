/*
 * Collects the sound names that level files use and reports those without an audio file. For one
 * parsed file, findSoundUses walks the sections, objects, components and nested event bindings,
 * asking the registry which places name a sound; the overload for a library reads each scene and
 * template and gathers the results. Each use carries its file, object path and place, which
 * checkSoundUses copies into the problem it reports.
 */
#include "engine/level/sound_names.h"

#include "engine/level/assets.h"
#include "engine/level/level_library.h"
#include "engine/level/registry.h"

namespace eng {

namespace fs = std::filesystem;

namespace {

// The names in a value: a name, a list of names, or objects with a "clip".
void namesIn(const Json& v, const SoundUse& at, std::vector<SoundUse>& out) {
    // The argument at serves as a pattern with an empty name, copied for each name found. ["step",
    // {"clip": "door"}] gives two uses at the same place; numbers, null and objects without "clip"
    // give none.
    if (v.is_string()) {
        if (v.get_ref<const std::string&>().empty()) return;  // no sound wanted
        SoundUse u = at;
        u.name = v.get<std::string>();
        out.push_back(std::move(u));
    } else if (v.is_array()) {
        for (const Json& e : v) namesIn(e, at, out);
    } else if (v.is_object() && v.contains("clip")) {
        namesIn(v["clip"], at, out);
    }
}

// Event bindings anywhere inside a component's fields:
// { "target": ..., "op": "Type.Op", "arg": "name" }.
void bindingsIn(const Json& v, const TypeRegistry& registry, const SoundUse& at, std::vector<SoundUse>& out) {
    if (v.is_array()) {
        for (const Json& e : v) bindingsIn(e, registry, at, out);
        return;
    }
    if (!v.is_object()) return;
    if (v.contains("op") && v["op"].is_string() && v.contains("arg")) {
        const std::string& op = v["op"].get_ref<const std::string&>();
        // The text is split at its first dot: "SoundManager.SoundSonido" asks for type
        // "SoundManager" and operation "SoundSonido". An op without a dot is not counted as a
        // sound use.
        const auto dot = op.find('.');
        if (dot != std::string::npos && registry.soundOp(op.substr(0, dot), op.substr(dot + 1))) {
            SoundUse u = at;
            u.where += ": " + op;
            namesIn(v["arg"], u, out);
        }
    }
    // The walk goes on below a matched binding too, so bindings nested deeper are found. It passes
    // on at, not the extended u, so their place does not pile up outer operations.
    for (const auto& [key, value] : v.items()) bindingsIn(value, registry, at, out);
}

void objectUses(const Json& o, const std::string& parentPath, const std::string& file, const TypeRegistry& registry,
                std::vector<SoundUse>& out) {
    if (!o.is_object()) return;
    // An object without a string name shows as "?" in the path, so its children still get a
    // readable one, such as "Room/?/Lamp".
    const std::string name = o.contains("name") && o["name"].is_string() ? o["name"].get<std::string>() : "?";
    const std::string path = parentPath.empty() ? name : parentPath + "/" + name;
    const auto component = [&](const std::string& type, const Json& fields) {
        if (!fields.is_object()) return;
        for (const auto& [key, value] : fields.items()) {
            const SoundUse at{"", file, path, type + "." + key};
            if (registry.soundField(type, key)) namesIn(value, at, out);
            // Runs for every field, sound field or not, because a binding can sit at any depth
            // inside a value.
            bindingsIn(value, registry, at, out);
        }
    };
    // Components come in two layouts: an object keyed by type name, or a list whose entries each
    // hold a "type" beside their fields.
    if (o.contains("components")) {
        const Json& c = o["components"];
        if (c.is_object())
            for (const auto& [type, fields] : c.items()) component(type, fields);
        else if (c.is_array())
            for (const Json& entry : c)
                if (entry.is_object() && entry.contains("type") && entry["type"].is_string())
                    component(entry["type"].get<std::string>(), entry);
    }
    if (o.contains("children") && o["children"].is_array())
        for (const Json& child : o["children"]) objectUses(child, path, file, registry, out);
}

}  // namespace

// soundFile joins the name to a folder path, where a separator as in "../x" would lead out of
// data/audio. Dots after the first character are allowed, so "door.open" passes.
bool soundNameIsFileStem(std::string_view n) {
    return !n.empty() && n.front() != '.' && n.find('/') == std::string_view::npos &&
           n.find('\\') == std::string_view::npos && n.find('\0') == std::string_view::npos;
}

fs::path soundFile(const fs::path& root, std::string_view name) {
    if (!soundNameIsFileStem(name)) return {};
    std::error_code ec;
    // With both files present the .ogg is returned, as it is tried first.
    for (const char* ext : {".ogg", ".wav"}) {
        fs::path p = root / "data" / "audio" / (std::string(name) + ext);
        // The error_code overload makes a path that cannot be examined count as no file instead of
        // throwing.
        if (fs::is_regular_file(p, ec)) return p;
    }
    return {};
}

std::vector<SoundUse> findSoundUses(const Json& j, const std::string& shownName, const TypeRegistry& registry) {
    std::vector<SoundUse> out;
    if (!j.is_object()) return out;
    if (!j.contains("scene")) {  // a template: one object
        objectUses(j, "", shownName, registry, out);
        return out;
    }
    for (const auto& [key, value] : j.items()) {
        // "objects" is walked separately below; other entries that are not objects cannot hold
        // section keys.
        if (key == "objects" || !value.is_object()) continue;
        for (const auto& [k, v] : value.items())
            if (registry.soundSectionKey(key, k)) namesIn(v, SoundUse{"", shownName, "", key + "." + k}, out);
    }
    if (j.contains("objects") && j["objects"].is_array())
        for (const Json& o : j["objects"]) objectUses(o, "", shownName, registry, out);
    return out;
}

std::vector<SoundUse> findSoundUses(const LevelLibrary& levels, const TypeRegistry& registry) {
    std::vector<SoundUse> out;
    std::vector<std::string> files;
    for (const auto& s : levels.sceneNames()) files.push_back("levels/" + s + ".json");
    for (const auto& t : levels.templateNames()) files.push_back("levels/" + t + ".json");
    for (const auto& f : files) {
        Problems ignored;  // a broken file is the level validator's to report
        Json j;
        if (!readJsonFile(levels.root() / f, f, j, ignored)) continue;
        auto uses = findSoundUses(j, f, registry);
        out.insert(out.end(), std::make_move_iterator(uses.begin()), std::make_move_iterator(uses.end()));
    }
    return out;
}

Problems checkSoundUses(const std::vector<SoundUse>& uses, const fs::path& root) {
    Problems p;
    // Uses are not merged by name, so one missing sound named in three places gives three
    // problems, each with its own location.
    for (const SoundUse& u : uses)
        if (soundFile(root, u.name).empty())
            p.add(u.file, u.object, u.where,
                  "no sound '" + u.name + "': expected data/audio/" + u.name + ".ogg (or .wav)");
    return p;
}

}  // namespace eng
