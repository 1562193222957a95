// An idle interface costs nothing per frame: the sewer as shipped, and the
// same sewer with 200 more widgets on a canvas of their own (panels, labels,
// icons and buttons, nested as a menu nests them) while no pointer is down.
// The two frames should stay within 5% of each other.

#include <benchmark/benchmark.h>

#include <string>

#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "map_fixture.h"

namespace {

// Four widgets a group: a panel holding a button, its label and an icon.
void addWidgets(eng::World& world, int widgets) {
    eng::GameObject& canvas = world.createObject("BenchCanvas");
    canvas.addComponent<eng::Canvas>();
    canvas.addComponent<eng::RectTransform>();
    for (int i = 0; i + 4 <= widgets; i += 4) {
        const std::string n = std::to_string(i / 4);
        eng::GameObject& panel = world.createObject("Panel" + n, &canvas);
        panel.addComponent<eng::RectTransform>().anchoredPosition = {static_cast<float>(i % 40) * 10.0f, 0};
        panel.addComponent<eng::Image>();
        eng::GameObject& button = world.createObject("Button" + n, &panel);
        button.addComponent<eng::RectTransform>();
        button.addComponent<eng::Image>();
        button.addComponent<eng::Button>();
        eng::GameObject& label = world.createObject("Label" + n, &button);
        label.addComponent<eng::RectTransform>();
        label.addComponent<eng::Text>().text = "Option " + n;
        eng::GameObject& icon = world.createObject("Icon" + n, &panel);
        icon.addComponent<eng::RectTransform>().sizeDelta = {32, 32};
        icon.addComponent<eng::Image>();
    }
}

// arg: widgets added to the sewer.
void BM_IdleInterface(benchmark::State& state) {
    bench::Map map("2StSewer");
    addWidgets(*map.world, static_cast<int>(state.range(0)));
    map.settle();
    for (auto _ : state) map.world->step(bench::kFrame);
    state.counters["widgets"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_IdleInterface)->Arg(0)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace
