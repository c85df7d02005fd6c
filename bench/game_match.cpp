// Game seconds simulated per wall second of a headless match played by the
// best bot from the home screen to the end of the match: in the first round,
// whose hall plays 32 tables, and in the final, with the player's table alone;
// and what a frame costs in each, which should follow the objects that are
// active in the round (the first round's 32 tables against the final's one),
// not all the objects that exist.

#include "bench/game_bench.h"

namespace {

void PlayMatches(benchmark::State& state, int round, const char* name) {
    double gameSeconds = 0.0, wallSeconds = 0.0;
    long long frames = 0;
    std::uint32_t seed = 1;
    for (auto _ : state) {
        state.PauseTiming();
        auto run = std::make_unique<bench::GameRun>(bench::HeadlessOptions(seed));
        if (!run->ok() || !run->EnterRound(round)) {
            state.SkipWithError("the game did not reach its home screen");
            return;
        }
        run->bot = std::make_unique<app::Autoplay>(*run->world, app::AutoplaySettings{1, app::BotKind::Best, seed});
        const double startGame = run->world->clock().unscaledTimeExact();
        const long long startFrames = run->frames;
        state.ResumeTiming();
        const auto start = bench::WallClock::now();
        const bool played = run->StepUntil([&] { return run->bot->Finished(); }, 1800.0);
        wallSeconds += bench::SecondsSince(start);
        state.PauseTiming();
        gameSeconds += run->world->clock().unscaledTimeExact() - startGame;
        frames += run->frames - startFrames;
        if (!played || !run->bot->failure().empty()) {
            state.SkipWithError("the bot did not finish its match");
            return;
        }
        run.reset();
        ++seed;
        state.ResumeTiming();
    }
    state.counters["game_s_per_wall_s"] = wallSeconds > 0.0 ? gameSeconds / wallSeconds : 0.0;
    state.counters["game_s_per_match"] = gameSeconds / static_cast<double>(state.iterations());
    state.counters["us_per_frame"] = frames > 0 ? 1e6 * wallSeconds / static_cast<double>(frames) : 0.0;
    // The ratios printed at the end compare the two rounds.
    bench::Means()[name] = wallSeconds > 0.0 ? gameSeconds / wallSeconds : 0.0;
    bench::Means()[std::string(name) + " frame"] = frames > 0 ? wallSeconds / static_cast<double>(frames) : 0.0;
}

void BM_MatchFirstRound(benchmark::State& state) { PlayMatches(state, 0, "first round"); }
BENCHMARK(BM_MatchFirstRound)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_MatchFinal(benchmark::State& state) { PlayMatches(state, 5, "final"); }
BENCHMARK(BM_MatchFinal)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const char* round : {"first round", "final"}) {
        const auto found = bench::Means().find(round);
        if (found != bench::Means().end()) {
            std::printf("game seconds per wall second, %s: %.1f\n", round, found->second);
        }
    }
    for (const char* round : {"first round frame", "final frame"}) {
        const auto found = bench::Means().find(round);
        if (found != bench::Means().end()) std::printf("wall microseconds per %s: %.2f\n", round, 1e6 * found->second);
    }
    bench::PrintRatio("final speed / first round speed", "final", "first round");
    // Should come near the ratio of the active objects of the two rounds.
    bench::PrintRatio("first round frame cost / final frame cost", "first round frame", "final frame");
    return 0;
}
