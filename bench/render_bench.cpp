// The frame time of Sandbox drawn by the GL back end at 1280 x 720 on SDL's
// offscreen surface (Mesa llvmpipe here): the World's step with its draw
// phase, then glFinish so the GPU's (here, the CPU's) work is counted too.
// Also the same scene's step without a back end, for what drawing costs.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <string>
#include <cstdlib>
#include <memory>
#include <vector>
#include <filesystem>
#include <sstream>

#include "app/gl.h"
#include "app/gl_renderer.h"
#include "app/runner.h"
#include "app/windowed_game.h"
#include "effects/quita_light_beam.h"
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
struct SewerView {
    std::ostringstream log;
    std::unique_ptr<corvalt::app::WindowedGame> game;

    // False, with the reason in `log`, without a GL context.
    bool start() {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        corvalt::app::RunOptions o = sandbox();
        o.scene = "2StSewer";
        o.dataDir = (std::filesystem::temp_directory_path() / "corvalt_bench_sewer").string();
        game = std::make_unique<corvalt::app::WindowedGame>(o, log);
        if (game->start(/*allowOffscreen=*/true, /*vsync=*/false) != 0) return false;
        // Past the arrival (its cinematic and the fade from black) undrawn.
        auto* rs = game->world().system<eng::RenderSystem>();
        rs->setBackend(nullptr);
        for (int i = 0; i < 16 * 60; ++i) game->frame(1.0f / 60.0f);
        rs->setBackend(&game->renderer());
        return true;
    }
    // -1 the flat look, 0..2 the quality levels; `extraLights` the saved
    // "fxluces". The level's light-effect switches hear of it as they do
    // from the settings screen, so particles follow the level.
    void look(int level, int extraLights = 0) {
        game->renderer().setLook(level < 0 ? corvalt::app::GlRenderer::Look::Flat
                                            : corvalt::app::GlRenderer::Look::Quality);
        if (auto* prefs = game->world().services().prefs) {
            prefs->setInt("Calidad", std::max(level, 0));
            prefs->setInt("fxluces", extraLights);
        }
        for (QuitaLightBeam* sw : game->world().findObjectsOfType<QuitaLightBeam>(true)) sw->Cambiado();
    }
    void frame() {
        game->frame(1.0f / 60.0f);
        glFinish();
    }
};

void BM_SewerWindowedFrame(benchmark::State& state) {
    SewerView view;
    if (!view.start()) {
        state.SkipWithError(("no GL: " + view.log.str()).c_str());
        return;
    }
    const int level = static_cast<int>(state.range(0));
    view.look(level);
    for (int i = 0; i < 10; ++i) view.frame();  // first uploads and generated textures
    for (auto _ : state) view.frame();
    state.counters["draw_calls"] = view.game->renderer().drawCalls();
    state.SetLabel(level < 0 ? "flat baseline" : "Calidad " + std::to_string(level));
}
// -1: the flat look, no textures, shadows or effects; 0..2 the quality levels.
BENCHMARK(BM_SewerWindowedFrame)->DenseRange(-1, 2)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// The same view drawn at every level in turn, frame after frame, so each
// level's cost and its ratio to the flat baseline come from the same
// seconds of a machine whose load changes (medians of the frames): wall
// time (`q0_x`...) and this thread's processor time (`q0_cpu_x`...). With
// LP_NUM_THREADS=0 the software renderer draws on this thread, and the
// processor-time ratios hardly move with the machine's load. The argument
// is the saved "fxluces": 0 (the default) or 1 (beams and dust).
double threadMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

void BM_SewerWindowedLooks(benchmark::State& state) {
    SewerView view;
    if (!view.start()) {
        state.SkipWithError(("no GL: " + view.log.str()).c_str());
        return;
    }
    const int extraLights = static_cast<int>(state.range(0));
    constexpr int kLevels = 4;  // flat, 0, 1, 2
    for (int level = -1; level <= 2; ++level) {
        view.look(level, extraLights);
        for (int i = 0; i < 5; ++i) view.frame();
    }
    std::vector<double> wall[kLevels], cpu[kLevels];
    for (auto _ : state)
        for (int level = -1; level <= 2; ++level) {
            view.look(level, extraLights);
            const auto t0 = std::chrono::steady_clock::now();
            const double c0 = threadMs();
            view.frame();
            cpu[level + 1].push_back(threadMs() - c0);
            wall[level + 1].push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        }
    const auto median = [](std::vector<double>& v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    double w[kLevels], c[kLevels];
    for (int i = 0; i < kLevels; ++i) {
        w[i] = median(wall[i]);
        c[i] = median(cpu[i]);
    }
    const char* names[kLevels] = {"flat", "q0", "q1", "q2"};
    for (int i = 0; i < kLevels; ++i) {
        state.counters[std::string(names[i]) + "_ms"] = w[i];
        state.counters[std::string(names[i]) + "_cpu_ms"] = c[i];
    }
    for (int i = 1; i < kLevels; ++i) {
        if (w[0] > 0) state.counters[std::string(names[i]) + "_x"] = w[i] / w[0];
        if (c[0] > 0) state.counters[std::string(names[i]) + "_cpu_x"] = c[i] / c[0];
    }
    state.SetLabel(extraLights ? "medians, fxluces 1; q*_x = level / flat" : "medians; q*_x = level / flat");
}
BENCHMARK(BM_SewerWindowedLooks)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(6.0);

}  // namespace
