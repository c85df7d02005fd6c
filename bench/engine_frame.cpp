// The cost of one frame of the engine loop: components with an empty Update,
// and running tweens.

#include <benchmark/benchmark.h>

#include "engine/core/engine.h"

namespace {

class Idle : public engine::ComponentT<Idle> {
public:
    // The barrier makes `this` escape, so the compiler cannot treat the body as empty and drop the
    // work being measured.
    void Update() override { benchmark::DoNotOptimize(this); }
};

void BM_FrameWithIdleComponents(benchmark::State& state) {
    engine::World world;
    world.MakeCurrent();
    world.logger().SetStderr(false);
    const auto count = static_cast<int>(state.range(0));
    // Like boards of cards: a few parents with many children each.
    for (int t = 0; t < count / 24; ++t) {
        // Whole boards only: an argument of 1000 gives 41 boards and 984 cards, 10000 gives 416
        // and 9984. The counters below therefore use the rounded number, not the argument.
        engine::SceneObject& board = world.CreateObject("board");
        for (int c = 0; c < 24; ++c) board.CreateChild("card").AddComponent<Idle>();
    }
    // Stepping once before the timed loop keeps that one-off cost out of the per-frame figure.
    world.Step(engine::World::FIXED_STEP);  // Start runs once
    for (auto _ : state) world.Step(engine::World::FIXED_STEP);
    const int components = (count / 24) * 24;
    state.counters["components"] = components;
    // kIsRate divides the total component updates by the elapsed time and kInvert flips that into
    // time per update. For example, 1000 iterations of 984 components in 0.0492 s give 5e-8 s, or
    // 50 ns.
    state.counters["ns_per_component"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * components, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameWithIdleComponents)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_FrameWithRunningTweens(benchmark::State& state) {
    engine::World world;
    world.MakeCurrent();
    world.logger().SetStderr(false);
    const auto count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        engine::SceneObject& o = world.CreateObject("o");
        // One pass lasts a second of game time; looping with -1 keeps the tweens running however
        // many iterations are timed, so `count` stays the right divisor.
        o.transform().DOMoveY(1.0f, 1.0f).SetLoops(-1, engine::LoopType::Yoyo);
    }
    for (auto _ : state) world.Step(engine::World::FIXED_STEP);
    state.counters["tweens"] = count;
    state.counters["ns_per_tween"] = benchmark::Counter(static_cast<double>(state.iterations()) * count,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameWithRunningTweens)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
