/*
 * Turns the JSON of scenes and templates into game objects in a World, and checks files by
 * building them the same way in a scratch World that is then discarded. Parsed files come from
 * loadJson's cache, which checkScene empties. A Build holds the state of one run: it first counts
 * what the files would make, then creates objects recursively while laying instances over their
 * templates, and finish() runs the queued reference lookups last. Bad input is collected as
 * Problems while the rest goes on being built, so one run can report many mistakes.
 */
#include "engine/level/level_library.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/level/registry.h"
#include "engine/level/sound_names.h"
#include "engine/scene/world.h"

namespace eng {

namespace fs = std::filesystem;

namespace {

// The keys object() accepts. "comment" is listed so that notes in a file pass, though nothing
// reads it. A key that object() learns to read must be added here too, or its use is reported as
// unknown.
const char* const kObjectKeys[] = {"name",  "tag",        "layer",    "active",   "position", "rotation",
                                   "scale", "components", "children", "template", "comment"};

bool isObjectKey(const std::string& k) {
    return std::find(std::begin(kObjectKeys), std::end(kObjectKeys), k) != std::end(kObjectKeys);
}

// Scene and template names become file names: keep them plain.
bool safeName(std::string_view name, bool allowFolders) {
    if (name.empty() || name.size() > 200) return false;
    // Refused anywhere in the name, even inside "a..b", since as a path step it would lead out of
    // the levels folder.
    if (name.find("..") != std::string_view::npos) return false;
    if (name.front() == '/' || name.back() == '/') return false;
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                        c == '-' || c == ' ' || c == '.' || (allowFolders && c == '/');
        if (!ok) return false;
    }
    return true;
}

std::string join(const std::vector<std::string>& names) {
    std::string s;
    for (const auto& n : names) s += (s.empty() ? "" : ", ") + n;
    return s;
}

// Components in list form: [{ "type": T, fields... }]. In the map form a
// component's own field called "type" (an image's fill type) is kept aside
// as "$type", not overwritten by the component's type.
Json componentsAsList(const Json& comps) {
    if (comps.is_array()) return comps;
    Json list = Json::array();
    if (!comps.is_object()) return list;
    // Json keeps object keys sorted, so the map form yields components in alphabetical order of
    // type, whatever order the file has. Only the list form keeps the file's order.
    for (const auto& [type, fields] : comps.items()) {
        Json entry = fields.is_object() ? fields : Json::object();
        // Fields that are not an object travel on under "$bad", because the file and object path
        // needed for a message are known only in components(), which reports them and skips the
        // component.
        if (!fields.is_object()) entry["$bad"] = fields;
        if (entry.contains("type")) entry["$type"] = entry["type"];
        entry["type"] = type;
        list.push_back(entry);
    }
    return list;
}

}  // namespace

// The state of a single build run. Callers ask withinBudget() first, then call object() for each
// top-level entry, then finish() once. The limits count per Build, not per World, so each
// buildTemplate call starts again from zero.
struct LevelLibrary::Build {
    // The top-level object is depth 0, so objects at depth 64 are the last ones built. The limit
    // also ends the recursion of the counting functions.
    static constexpr int kMaxDepth = 64;
    // Templates within templates, along one line of objects and their bases.
    static constexpr std::size_t kMaxTemplateNesting = 16;
    // Far more than any level holds; a few small templates that each hold
    // ten of the next would otherwise ask for a hundred million.
    static constexpr std::size_t kMaxObjects = 500000;
    Build(LevelLibrary& l, World& w, Problems& p) : lib(l), world(w), problems(p) {}
    LevelLibrary& lib;
    World& world;
    Problems& problems;
    std::vector<std::function<void()>> deferred;
    std::vector<std::string> templateStack;
    std::size_t made = 0;
    bool overBudget = false;

    // What one instance of a template makes below its own object, learnt
    // once per template while counting.
    struct TemplateCount {
        // The instance's own object is left out, because whoever lists the instance already counts
        // 1 for it.
        std::size_t below = 0;
        bool hasChildren = false;  // its object (with its bases) lists children
        bool counting = true;      // still being counted: a cycle, made nothing
    };
    std::map<std::string, TemplateCount, std::less<>> counts;

    // A sum that stops at kMaxObjects + 1, meaning "too many": 300000 + 400000 gives 500001. Since
    // both inputs are checked first, a + b stays at or below a million and cannot overflow,
    // however steeply nested templates multiply.
    static std::size_t add(std::size_t a, std::size_t b) { return a > kMaxObjects || b > kMaxObjects ? kMaxObjects + 1 : std::min(a + b, kMaxObjects + 1); }

    // The base a template instance names, when it can be read; broken ones
    // count as nothing here and are reported by the build.
    const Json* baseOf(const Json& in) {
        if (!in.is_object() || !in.contains("template") || !in["template"].is_string()) return nullptr;
        const std::string name = in["template"].get<std::string>();
        if (!lib.hasTemplate(name)) return nullptr;
        Problems ignored;
        const Json* base = lib.loadJson(lib.templatePath(name), ignored);
        return base && base->is_object() ? base : nullptr;
    }

    const TemplateCount& countTemplate(const std::string& name, const Json& base, int depth) {
        if (auto it = counts.find(name); it != counts.end()) return it->second;
        // The placeholder goes in before the recursion, with counting still true. A template that
        // reaches itself finds this entry in the lookup above and stops there instead of recursing
        // forever.
        counts[name] = TemplateCount{};
        TemplateCount c;
        // The count already takes in the objects of the base's own base, since countBelow follows
        // "template" as well. The lookup of the deeper base below is only needed for hasChildren.
        c.below = countBelow(base, depth);
        c.hasChildren = base.contains("children") && base["children"].is_array();
        if (const Json* deeper = baseOf(base)) {
            const TemplateCount& d = countTemplate(base["template"].get<std::string>(), *deeper, depth);
            // Mirrors the merge in expandTemplate: a template without a "children" key inherits
            // its base's list, while one whose "children" is not a list replaces it.
            c.hasChildren = c.hasChildren || (!base.contains("children") && d.hasChildren);
        }
        c.counting = false;
        return counts[name] = c;
    }

    // The objects that building `in` makes below it, counted from the files
    // without building anything.
    std::size_t countBelow(const Json& in, int depth) {
        if (!in.is_object() || depth > kMaxDepth) return 0;
        std::size_t own = 0;
        const bool listsChildren = in.contains("children") && in["children"].is_array();
        // Each child counts 1 for itself plus what lies below it: two plain children and one that
        // holds three give 1 + 1 + 4 = 6.
        if (listsChildren)
            for (const Json& c : in["children"]) own = add(own, add(1, countBelow(c, depth + 1)));
        const Json* base = baseOf(in);
        if (!base) return own;
        const TemplateCount& t = countTemplate(in["template"].get<std::string>(), *base, depth);
        if (t.counting) return own;
        // The instance's children join the template's list, or stand alone
        // when the template lists none.
        if (in.contains("children") && !(listsChildren && t.hasChildren)) return own;
        // Both lists join, or the instance has no "children" key: two children on the instance and
        // three from the template make 5. This must follow the merge rules of expandTemplate, or
        // the count and the build drift apart.
        return add(own, t.below);
    }

    // The templates that make most of what `in` makes, outermost first.
    std::string heaviestChain(const Json* in, int depth) {
        // Walks down from `in`, at each step entering whichever makes more objects, the template
        // it names or its largest child, and notes each template name passed. The result reads
        // like "A > B > C". The guard of 128 steps ends the walk when templates form a cycle.
        std::string chain;
        for (int guard = 0; in && in->is_object() && guard < kMaxDepth * 2; ++guard) {
            const Json* next = nullptr;
            std::size_t most = 0;
            if (const Json* base = baseOf(*in)) {
                chain += (chain.empty() ? "" : " > ") + (*in)["template"].get<std::string>();
                next = base;
                most = countBelow(*base, depth);
            }
            if (in->contains("children") && (*in)["children"].is_array())
                for (const Json& c : (*in)["children"]) {
                    const std::size_t n = add(1, countBelow(c, depth + 1));
                    // Strictly more, so on a tie the walk goes into the template, and among equal
                    // children into the first.
                    if (n > most) {
                        most = n;
                        next = &c;
                    }
                }
            // Only a step to a child goes one level deeper; a template's keys belong to the same
            // object. The comparison works because loadJson returns the same cached document each
            // time it is asked for the same path.
            if (next != nullptr && next != baseOf(*in)) ++depth;
            in = next;
        }
        return chain;
    }

    // False, with one problem line, when the objects `list` would make pass
    // the limit.
    bool withinBudget(const Json& list, const std::string& file) {
        std::size_t total = 0;
        const Json* heaviest = nullptr;
        std::size_t most = 0;
        for (const Json& o : list) {
            // Each entry counts itself plus everything below it. The entry with the highest count
            // is remembered so that the one message can name it and the templates behind it.
            const std::size_t n = add(1, countBelow(o, 0));
            total = add(total, n);
            if (n > most) {
                most = n;
                heaviest = &o;
            }
        }
        if (total <= kMaxObjects) return true;
        std::string where;
        if (heaviest && heaviest->is_object() && heaviest->contains("name") && (*heaviest)["name"].is_string())
            where = (*heaviest)["name"].get<std::string>();
        const std::string chain = heaviestChain(heaviest, 0);
        problems.add(file, where, chain.empty() ? "children" : "template",
                     "would make more than " + std::to_string(kMaxObjects) + " objects" +
                         (chain.empty() ? std::string() : " through " + chain));
        // Set here as well as in object(), so that even a caller that went on to call object()
        // would get nothing built.
        overBudget = true;
        return false;
    }

    ReadContext context(const std::string& file, const std::string& object, const std::string& where,
                        GameObject* self) {
        // The context points into this Build, to its deferred list and its problems, so whatever
        // is queued through it has to run in finish() while the Build still exists.
        ReadContext c;
        c.world = &world;
        c.registry = &lib.registry_;
        c.assets = &lib.assets_;
        c.levels = &lib;
        c.problems = &problems;
        c.deferred = &deferred;
        c.file = file;
        c.object = object;
        c.where = where;
        c.self = self;
        return c;
    }

    // The template's object with the instance's keys laid over it.
    bool expandTemplate(const Json& instance, const std::string& file, const std::string& where, Json& out) {
        // Works from the base up: a template that itself names a template is expanded first, then
        // the instance's keys go on top, so the outermost value wins. Returns false after a
        // problem was reported, with templateStack as it was on entry and `out` not to be used.
        const Json& t = instance["template"];
        if (!t.is_string()) {
            problems.add(file, where, "template", "expected a template name, got " + describeJson(t));
            return false;
        }
        const std::string name = t.get<std::string>();
        // The stack holds names of templates being expanded or whose children are being built, so
        // finding the name again means the expansion would never end.
        if (std::find(templateStack.begin(), templateStack.end(), name) != templateStack.end()) {
            problems.add(file, where, "template", "template '" + name + "' contains itself");
            return false;
        }
        if (templateStack.size() >= kMaxTemplateNesting) {
            std::string chain;
            for (const auto& outer : templateStack) chain += outer + " > ";
            problems.add(file, where, "template",
                         "templates nest deeper than " + std::to_string(kMaxTemplateNesting) + " (" + chain + name +
                             ")");
            return false;
        }
        if (!lib.hasTemplate(name)) {
            problems.add(file, where, "template", "no template '" + name + "'");
            return false;
        }
        const Json* base = lib.loadJson(lib.templatePath(name), problems);
        if (!base) return false;
        if (!base->is_object()) {
            problems.add(lib.templatePath(name), "", "", "a template holds one object");
            return false;
        }
        Json merged = *base;
        if (base->contains("template")) {
            templateStack.push_back(name);
            const bool ok = expandTemplate(*base, lib.templatePath(name), "", merged);
            templateStack.pop_back();
            if (!ok) return false;
        }
        for (const auto& [key, value] : instance.items()) {
            if (key == "template") continue;
            // Components merge field by field. With a template Light of range 5 and intensity 2,
            // an instance that gives only range 8 ends with range 8 and intensity 2. Both sides
            // are first brought to list form, so one may use the map form and the other the list.
            if (key == "components" && merged.contains("components")) {
                Json list = componentsAsList(merged["components"]);
                for (const Json& entry : componentsAsList(value)) {
                    // Finds the first entry of that type. When a template holds two components of
                    // one type, an instance's fields go to the first of them.
                    auto same = std::find_if(list.begin(), list.end(), [&](const Json& e) {
                        return e.contains("type") && entry.contains("type") && e["type"] == entry["type"];
                    });
                    if (same == list.end() || !entry.is_object()) {
                        list.push_back(entry);
                        continue;
                    }
                    for (const auto& [fk, fv] : entry.items()) (*same)[fk] = fv;
                }
                merged["components"] = list;
            } else if (key == "children" && merged.contains("children") && merged["children"].is_array() &&
                       value.is_array()) {
                // Children are added after the template's own; an instance cannot remove or change
                // a template's child through this list. When either side is not a list, the branch
                // below replaces the whole value.
                for (const Json& c : value) merged["children"].push_back(c);
            } else {
                merged[key] = value;
            }
        }
        merged.erase("template");
        // The name stays on the stack after a successful return, so that a child naming the same
        // template is caught while the children are built. The caller must cut the stack back, as
        // object() does with stackDepth.
        templateStack.push_back(name);
        out = std::move(merged);
        return true;
    }

    GameObject* object(const Json& in, GameObject* parent, const std::string& file, const std::string& parentPath,
                       std::size_t index, int depth = 0) {
        // Names the object by its place in the list until its real name is known: the third child
        // of Hall is reported as "Hall/#2".
        const std::string fallback = (parentPath.empty() ? "" : parentPath + "/") + "#" + std::to_string(index);
        if (depth > kMaxDepth) {
            problems.add(file, fallback, "children", "nested deeper than " + std::to_string(kMaxDepth) + " levels");
            return nullptr;
        }
        if (!in.is_object()) {
            problems.add(file, fallback, "", "expected an object, got " + describeJson(in));
            return nullptr;
        }
        // Must live until the end of the function: j refers to it, and the children are built from
        // inside it.
        Json expanded;
        const Json* jp = &in;
        // Remembered before expandTemplate pushes anything. Each return after a successful
        // expansion restores this size, or the siblings that follow would be taken for objects
        // inside this template.
        const std::size_t stackDepth = templateStack.size();
        if (in.contains("template")) {
            if (!expandTemplate(in, file, fallback, expanded)) return nullptr;
            jp = &expanded;
        }
        const Json& j = *jp;
        std::string name = "GameObject";
        if (j.contains("name")) {
            if (!j["name"].is_string() || j["name"].get<std::string>().empty() ||
                j["name"].get<std::string>().find('/') != std::string::npos) {
                // A bad name is reported and the object is still built as "GameObject", so its
                // other mistakes show up in the same run. A '/' is refused because it separates
                // the steps of object paths.
                problems.add(file, fallback, "name", "expected a name without '/', got " + describeJson(j["name"]));
            } else {
                name = j["name"].get<std::string>();
            }
        }
        const std::string path = parentPath.empty() ? name : parentPath + "/" + name;
        for (const auto& [key, value] : j.items())
            if (!isObjectKey(key))
                problems.add(file, path, key,
                             "unknown key (an object has name, tag, layer, active, position, rotation, scale, "
                             "components, children, template)");

        // The count above is from the files; this one holds whatever it missed.
        if (overBudget) {
            templateStack.resize(stackDepth);
            return nullptr;
        }
        // `made` counts over the whole Build, not per top-level object. Once the limit is passed,
        // overBudget makes each later call return above, which leaves a single message instead of
        // one per object.
        if (++made > kMaxObjects) {
            problems.add(file, path, "", "makes more than " + std::to_string(kMaxObjects) + " objects");
            overBudget = true;
            templateStack.resize(stackDepth);
            return nullptr;
        }
        GameObject& o = world.createObject(name, parent);
        if (j.contains("tag")) {
            if (j["tag"].is_string())
                o.setTag(j["tag"].get<std::string>());
            else
                problems.add(file, path, "tag", "expected a string, got " + describeJson(j["tag"]));
        }
        if (j.contains("layer")) {
            const Json& l = j["layer"];
            // The range is tested on a long long before the value becomes an int; otherwise
            // 4294967301 could be cut down to 5 and pass as a layer.
            if (l.is_number_integer() && l.get<long long>() >= 0 && l.get<long long>() < 32) {
                o.setLayer(l.get<int>());
            } else if (l.is_string() && world.layers().layer(l.get<std::string>()) >= 0) {
                o.setLayer(world.layers().layer(l.get<std::string>()));
            } else {
                problems.add(file, path, "layer", "expected a layer number 0..31 or a layer name, got " + describeJson(l));
            }
        }
        if (j.contains("active")) {
            if (j["active"].is_boolean())
                o.setActive(j["active"].get<bool>());
            else
                problems.add(file, path, "active", "expected true or false, got " + describeJson(j["active"]));
        }
        if (j.contains("position")) {
            // p starts from the current position, which is kept if the codec reports a problem
            // without setting a value. Rotation and scale below work the same way.
            Vec3 p = o.transform().localPosition();
            FieldCodec<Vec3>::read(j["position"], p, context(file, path, "position", &o));
            o.transform().setLocalPosition(p);
        }
        if (j.contains("rotation")) {
            Quat q = o.transform().localRotation();
            FieldCodec<Quat>::read(j["rotation"], q, context(file, path, "rotation", &o));
            o.transform().setLocalRotation(q);
        }
        if (j.contains("scale")) {
            Vec3 s = o.transform().localScale();
            // A single number scales all axes alike, so 2 stands for [2, 2, 2].
            if (j["scale"].is_number()) {
                float u = 1;
                FieldCodec<float>::read(j["scale"], u, context(file, path, "scale", &o));
                s = Vec3(u);
            } else {
                FieldCodec<Vec3>::read(j["scale"], s, context(file, path, "scale", &o));
            }
            o.transform().setLocalScale(s);
        }
        if (j.contains("components")) components(j["components"], o, file, path);
        if (j.contains("children")) {
            const Json& kids = j["children"];
            if (!kids.is_array()) {
                problems.add(file, path, "children", "expected a list of objects, got " + describeJson(kids));
            } else {
                // A child that fails returns null and is left out, while its siblings are still
                // built. The index goes along for messages about a child whose name is not yet
                // known.
                for (std::size_t i = 0; i < kids.size(); ++i) object(kids[i], &o, file, path, i, depth + 1);
            }
        }
        templateStack.resize(stackDepth);
        return &o;
    }

    void components(const Json& comps, GameObject& o, const std::string& file, const std::string& path) {
        if (!comps.is_object() && !comps.is_array()) {
            problems.add(file, path, "components", "expected an object of components, got " + describeJson(comps));
            return;
        }
        // A faulty entry is reported and skipped, and the others are still added. The checks run
        // before create(), so an unknown or abstract type, or fields that are not an object, add
        // nothing to the object.
        for (const Json& entry : componentsAsList(comps)) {
            if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string()) {
                problems.add(file, path, "components", "each component needs a \"type\"");
                continue;
            }
            const std::string type = entry["type"].get<std::string>();
            const TypeInfo* info = lib.registry_.find(type);
            if (!info) {
                problems.add(file, path, type, "unknown component type");
                continue;
            }
            if (!info->create) {
                problems.add(file, path, type, "is an abstract type and cannot be added");
                continue;
            }
            if (entry.contains("$bad")) {
                problems.add(file, path, type, "expected an object of fields, got " + describeJson(entry["$bad"]));
                continue;
            }
            // The component exists before its fields are read, so a bad field leaves a component
            // behind with its other fields set. References may be set later still, in finish().
            Component& c = info->create(o);
            for (const auto& [rawKey, value] : entry.items()) {
                if (rawKey == "type" || rawKey == "comment") continue;
                // Undoes the renaming of componentsAsList. In the list form "type" always means
                // the component's type, so a field of that name has to be written "$type" there.
                const std::string key = rawKey == "$type" ? "type" : rawKey;
                const FieldInfo* f = info->field(key);
                if (!f) {
                    std::vector<std::string> names;
                    for (const FieldInfo& fi : info->fields) names.push_back(fi.name);
                    problems.add(file, path, type + "." + key,
                                 "unknown field" + (names.empty() ? std::string(" (it has none)")
                                                                  : " (fields: " + join(names) + ")"));
                    continue;
                }
                ReadContext ctx = context(file, path, type + "." + key, &o);
                f->read(c, value, ctx);
            }
        }
    }

    void finish() {
        // References resolve once everything exists; a resolution may queue more.
        for (std::size_t i = 0; i < deferred.size(); ++i) {
            // Moved out before the call: fn may append to deferred, and a vector that grows would
            // move the very function that is running.
            auto fn = std::move(deferred[i]);
            fn();
        }
        deferred.clear();
    }
};

// assets_ receives *files_, and members are initialised in the order they are declared, so root_
// and files_ have to be declared before it.
LevelLibrary::LevelLibrary(fs::path root, TypeRegistry& registry, Log& log)
    : root_(std::move(root)),
      files_(std::make_unique<DiskTree>(root_)),
      registry_(registry),
      log_(log),
      assets_(root_, *files_, registry) {}

// Takes ownership of the tree, which must not be null since it is dereferenced here. root_ stays
// an empty path, and scenes and templates are read through the tree.
LevelLibrary::LevelLibrary(std::unique_ptr<FileTree> files, TypeRegistry& registry, Log& log)
    : files_(std::move(files)), registry_(registry), log_(log), assets_(root_, *files_, registry) {}

LevelLibrary::~LevelLibrary() = default;

bool LevelLibrary::hasScene(std::string_view name) const {
    // No folders are allowed, so "templates/Player" is not a scene name even though such a file
    // may exist under levels/.
    if (!safeName(name, false)) return false;
    return files_->isFile("levels/" + std::string(name) + ".json");
}

// Accepts both spellings: "Player" and "templates/Player" give "levels/templates/Player.json". It
// does not check the name; hasTemplate does that before it looks for the file.
std::string LevelLibrary::templatePath(std::string_view name) const {
    std::string n(name);
    if (!n.starts_with("templates/")) n = "templates/" + n;
    return "levels/" + n + ".json";
}

bool LevelLibrary::hasTemplate(std::string_view name) const {
    if (!safeName(name, true)) return false;
    return files_->isFile(templatePath(name));
}

std::vector<std::string> LevelLibrary::sceneNames() const {
    std::vector<std::string> out;
    // Not recursive, which keeps the files of levels/templates out of the scene list.
    for (const std::string& rel : files_->jsonFiles("levels", false))
        out.push_back(fs::path(rel).stem().string());
    return out;
}

std::vector<std::string> LevelLibrary::templateNames() const {
    std::vector<std::string> out;
    for (std::string rel : files_->jsonFiles("levels/templates", true)) {
        // Cuts both ends off: "levels/templates/npc/Guard.json" becomes "templates/npc/Guard", a
        // name templatePath accepts as it is.
        rel = rel.substr(std::string("levels/").size());
        out.push_back(rel.substr(0, rel.size() - std::string(".json").size()));
    }
    return out;
}

// The returned document belongs to the cache, so the pointer must not be kept past checkScene,
// which clears it. A failed read gives null and is not cached, so the next call tries the file
// again.
const Json* LevelLibrary::loadJson(const std::string& relPath, Problems& problems) {
    if (auto it = cache_.find(relPath); it != cache_.end()) return &it->second;
    Json j;
    if (!readJsonFile(*files_, relPath, j, problems)) return nullptr;
    return &cache_.emplace(relPath, std::move(j)).first->second;
}

void LevelLibrary::buildSceneJson(World& world, Scene& scene, const Json& j, const std::string& file,
                                  Problems& problems) {
    Build b{*this, world, problems};
    if (!j.is_object()) {
        problems.add(file, "", "", "a scene file holds one object with \"scene\" and \"objects\"");
        return;
    }
    // All sections are handled before any object is built, wherever "objects" stands in the file,
    // because objects may use the layer names set here.
    for (const auto& [key, value] : j.items()) {
        if (key == "comment" || key == "objects") continue;
        if (key == "scene") {
            // A scene without a name, as validateSceneJson passes, skips the comparison with the
            // file's name.
            if (!value.is_string())
                problems.add(file, "", "scene", "expected the scene name, got " + describeJson(value));
            else if (!scene.name().empty() && value.get<std::string>() != scene.name())
                problems.add(file, "", "scene",
                             "says \"" + value.get<std::string>() + "\" but the file is for \"" + scene.name() + "\"");
        } else if (key == "buildIndex") {
            if (value.is_number_integer())
                scene.setBuildIndex(value.get<int>());
            else
                problems.add(file, "", "buildIndex", "expected a whole number, got " + describeJson(value));
        } else if (key == "layers") {
            if (!value.is_object()) {
                problems.add(file, "", "layers", "expected {\"10\": \"Player\", ...}, got " + describeJson(value));
                continue;
            }
            for (const auto& [num, layerName] : value.items()) {
                // -1 marks a key that is not a whole number. stoi throws on "abc" and on values
                // too large for an int, while "10a" parses as 10 with used = 2, which the length
                // comparison rejects.
                int n = -1;
                try {
                    std::size_t used = 0;
                    n = std::stoi(num, &used);
                    if (used != num.size()) n = -1;
                } catch (...) {
                    n = -1;
                }
                if (!LayerNames::valid(n) || !layerName.is_string())
                    problems.add(file, "", "layers." + num, "expected a layer number 0..31 with a name");
                else
                    world.layers().set(n, layerName.get<std::string>());
            }
        } else if (const auto* check = registry_.section(key)) {
            ReadContext ctx = b.context(file, "", key, nullptr);
            (*check)(value, ctx);
            // The section is stored as written, whether or not the check reported problems; the
            // problems reach the caller separately.
            scene.setSection(key, value);
        } else {
            problems.add(file, "", key, "unknown section");
        }
    }
    if (!j.contains("objects")) {
        problems.add(file, "", "objects", "missing: a scene lists its objects");
    } else if (!j["objects"].is_array()) {
        problems.add(file, "", "objects", "expected a list of objects, got " + describeJson(j["objects"]));
    } else {
        const Json& objs = j["objects"];
        // Over the limit nothing is built at all, rather than the part that would still fit.
        if (b.withinBudget(objs, file))
            for (std::size_t i = 0; i < objs.size(); ++i) b.object(objs[i], nullptr, file, "", i);
    }
    b.finish();
}

// Runs `build` on a World that exists only for this call and returns what it reported. The batch
// is discarded at the end instead of being completed. Files read on the way stay in this library's
// cache, so a real build that follows does not read them again.
Problems LevelLibrary::checkInScratch(const std::function<void(World&, Problems&)>& build) {
    Problems problems;
    Log quiet;
    WorldConfig config;
    config.installSystems = false;
    World scratch(registry_, quiet, config);
    scratch.setLevels(this);
    scratch.setAssets(&assets_);
    scratch.beginBatch();
    build(scratch, problems);
    scratch.discardBatch();
    return problems;
}

Problems LevelLibrary::validateScene(std::string_view name) {
    const std::string file = "levels/" + std::string(name) + ".json";
    // Tested before the file is loaded, because the name becomes part of a path and hasScene is
    // what checks its characters.
    if (!hasScene(name)) {
        Problems p;
        p.add(file, "", "", "no such scene");
        return p;
    }
    return checkInScratch([&](World& w, Problems& problems) {
        const Json* j = loadJson(file, problems);
        if (!j) return;
        Scene scene{std::string(name), 0};
        buildSceneJson(w, scene, *j, file, problems);
    });
}

Problems LevelLibrary::validateSceneText(std::string_view text, const std::string& shownName) {
    Problems p;
    Json j;
    if (!parseJsonText(text, shownName, j, p)) return p;
    return validateSceneJson(j, shownName);
}

// The scene has no name here, so the "scene" key is only checked to be a string. shownName serves
// only as the file label in messages.
Problems LevelLibrary::validateSceneJson(const Json& j, const std::string& shownName) {
    return checkInScratch([&](World& w, Problems& problems) {
        Scene scene{"", 0};
        buildSceneJson(w, scene, j, shownName, problems);
    });
}

Problems LevelLibrary::validateTemplate(std::string_view name) {
    return checkInScratch([&](World& w, Problems& problems) {
        if (!hasTemplate(name)) {
            problems.add(templatePath(name), "", "", "no such template");
            return;
        }
        Build b{*this, w, problems};
        // An object with a single key, put in a list because withinBudget takes one. The template
        // thus goes through the same expansion and limits as an instance placed in a scene.
        const Json one = {{"template", std::string(name)}};
        const Json inst = Json::array({one});
        if (b.withinBudget(inst, templatePath(name))) b.object(inst[0], nullptr, templatePath(name), "", 0);
        b.finish();
    });
}

Problems LevelLibrary::validateAsset(const std::string& path) {
    Problems p;
    assets_.check(path, p);
    return p;
}

Problems LevelLibrary::validateFile(const fs::path& file) {
    std::error_code ec;
    // Both paths are made canonical before they are compared, so links and ".." steps do not hide
    // that a file lies inside the project.
    fs::path abs = fs::weakly_canonical(file, ec);
    fs::path rel = fs::relative(abs, fs::weakly_canonical(root_, ec), ec);
    const std::string r = rel.generic_string();
    const auto withSounds = [&](Problems p) {
        Json j;
        Problems ignored;
        // Read problems are ignored here because the validation whose result is passed in reads
        // the same file and reports them.
        if (readJsonFile(root_ / r, r, j, ignored)) p.append(checkSoundUses(findSoundUses(j, r, registry_), root_));
        return p;
    };
    // Has to come before the test for "levels/", which these paths match as well.
    // "levels/templates/npc/Guard.json" turns into the template name "templates/npc/Guard".
    if (!ec && r.starts_with("levels/templates/")) {
        fs::path t = fs::path(r.substr(std::string("levels/").size()));
        t.replace_extension();
        return withSounds(validateTemplate(t.generic_string()));
    }
    // Only files directly in levels/ count as scenes. One in another subfolder falls through and
    // is judged by its content.
    if (!ec && r.starts_with("levels/") && rel.parent_path() == "levels")
        return withSounds(validateScene(rel.stem().string()));
    if (!ec && r.starts_with("data/")) return validateAsset(r);
    // Outside the project tree: judge by content.
    Problems p;
    Json j;
    if (!readJsonFile(file, file.string(), j, p)) return p;
    if (j.is_object() && j.contains("asset")) {
        p.add(file.string(), "", "", "assets are checked from the project's data/ folder");
        return p;
    }
    return validateSceneJson(j, file.string());
}

Problems LevelLibrary::validateAll() {
    Problems all;
    for (const auto& s : sceneNames()) all.append(validateScene(s));
    // Each template is also checked on its own, so mistakes in one that no scene uses are found
    // too.
    for (const auto& t : templateNames()) all.append(validateTemplate(t));
    for (const auto& a : files_->jsonFiles("data", true)) all.append(validateAsset(a));
    // Sound names are checked here and not at load: a cue without a file
    // still plays (a placeholder) and must not keep a level from loading.
    all.append(checkSoundUses(findSoundUses(*this, registry_), root_));
    return all;
}

bool LevelLibrary::checkScene(std::string_view name) {
    // A fresh read each time, so a designer's edit shows on the next load.
    cache_.clear();
    // Templates that passed earlier have to be checked again, since their files may have changed
    // along with the scene's.
    checkedTemplates_.clear();
    Problems p = validateScene(name);
    for (const Problem& pr : p.all()) log_.error(pr.format());
    return p.empty();
}

// Uses the cached files, so after checkScene it builds from the same text that was checked.
// Problems are only logged: whatever could be built stays in the world, and the caller gets no
// result to test.
void LevelLibrary::buildScene(World& world, Scene& scene) {
    Problems problems;
    const std::string file = "levels/" + scene.name() + ".json";
    const Json* j = loadJson(file, problems);
    if (j) buildSceneJson(world, scene, *j, file, problems);
    for (const Problem& pr : problems.all()) log_.error(pr.format());
}

GameObject* LevelLibrary::buildTemplate(World& world, std::string_view name, GameObject* parent) {
    Problems problems;
    if (!hasTemplate(name)) {
        log_.error("Instantiate: no template '" + std::string(name) + "'");
        return nullptr;
    }
    // Checked on its own first: a broken template must not leave half an object.
    const std::string key(name);
    // One successful check per name is enough until checkScene clears the set, so repeated
    // instances skip the scratch build. A failed check is not remembered and runs again on the
    // next call.
    if (!checkedTemplates_.contains(key)) {
        Problems check = validateTemplate(name);
        if (!check.empty()) {
            for (const Problem& pr : check.all()) log_.error(pr.format());
            return nullptr;
        }
        checkedTemplates_.insert(key);
    }
    Build b{*this, world, problems};
    const Json one = {{"template", std::string(name)}};
    const Json inst = Json::array({one});
    // The parent's path only goes in front of the names in messages. The depth starts at 0 here,
    // however deep the parent itself sits.
    GameObject* root = b.withinBudget(inst, templatePath(name))
                           ? b.object(inst[0], parent, templatePath(name), parent ? parent->path() : "", 0)
                           : nullptr;
    // Runs before the return, so the references queued during the build are resolved by the time
    // the caller gets the object.
    b.finish();
    for (const Problem& pr : problems.all()) log_.error(pr.format());
    return root;
}

}  // namespace eng
