// Inputs that once cost the square of their size: validating a level of many
// top-level objects (each unlinked when the scratch build is thrown away) and
// playing a script of many long drags. Both must grow linearly: doubling the
// input should about double the time.

#include <benchmark/benchmark.h>

#include "app/runner.h"
#include "engine/core/log.h"
#include "engine/input/script.h"
#include "engine/level/level_library.h"
#include "engine/level/registry.h"
#include "engine/scene/world.h"

namespace {

// args: top-level objects in the level
void BM_ValidateFlatLevel(benchmark::State& state) {
    eng::Log log;
    eng::TypeRegistry registry;
    corvalt::app::registerAllTypes(registry);
    eng::LevelLibrary levels(corvalt::app::defaultRoot(), registry, log);
    std::string text = R"({"scene": "Flat", "objects": [)";
    for (std::int64_t i = 0; i < state.range(0); ++i)
        text += (i ? ",\n" : "") + std::string(R"({"name": "Crate)") + std::to_string(i) +
                R"(", "position": [1, 2, 3], "children": [{"name": "Lid"}]})";
    text += "]}";
    for (auto _ : state) {
        eng::Problems p = levels.validateSceneText(text, "Flat.json");
        benchmark::DoNotOptimize(p);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ValidateFlatLevel)->RangeMultiplier(4)->Range(1 << 12, 1 << 16)->Unit(benchmark::kMillisecond)->Complexity();

// args: drags, each of 100,000 steps; the run plays 600 frames of them
void BM_PlayLongDrags(benchmark::State& state) {
    std::string text;
    for (std::int64_t i = 0; i < state.range(0); ++i) text += "frame " + std::to_string(i % 50) + " drag 0 0 1000 500 100000\n";
    for (std::int64_t i = 0; i < state.range(0) * 10; ++i) text += "frame " + std::to_string(100 + i) + " tap Interact\n";
    for (auto _ : state) {
        state.PauseTiming();
        eng::Log log;
        eng::TypeRegistry registry;
        eng::World world(registry, log);
        eng::Problems problems;
        world.addSystem<eng::ScriptPlayer>(eng::InputScript::parse(text, "drags.txt", problems));
        state.ResumeTiming();
        for (int f = 0; f < 600; ++f) world.step(1.0f / 60.0f);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_PlayLongDrags)->RangeMultiplier(4)->Range(16, 1024)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
