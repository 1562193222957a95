// Feeds arbitrary bytes to the scripted input reader and plays what it
// accepts for a few seconds of frames: problems are reported, playback never
// crashes, hangs or grows without bound.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/core/log.h"
#include "engine/input/script.h"
#include "engine/level/registry.h"
#include "engine/scene/world.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static eng::TypeRegistry registry;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    eng::Problems problems;
    eng::InputScript script = eng::InputScript::parse(text, "fuzz.txt", problems);
    if (!problems.empty()) (void)problems.text();
    eng::Log log;
    eng::World world(registry, log);
    auto& player = world.addSystem<eng::ScriptPlayer>(std::move(script));
    for (int frame = 0; frame < 240; ++frame) world.step(1.0f / 60.0f);
    player.endOfRun(world);
    return 0;
}
