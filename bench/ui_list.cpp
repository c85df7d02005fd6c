// The cost of building the UI part of a frame's render list: a canvas of
// ~200 graphics (panels, buttons with labels, filled gauges) in nested groups.

#include <benchmark/benchmark.h>

#include "engine/core/engine.h"
#include "engine/ui/ui.h"

namespace {

// Builds a canvas of panels, each holding three buttons with a label and a gauge, then times
// AppendUi over that unchanging tree. The tree is made once before the loop, and a single render
// list is reused from frame to frame.
void BM_AppendUi(benchmark::State& state) {
    engine::World world;
    world.MakeCurrent();
    world.logger().SetStderr(false);
    engine::SceneObject& canvas = world.CreateObject("Canvas");
    canvas.AddComponent<engine::RectTransform>();
    canvas.AddComponent<engine::Canvas>();
    // Each panel brings ten graphics: its own image plus three buttons of three (image, text,
    // fill). An argument of 200 gives 20 panels and so 200 graphics; a remainder below ten is
    // dropped.
    const int panels = static_cast<int>(state.range(0)) / 10;
    for (int p = 0; p < panels; ++p) {
        engine::SceneObject& panel = canvas.CreateChild("Panel");
        auto& prt = panel.AddComponent<engine::RectTransform>();
        prt.anchorMin = {0, 0};
        prt.anchorMax = {1, 1};
        panel.AddComponent<engine::ui::Image>();
        panel.AddComponent<engine::CanvasGroup>();
        for (int b = 0; b < 3; ++b) {
            engine::SceneObject& button = panel.CreateChild("Button");
            button.AddComponent<engine::RectTransform>().SetAnchoredPosition({b * 120.0f, p * 10.0f});
            button.AddComponent<engine::ui::Image>();
            button.AddComponent<engine::ui::Button>();
            engine::SceneObject& label = button.CreateChild("Text");
            label.AddComponent<engine::RectTransform>();
            label.AddComponent<engine::ui::Text>().text = "Glasses?";
            engine::SceneObject& gauge = button.CreateChild("Fill");
            gauge.AddComponent<engine::RectTransform>();
            auto& fill = gauge.AddComponent<engine::ui::Image>();
            fill.type = engine::ui::Image::Type::Filled;
            fill.fillAmount = 0.5f;
        }
    }
    engine::RenderList list;
    for (auto _ : state) {
        // AppendUi adds to the list, so without this the list would grow with each iteration and
        // the counter below would report the sum of all frames.
        list.ui.clear();
        engine::AppendUi(world, engine::ScreenSize{1080, 1920}, list);
        benchmark::DoNotOptimize(list.ui.data());
    }
    state.counters["graphics"] = static_cast<double>(list.ui.size());
}
BENCHMARK(BM_AppendUi)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
