// Frame time of the real game at 1080 x 1920, offscreen, against the floor of
// this machine: a plain clear and swap of a window of the same size without
// antialiasing, measured in the same run. A frame is the game's step, its
// render list, the draw, the swap and the finish of the GPU's work.
//
// Each view renders kWarmUpFrames frames before timing starts (shaders,
// uploads and caches settle there), then kTimedFrames frames are timed one by
// one; the median and the 95th percentile of those are reported, and their
// ratios to the floor's median are printed at the end.
//
// Views: the home screen over the hall; the board view with the HUD up (the
// bot has played up to the player's first question); the hall across the
// table at the challenger with the HUD up; the camera gliding from the
// tournament position onto the player's table, moved every frame.

#include <epoxy/gl.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/game_bench.h"
#include "core/pd_behaviour.h"
#include "core/table.h"
#include "engine/render/scene_render.h"
#include "presentation/cam.h"

namespace {

constexpr int kWidth = 1080;
constexpr int kHeight = 1920;
constexpr int kWarmUpFrames = 30;
constexpr int kTimedFrames = 90;

struct FrameTimes {
    double median = 0.0;
    double p95 = 0.0;
};

std::vector<std::pair<std::string, FrameTimes>>& Results() {
    static std::vector<std::pair<std::string, FrameTimes>> results;
    return results;
}

FrameTimes Summarise(std::vector<double> seconds) {
    FrameTimes times;
    if (seconds.empty()) return times;
    std::sort(seconds.begin(), seconds.end());
    const auto at = [&](double q) {
        const std::size_t i = std::min(seconds.size() - 1, static_cast<std::size_t>(q * static_cast<double>(seconds.size())));
        return seconds[i];
    };
    times.median = seconds.size() % 2 == 1 ? seconds[seconds.size() / 2]
                                           : 0.5 * (seconds[seconds.size() / 2 - 1] + seconds[seconds.size() / 2]);
    times.p95 = at(0.95);
    return times;
}

// Runs `frame` kWarmUpFrames times untimed, then once per benchmark iteration
// timed, and records the view's median and 95th percentile.
template <class Frame>
void TimeFrames(benchmark::State& state, const std::string& name, Frame&& frame) {
    for (int i = 0; i < kWarmUpFrames; ++i) frame();
    std::vector<double> seconds;
    seconds.reserve(kTimedFrames);
    for (auto _ : state) {
        const auto start = bench::WallClock::now();
        frame();
        seconds.push_back(bench::SecondsSince(start));
    }
    const FrameTimes times = Summarise(std::move(seconds));
    state.counters["median_ms"] = times.median * 1e3;
    state.counters["p95_ms"] = times.p95 * 1e3;
    Results().emplace_back(name, times);
}

// ---- the floor: a clear and a swap, no antialiasing ----

void BM_Floor(benchmark::State& state) {
    platform::sdl::WindowOptions options;
    options.width = kWidth;
    options.height = kHeight;
    options.vsync = false;
    options.msaaSamples = 0;
    platform::sdl::WindowError kind{};
    std::string error;
    const auto window = platform::sdl::SdlWindow::Create(options, kind, error);
    if (!window) {
        state.SkipWithError(("no OpenGL 3.3 window: " + error).c_str());
        return;
    }
    const glm::ivec2 size = window->DrawableSize();
    TimeFrames(state, "floor", [&] {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, size.x, size.y);
        glClearColor(0.1f, 0.2f, 0.3f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        window->Swap();
        glFinish();
    });
}
BENCHMARK(BM_Floor)->Unit(benchmark::kMillisecond)->Iterations(kTimedFrames)->UseRealTime();

// ---- the game ----

app::Options WindowOptions() {
    app::Options options;
    options.fast = true;  // no vsync: the frame's own cost
    options.seed = 3;
    options.windowed = app::WindowSize{kWidth, kHeight};
    return options;
}

enum class View { Home, Board, Hall, Glide };

struct Game {
    std::unique_ptr<bench::GameRun> run;
    bool failed = false;
    bool pastHome = false;
    bool inMatch = false;
    engine::RenderList list;
    int stillRedraws = 0;  // since the view began
    int stillMends = 0;
};

Game& State() {
    static Game game;
    return game;
}

Game& Shared() {
    Game& game = State();
    if (!game.run && !game.failed) {
        game.run = std::make_unique<bench::GameRun>(WindowOptions());
        if (!game.run->ok() || !game.run->backends.renderer || !game.run->EnterRound(0)) {
            game.failed = true;
            game.run.reset();
        } else {
            engine::Screen::SetSize(kWidth, kHeight);
        }
    }
    return game;
}

// The game in the board view, waiting for the player's first question.
bool EnterMatch(Game& game) {
    if (game.inMatch) return true;
    bench::GameRun& r = *game.run;
    game.pastHome = true;
    r.bot = std::make_unique<app::Autoplay>(*r.world, app::AutoplaySettings{1, app::BotKind::Best, 3});
    const bool answering = r.StepUntil(
        [&] {
            const Pendra::Game* g = r.game();
            return g && g->map && g->map->state() == Pendra::Map::States::Answering;
        },
        60.0);
    // The bot stops here: the HUD and the question panel stay up.
    r.bot.reset();
    if (!answering) return false;
    for (int i = 0; i < 60; ++i) r.Step();
    game.inMatch = true;
    return true;
}

void DrawFrame(Game& game) {
    bench::GameRun& r = *game.run;
    r.world->Step(engine::World::FIXED_STEP);
    engine::BuildRenderList(*r.world, engine::ScreenSize{kWidth, kHeight}, game.list);
    r.backends.renderer->Render(game.list);
    game.stillRedraws += r.backends.renderer->lastFrame().stillRedraws;
    game.stillMends += r.backends.renderer->lastFrame().stillMends;
    r.backends.window->Swap();
    glFinish();
}

// Puts the game where `view` looks; false with the reason when it cannot.
bool Prepare(Game& game, View view, std::string& why) {
    if (!game.run) {
        why = "no OpenGL 3.3 window, or the game did not boot";
        return false;
    }
    if (view == View::Home) {
        if (game.pastHome) {
            why = "the home screen is behind: run this view first";
            return false;
        }
        return true;
    }
    if (!EnterMatch(game)) {
        why = "the game did not reach the player's first question";
        return false;
    }
    Pendra::Cam* cam = Pendra::PDBehaviour::CAM.get();
    if (!cam) {
        why = "the scene has no camera rig";
        return false;
    }
    if (view == View::Board) cam->LookBoard();
    if (view == View::Hall || view == View::Glide) cam->LookCharacter();
    for (int i = 0; i < 30; ++i) game.run->Step();  // the look's tween is over
    return true;
}

template <View Which>
void BM_View(benchmark::State& state, const char* name) {
    Game& game = Shared();
    std::string why;
    if (!Prepare(game, Which, why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    game.stillRedraws = 0;
    game.stillMends = 0;
    if constexpr (Which == View::Glide) {
        Pendra::Cam& cam = *Pendra::PDBehaviour::CAM;
        const Pendra::Game* g = game.run->game();
        const engine::Ref<Pendra::Table> table = g && g->map ? g->map->GetPlayerTable() : engine::Ref<Pendra::Table>();
        if (!table) {
            state.SkipWithError("the map has no player's table");
            return;
        }
        const glm::vec3 from = cam._tournamentPosition, to = table->transform().position();
        const glm::vec3 rest = cam.transform().position();
        // The glide's in-quad path, there and back, a new camera place every frame.
        int frame = 0;
        TimeFrames(state, name, [&] {
            const int steps = static_cast<int>(Pendra::Cam::TOURNAMENT_TIME / engine::World::FIXED_STEP);
            const int k = frame++ % (2 * steps);
            const float t = static_cast<float>(k < steps ? k : 2 * steps - k) / static_cast<float>(steps);
            cam.transform().SetPosition(from + (to - from) * (t * t));
            DrawFrame(game);
        });
        cam.transform().SetPosition(rest);
    } else {
        TimeFrames(state, name, [&] { DrawFrame(game); });
    }
    // What the last frame drew, to read beside its time.
    const platform::gl::FrameStats& drawn = game.run->backends.renderer->lastFrame();
    state.counters["draws"] = drawn.drawCalls;
    state.counters["meshes"] = drawn.meshesDrawn;
    state.counters["culled"] = drawn.meshesCulled;
    state.counters["sentKB"] = static_cast<double>(drawn.instanceBytesSent) / 1024.0;
    state.counters["flatKB"] = static_cast<double>(drawn.flatBytesSent) / 1024.0;  // UI and sprite vertices
    state.counters["ktris"] = static_cast<double>(drawn.trianglesDrawn) / 1000.0;
    // How often the still camera drew its picture of what rests again, or a part of it, warm-up included.
    state.counters["stillRedraws"] = game.stillRedraws;
    state.counters["stillMends"] = game.stillMends;
}

void BM_Home(benchmark::State& state) { BM_View<View::Home>(state, "home"); }
void BM_BoardWithHud(benchmark::State& state) { BM_View<View::Board>(state, "board view + HUD"); }
void BM_HallWithHud(benchmark::State& state) { BM_View<View::Hall>(state, "hall + HUD"); }
void BM_Glide(benchmark::State& state) { BM_View<View::Glide>(state, "glide"); }
// In this order: the home screen is gone once the match has started.
BENCHMARK(BM_Home)->Unit(benchmark::kMillisecond)->Iterations(kTimedFrames)->UseRealTime();
BENCHMARK(BM_BoardWithHud)->Unit(benchmark::kMillisecond)->Iterations(kTimedFrames)->UseRealTime();
BENCHMARK(BM_HallWithHud)->Unit(benchmark::kMillisecond)->Iterations(kTimedFrames)->UseRealTime();
BENCHMARK(BM_Glide)->Unit(benchmark::kMillisecond)->Iterations(kTimedFrames)->UseRealTime();

void PrintAgainstFloor() {
    const auto floor = std::find_if(Results().begin(), Results().end(), [](const auto& r) { return r.first == "floor"; });
    if (floor == Results().end() || floor->second.median <= 0.0) return;
    const double base = floor->second.median;
    std::printf("\n%-18s %10s %10s %12s %10s\n", "frame", "median ms", "p95 ms", "median/floor", "p95/floor");
    for (const auto& [name, t] : Results()) {
        std::printf("%-18s %10.2f %10.2f %12.2f %10.2f\n", name.c_str(), t.median * 1e3, t.p95 * 1e3, t.median / base,
                    t.p95 / base);
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintAgainstFloor();
    std::fflush(stdout);
    // The game goes while its window and context are still whole.
    State().run.reset();
    return 0;
}
