// The mixer's cost per audio callback: 32 voices (positioned ones half
// muffled behind walls, looping beds, two music clips cross-fading) into
// the room's reverb, one 1024-frame block at 48 kHz (the occlusion probe is
// a stand-in: its rays run on the main thread, not in the callback). The block lasts
// 21.3 ms; the mix must stay under a tenth of that ("period_%" < 10).

#include <benchmark/benchmark.h>

#include "app/runner.h"
#include "app/sdl_audio.h"
#include "engine/core/log.h"
#include "engine/level/registry.h"
#include "engine/scene/world.h"
#include "engine/scene/transform.h"

namespace {

void BM_MixerCallback(benchmark::State& state) {
    const int voices = static_cast<int>(state.range(0));
    constexpr int kFrames = 1024;
    eng::Log log;
    eng::TypeRegistry registry;
    corvalt::app::registerAllTypes(registry);
    eng::World world(registry, log);
    corvalt::app::SdlAudio audio(CORVALT_SOURCE_ROOT, log);
    eng::RoomAcoustics room;
    room.reverb = 0.45f;
    room.reverbTime = 2.8f;
    audio.setRoom(room);
    int blocked = 0;
    audio.setOcclusionProbe([&blocked](const eng::Vec3&, const eng::Vec3&, const eng::GameObject*) {
        return (blocked++ % 2) == 0;
    });
    audio.setListener({0, 1.6f, 0}, {1, 0, 0});
    audio.playlistChange("Sewers");
    audio.playlistChange("Persecucion");  // cross-fading at first, then one music voice
    const char* cues[] = {"pasoAgua", "hunterGrito", "sewerDrips", "doorOpen", "hunterRespira", "latidos"};
    for (int i = 1; i < voices; ++i) {
        eng::VoiceRequest v;
        v.clip = cues[i % 6];
        v.loop = true;
        if (i % 3 != 0) {
            auto& o = world.createObject("Source" + std::to_string(i));
            o.transform().setPosition({static_cast<float>(i % 7) - 3.0f, 1, static_cast<float>(i) * 0.7f});
            v.at = &o;
        }
        audio.playClip(v);
    }
    audio.update(1.0 / 60);
    std::vector<float> out(2 * kFrames);
    for (auto _ : state) {
        std::fill(out.begin(), out.end(), 0.0f);
        audio.mix(out.data(), kFrames);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["voices"] = audio.voiceCount();
    // Seconds per block over the block's own length, in percent.
    const double period = static_cast<double>(kFrames) / corvalt::app::SdlAudio::kRate;
    state.counters["period_%"] = benchmark::Counter(static_cast<double>(state.iterations()) * period / 100.0,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MixerCallback)->Arg(32)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

// Decoding a music clip the first time it is asked for, on the main thread.
void BM_DecodeMusicClip(benchmark::State& state) {
    eng::Log log;
    for (auto _ : state) {
        corvalt::app::SdlAudio audio(CORVALT_SOURCE_ROOT, log);
        benchmark::DoNotOptimize(audio.sample("Persecucion", true));
    }
}
BENCHMARK(BM_DecodeMusicClip)->Unit(benchmark::kMillisecond);

}  // namespace
