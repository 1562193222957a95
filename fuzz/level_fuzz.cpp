// Feeds arbitrary bytes to the level loader as a scene with templates and
// assets of its own: it must report problems, never crash, hang or leak.
//
// The input is a scene file, optionally followed by more files, each after a
// line "@@PATH" (PATH under levels/templates/ or data/, without ".json" for
// templates):
//
//   {"scene": "Fuzz", "objects": [{"template": "templates/Ten"}]}
//   @@templates/Ten
//   {"name": "T", "children": [{"template": "templates/Leaf"}, ...]}
//
// They join a small tree held in memory: a few of the project's own
// templates and assets, so that the fuzzer starts from files the game uses.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>

#include "engine/core/log.h"
#include "engine/level/file_tree.h"
#include "engine/level/level_library.h"
#include "engine/level/registry.h"
#include "engine/modules.h"
#include "game_types.h"

namespace {

// Project files copied into every input's tree.
const char* const kBaseFiles[] = {
    "levels/templates/Crate.json",         "levels/templates/LooseCrate.json", "levels/templates/CameraRig.json",
    "levels/templates/EventSystem.json",   "levels/templates/InputManager.json", "data/input/bindings.json",
};

struct Env {
    eng::Log log;
    eng::TypeRegistry registry;
    std::map<std::string, std::string> base;
    Env() {
        eng::registerEngineTypes(registry);
        corvalt::registerGameTypes(registry);
        const eng::DiskTree disk(CORVALT_SOURCE_ROOT);
        for (const char* rel : kBaseFiles)
            if (auto text = disk.read(rel)) base[rel] = *text;
    }
};

std::string fileFor(std::string_view path) {
    if (path.starts_with("data/")) return std::string(path);
    return "levels/" + std::string(path) + ".json";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Env env;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto tree = std::make_unique<eng::MemoryTree>();
    for (const auto& [rel, body] : env.base) tree->put(rel, body);

    std::size_t at = text.find("\n@@");
    const std::string_view scene = text.substr(0, at);
    while (at != std::string_view::npos) {
        const std::size_t nameStart = at + 3;
        const std::size_t nameEnd = std::min(text.find('\n', nameStart), text.size());
        const std::string_view name = text.substr(nameStart, nameEnd - nameStart);
        at = nameEnd < text.size() ? text.find("\n@@", nameEnd) : std::string_view::npos;
        const std::size_t bodyStart = std::min(nameEnd + 1, text.size());
        const std::size_t bodyEnd = at == std::string_view::npos ? text.size() : at;
        if (name.starts_with("templates/") || name.starts_with("data/"))
            tree->put(fileFor(name), std::string(text.substr(bodyStart, bodyEnd - bodyStart)));
    }
    tree->put("levels/Fuzz.json", std::string(scene));

    eng::LevelLibrary levels(std::move(tree), env.registry, env.log);
    (void)levels.validateAll();
    return 0;
}
