// Feeds arbitrary bytes to the level loader as a scene file: it must report
// problems, never crash, hang or leak.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/runner.h"
#include "engine/core/log.h"
#include "engine/level/level_library.h"
#include "engine/level/registry.h"

namespace {
struct Env {
    eng::Log log;
    eng::TypeRegistry registry;
    eng::LevelLibrary levels;
    Env() : levels(corvalt::app::defaultRoot(), registry, log) { corvalt::app::registerAllTypes(registry); }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Env env;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    (void)env.levels.validateSceneText(text, "fuzz.json");
    return 0;
}
