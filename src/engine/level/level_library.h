#pragma once
// LevelLibrary: the level files of a project root.
//   levels/NAME.json             one scene per scene name
//   levels/templates/NAME.json   templates, instantiated as "templates/NAME"
//   data/**.json                 shared assets ("asset": "Type")
//
// A scene file:
//   { "scene": "Sandbox", "buildIndex": 0,
//     "layers": { "10": "Player" },
//     "physics": {...}, "navigation": {...},      sections registered by modules
//     "objects": [ OBJECT, ... ] }
// An object:
//   { "name": "Door", "tag": "Untagged", "layer": 0 | "Player", "active": true,
//     "position": [x, y, z], "rotation": [pitch, yaw, roll], "scale": [x, y, z] | s,
//     "components": { "Type": { "field": value, ... }, ... }
//                 | [ { "type": "Type", "field": value, ... }, ... ],
//     "children": [ OBJECT, ... ],
//     "template": "templates/Player" }   the template's object, with this one's keys over it
// A template file holds one OBJECT.
//
// Everything is checked before anything is used, and every problem is
// reported at once, as "file: object/path: Component.field: what is wrong".

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/level/assets.h"
#include "engine/level/codecs.h"
#include "engine/level/file_tree.h"
#include "engine/level/problems.h"

namespace eng {

class World;
class Scene;
class GameObject;
class TypeRegistry;
class Log;

class LevelLibrary {
public:
    LevelLibrary(std::filesystem::path root, TypeRegistry& registry, Log& log);
    // The files of `files` rather than a folder on disk (the fuzzer, tests).
    LevelLibrary(std::unique_ptr<FileTree> files, TypeRegistry& registry, Log& log);
    ~LevelLibrary();

    const std::filesystem::path& root() const { return root_; }
    AssetStore& assets() { return assets_; }

    bool hasScene(std::string_view name) const;
    bool hasTemplate(std::string_view name) const;
    std::vector<std::string> sceneNames() const;
    std::vector<std::string> templateNames() const;

    // World's side of a scene load: check without side effects (problems go
    // to the log), then build into the world's open batch.
    bool checkScene(std::string_view name);
    void buildScene(World& world, Scene& scene);
    // Builds a template's objects into the world's open batch; null, with
    // the problems logged, when it is unknown or broken.
    GameObject* buildTemplate(World& world, std::string_view name, GameObject* parent);

    // The validator.
    Problems validateScene(std::string_view name);
    Problems validateTemplate(std::string_view name);
    Problems validateAsset(const std::string& path);
    Problems validateFile(const std::filesystem::path& file);
    Problems validateAll();

    // Parsing and checking without a project tree (the fuzzer, tests).
    Problems validateSceneText(std::string_view text, const std::string& shownName);

private:
    struct Build;
    const Json* loadJson(const std::string& relPath, Problems& problems);
    std::string templatePath(std::string_view name) const;
    void buildSceneJson(World& world, Scene& scene, const Json& j, const std::string& file, Problems& problems);
    Problems validateSceneJson(const Json& j, const std::string& shownName);
    Problems checkInScratch(const std::function<void(World&, Problems&)>& build);

    std::filesystem::path root_;
    std::unique_ptr<FileTree> files_;
    TypeRegistry& registry_;
    Log& log_;
    AssetStore assets_;
    std::map<std::string, Json, std::less<>> cache_;
    std::set<std::string> checkedTemplates_;
};

}  // namespace eng
