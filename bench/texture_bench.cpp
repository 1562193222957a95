// Generating the texture of each procedural material of data/materials at
// the size the window draws them (256 pixels square): what a map's first
// frame pays once per material. Every material with a generator joins.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "app/runner.h"
#include "engine/level/assets.h"
#include "engine/level/file_tree.h"
#include "engine/level/registry.h"
#include "engine/render/material.h"
#include "engine/render/procedural.h"

namespace {

void generate(benchmark::State& state, std::shared_ptr<const eng::Material> m) {
    for (auto _ : state) {
        eng::GeneratedTexture t = eng::generateTexture(*m->generator, 256);
        benchmark::DoNotOptimize(t.albedo.data());
    }
}

const bool registered = [] {
    static eng::TypeRegistry registry;
    corvalt::app::registerAllTypes(registry);
    const std::filesystem::path root = corvalt::app::defaultRoot();
    static const eng::DiskTree files(root);
    static eng::AssetStore assets(root, files, registry);
    static eng::Problems problems;
    for (const auto& entry : std::filesystem::directory_iterator(root / "data/materials")) {
        const std::string rel = "data/materials/" + entry.path().filename().string();
        eng::ReadContext ctx;
        ctx.registry = &registry;
        ctx.assets = &assets;
        ctx.problems = &problems;
        ctx.file = rel;
        if (rel.ends_with("patterns.json")) continue;
        auto m = assets.load<eng::Material>(rel, ctx);
        if (!m || !m->generator) continue;
        benchmark::RegisterBenchmark(("BM_MaterialTexture/" + entry.path().stem().string()).c_str(), generate,
                                     std::shared_ptr<const eng::Material>(m))
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

}  // namespace
