#pragma once
// A scene: the root objects loaded from one level (or kept across loads, for
// the persistent scene) and the level's settings sections.

#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace eng {

class GameObject;

class Scene {
public:
    Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}
    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }
    void setBuildIndex(int index) { buildIndex_ = index; }
    const std::vector<GameObject*>& roots() const { return roots_; }
    bool isLoaded() const { return loaded_; }

    // Sections of the level file beyond its objects ("physics",
    // "navigation", ...), already checked by their registered handlers;
    // the owning system reads them when the scene has loaded.
    const nlohmann::json* section(const std::string& key) const {
        auto it = sections_.find(key);
        return it == sections_.end() ? nullptr : &it->second;
    }
    void setSection(const std::string& key, nlohmann::json value) { sections_[key] = std::move(value); }

private:
    friend class World;
    friend class GameObject;
    std::string name_;
    int buildIndex_;
    bool loaded_ = false;
    std::vector<GameObject*> roots_;
    std::map<std::string, nlohmann::json> sections_;
};

}  // namespace eng
