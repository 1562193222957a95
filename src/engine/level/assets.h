#pragma once
// AssetStore: the shared assets of data/ (animator controllers, timelines,
// boss states, ...). Each file is read once; every field that names it gets
// the same object, so run-time changes to an asset are seen by all users.
// Every asset file is a JSON object whose "asset" key names its registered type.

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>

#include "engine/level/codecs.h"
#include "engine/level/file_tree.h"

namespace eng {

class TypeRegistry;

class AssetStore {
public:
    // Files come from `files`, which outlives the store; `root` is where they
    // lie on disk, for the few readers of files that are not JSON (textures).
    AssetStore(std::filesystem::path root, const FileTree& files, const TypeRegistry& registry)
        : root_(std::move(root)), files_(files), registry_(registry) {}

    // `path` is relative to the project root ("data/anim/hunter.json").
    // Null, with the problems reported through ctx, when it cannot be loaded.
    std::shared_ptr<void> load(const std::string& path, std::type_index type, const ReadContext& ctx);
    template <class A>
    std::shared_ptr<A> load(const std::string& path, const ReadContext& ctx) {
        return std::static_pointer_cast<A>(load(path, typeid(A), ctx));
    }
    // Checks one asset file on its own (the validator); reports into `problems`.
    void check(const std::string& path, Problems& problems);
    const std::filesystem::path& root() const { return root_; }
    const FileTree& files() const { return files_; }

private:
    struct Entry {
        std::type_index type = typeid(void);
        std::shared_ptr<void> value;
    };
    std::filesystem::path root_;
    const FileTree& files_;
    const TypeRegistry& registry_;
    std::map<std::string, Entry> cache_;
};

// Deeper than any level or asset needs, far shallower than the stack allows.
inline constexpr std::size_t kMaxJsonNesting = 512;
// How deep the lists and objects of a JSON text nest, found without parsing.
std::size_t jsonNesting(std::string_view text);
// Parses JSON text, comments allowed, refusing nesting beyond kMaxJsonNesting;
// problems name `shownName`.
bool parseJsonText(std::string_view text, const std::string& shownName, Json& out, Problems& problems);
// Reads a whole JSON file the same way.
bool readJsonFile(const std::filesystem::path& file, const std::string& shownName, Json& out, Problems& problems);
bool readJsonFile(const FileTree& files, const std::string& rel, Json& out, Problems& problems);

}  // namespace eng
