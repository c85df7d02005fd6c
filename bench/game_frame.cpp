// Frame time of the real game at 1080 x 1920, offscreen, in the first round's
// hall with the in-match HUD up (the bot has played up to the player's first
// question), against an empty frame in the same run. A frame is the game's
// step, its render list, the draw and the finish of the GPU's work.

#include <epoxy/gl.h>

#include "bench/game_bench.h"
#include "engine/render/scene_render.h"

namespace {

constexpr int kWidth = 1080;
constexpr int kHeight = 1920;

app::Options WindowOptions() {
    app::Options options;
    options.fast = true;  // no vsync: the frame's own cost
    options.seed = 3;
    options.windowed = app::WindowSize{kWidth, kHeight};
    return options;
}

// The game in the hall, waiting for the player's first question.
bench::GameRun* Hall() {
    static std::unique_ptr<bench::GameRun> run = [] {
        auto r = std::make_unique<bench::GameRun>(WindowOptions());
        if (!r->ok() || !r->backends.renderer) return std::unique_ptr<bench::GameRun>();
        engine::Screen::SetSize(kWidth, kHeight);
        r->bot = std::make_unique<app::Autoplay>(*r->world, app::AutoplaySettings{1, app::BotKind::Best, 3});
        const bool inHall = r->EnterRound(0) && r->StepUntil(
                                                    [&] {
                                                        const Pendra::Game* game = r->game();
                                                        return game && game->map &&
                                                               game->map->state() == Pendra::Map::States::Answering;
                                                    },
                                                    60.0);
        if (!inHall) return std::unique_ptr<bench::GameRun>();
        // The bot stops here: the HUD and the question panel stay up.
        r->bot.reset();
        for (int i = 0; i < 60; ++i) r->Step();
        return r;
    }();
    return run.get();
}

void Finish(bench::GameRun& run) {
    run.backends.window->Swap();
    glFinish();
}

void BM_EmptyFrame(benchmark::State& state) {
    bench::GameRun* run = Hall();
    if (!run) {
        state.SkipWithError("no OpenGL 3.3 window, or the game did not reach the hall");
        return;
    }
    engine::RenderList list;
    list.screenWidth = kWidth;
    list.screenHeight = kHeight;
    const auto start = bench::WallClock::now();
    for (auto _ : state) {
        run->backends.renderer->Render(list);
        Finish(*run);
    }
    bench::Record("empty frame", bench::SecondsSince(start), state.iterations());
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

void BM_HallFrameWithHud(benchmark::State& state) {
    bench::GameRun* run = Hall();
    if (!run) {
        state.SkipWithError("no OpenGL 3.3 window, or the game did not reach the hall");
        return;
    }
    engine::RenderList list;
    const auto start = bench::WallClock::now();
    for (auto _ : state) {
        run->world->Step(engine::World::FIXED_STEP);
        engine::BuildRenderList(*run->world, engine::ScreenSize{kWidth, kHeight}, list);
        run->backends.renderer->Render(list);
        Finish(*run);
    }
    bench::Record("hall frame", bench::SecondsSince(start), state.iterations());
}
BENCHMARK(BM_HallFrameWithHud)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    bench::PrintRatio("hall frame with the HUD / empty frame", "hall frame", "empty frame");
    return 0;
}
