// The frame time of Sandbox drawn by the GL back end at 1280 x 720 on SDL's
// offscreen surface (Mesa llvmpipe here): the World's step with its draw
// phase, then glFinish so the GPU's (here, the CPU's) work is counted too.
// Also the same scene's step without a back end, for what drawing costs.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <sstream>

#include "app/gl.h"
#include "app/gl_renderer.h"
#include "app/runner.h"
#include "app/windowed_game.h"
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
