// The frame cost of the engine core: a scene of many objects of which only a
// few take part in the frame. The cost must grow with the updating
// components, not with the idle objects around them.

#include <benchmark/benchmark.h>

#include "app/runner.h"
#include "engine/core/log.h"
#include "engine/level/registry.h"
#include "engine/scene/world.h"

namespace {

class Ticker : public eng::Component {
public:
    float phase = 0;
    void update() override { phase += world().time().deltaTime; }
};

class Sleeper : public eng::Component {};

struct Scene {
    eng::Log log;
    eng::TypeRegistry registry;
    std::unique_ptr<eng::World> world;
    Scene(int objects, int updating) {
        corvalt::app::registerAllTypes(registry);
        world = std::make_unique<eng::World>(registry, log);
        for (int i = 0; i < objects; ++i) {
            auto& o = world->createObject("Object" + std::to_string(i));
            if (i < updating)
                o.addComponent<Ticker>();
            else
                o.addComponent<Sleeper>();
        }
        world->step(1.0f / 60.0f);  // starts
    }
};

// args: objects, updating components
void BM_Frame(benchmark::State& state) {
    Scene s(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) s.world->step(1.0f / 60.0f);
    state.counters["objects"] = static_cast<double>(state.range(0));
    state.counters["updating"] = static_cast<double>(state.range(1));
}
BENCHMARK(BM_Frame)
    ->Args({10000, 0})
    ->Args({10000, 100})
    ->Args({10000, 1000})
    ->Args({10000, 10000})
    ->Args({1000, 100})
    ->Args({100000, 100})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
