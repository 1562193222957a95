#pragma once
// A scene: the root objects loaded from one level (or kept across loads, for
// the persistent scene) and the level's settings sections.

#include <cstddef>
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
    const std::vector<GameObject*>& roots() const {
        if (holes_ > 0) compactRoots();
        return roots_;
    }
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
    // Unlinking leaves a null behind, swept out on the next read, so that a
    // scene of many roots unloads in linear time rather than shifting the
    // rest of the list once per root.
    void compactRoots() const {
        std::erase(roots_, nullptr);
        holes_ = 0;
        unlinkHint_ = 0;
    }
    mutable std::vector<GameObject*> roots_;
    mutable std::size_t holes_ = 0;
    mutable std::size_t unlinkHint_ = 0;  // where the last unlinked root was
    std::map<std::string, nlohmann::json> sections_;
};

}  // namespace eng
