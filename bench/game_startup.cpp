// Start-up of the game, headless, from nothing to the first frame where the
// home screen's play button can be pressed (shown, full size, nothing over
// it), against reading every byte of the content folder in the same run.

#include <fstream>
#include <vector>

#include "bench/game_bench.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "progression/menu_home.h"

namespace {

bool HomeIsInteractive(bench::GameRun& run) {
    const Pendra::Game* game = run.game();
    if (!game || game->state() != Pendra::Game::States::Home || !game->menuHome) return false;
    const engine::ui::Button* play = game->menuHome->bPlay.get();
    if (!play || !play->IsInteractable() || !play->gameObject().activeInHierarchy()) return false;
    const glm::vec3 scale = play->gameObject().transform().lossyScale();
    if (scale.x < 0.9f || scale.y < 0.9f) return false;
    const auto* rect = play->GetComponent<engine::RectTransform>();
    if (!rect) return false;
    engine::ui::Graphic* top = engine::EventSystem::RaycastTop(*run.world, rect->ScreenCenter());
    return top && engine::EventSystem::ButtonFor(*top) == play;
}

void BM_StartupToInteractiveHome(benchmark::State& state) {
    const auto start = bench::WallClock::now();
    double frames = 0;
    for (auto _ : state) {
        bench::GameRun run(bench::HeadlessOptions(1));
        if (!run.ok()) {
            state.SkipWithError("the game did not boot");
            return;
        }
        // The daily popup of a fresh profile covers the home screen until it is closed.
        run.bot = std::make_unique<app::Autoplay>(*run.world, app::AutoplaySettings{1, app::BotKind::Best, 1});
        bool ready = false;
        for (int i = 0; i < 3000 && !(ready = HomeIsInteractive(run)); ++i) {
            // Only popups are closed: the bot never gets to press play here,
            // since home counts as ready before its press lands.
            run.Step();
            frames += 1;
        }
        if (!ready) {
            state.SkipWithError("the home screen never became interactive");
            return;
        }
    }
    state.counters["frames"] = frames / static_cast<double>(state.iterations());
    bench::Record("start-up", bench::SecondsSince(start), state.iterations());
}
BENCHMARK(BM_StartupToInteractiveHome)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

void BM_ReadContentFolder(benchmark::State& state) {
    const auto start = bench::WallClock::now();
    std::vector<char> buffer;
    double bytes = 0;
    for (auto _ : state) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(bench::ContentRoot())) {
            if (!entry.is_regular_file()) continue;
            std::ifstream in(entry.path(), std::ios::binary);
            buffer.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            bytes += static_cast<double>(buffer.size());
            benchmark::DoNotOptimize(buffer.data());
        }
    }
    state.counters["MB"] = bytes / 1e6 / static_cast<double>(state.iterations());
    bench::Record("content read", bench::SecondsSince(start), state.iterations());
}
BENCHMARK(BM_ReadContentFolder)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    bench::PrintRatio("start-up to the interactive home / reading the content folder", "start-up", "content read");
    return 0;
}
