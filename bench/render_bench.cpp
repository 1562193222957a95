// The frame time of Sandbox drawn by the GL back end at 1280 x 720 on SDL's
// offscreen surface (Mesa llvmpipe here): the World's step with its draw
// phase, then glFinish so the GPU's (here, the CPU's) work is counted too.
// Also the same scene's step without a back end, for what drawing costs.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "app/gl.h"
#include "app/gl_renderer.h"
#include "app/runner.h"
#include "app/windowed_game.h"
#include "engine/prefs/preferences.h"
#include "engine/render/render_system.h"
#include "engine/scene/world.h"

namespace {

corvalt::app::RunOptions sandbox() {
    corvalt::app::RunOptions o;
    o.scene = "Sandbox";
    o.width = 1280;
    o.height = 720;
    o.root = corvalt::app::defaultRoot();
    return o;
}

void BM_SandboxFrame(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 0);  // no sound device needed to measure drawing
    std::ostringstream log;
    corvalt::app::WindowedGame game(sandbox(), log);
    if (game.start(/*allowOffscreen=*/true, /*vsync=*/false) != 0) {
        state.SkipWithError(("no GL: " + log.str()).c_str());
        return;
    }
    const bool draw = state.range(0) != 0;
    if (!draw) game.world().system<eng::RenderSystem>()->setBackend(nullptr);
    for (int i = 0; i < 10; ++i) game.frame(1.0f / 60.0f);  // the load, first uploads, warm caches
    glFinish();
    for (auto _ : state) {
        game.frame(1.0f / 60.0f);
        glFinish();
    }
    state.counters["draw_calls"] = draw ? game.renderer().drawCalls() : 0;
    state.SetLabel(draw ? "1280x720 drawn" : "step only");
}
BENCHMARK(BM_SandboxFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

namespace {

// The sewer's first view after its arrival cinematic, drawn at 1280 x 720
// on the software renderer: the frame a phone's weak GPU stands in for.
void BM_SewerWindowedFrame(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    corvalt::app::RunOptions o = sandbox();
    o.scene = "2StSewer";
    o.dataDir = (std::filesystem::temp_directory_path() / "corvalt_bench_sewer").string();
    std::ostringstream log;
    corvalt::app::WindowedGame game(o, log);
    if (game.start(/*allowOffscreen=*/true, /*vsync=*/false) != 0) {
        state.SkipWithError(("no GL: " + log.str()).c_str());
        return;
    }
    const int level = static_cast<int>(state.range(0));
    if (level < 0)
        game.renderer().setLook(corvalt::app::GlRenderer::Look::Flat);
    else if (auto* prefs = game.world().services().prefs)
        prefs->setInt("Calidad", level);
    for (int i = 0; i < 360; ++i) game.frame(1.0f / 60.0f);  // past the arrival cinematic
    glFinish();
    for (auto _ : state) {
        game.frame(1.0f / 60.0f);
        glFinish();
    }
    state.counters["draw_calls"] = game.renderer().drawCalls();
    state.SetLabel(level < 0 ? "flat baseline" : "Calidad " + std::to_string(level));
}
// -1: the flat look, no textures, shadows or effects; 0..2 the quality levels.
BENCHMARK(BM_SewerWindowedFrame)->DenseRange(-1, 2)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace
