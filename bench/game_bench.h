#pragma once
// The real game in a benchmark: the program's own backends and scene, the
// content folder of the source tree, and the autoplay bot to move it on.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <map>
#include <memory>
#include <string>

#include "app/autoplay.h"
#include "app/backends.h"
#include "app/game_loop.h"
#include "app/options.h"
#include "app/scene_hook.h"
#include "core/game.h"
#include "core/map.h"
#include "engine/core/world.h"
#include "engine/ui/screen.h"

namespace bench {

inline std::filesystem::path ContentRoot() { return std::filesystem::path(TRAPDOOR_SOURCE_DIR) / "content"; }

// One booted game: backends, world and scene, current while it lives.
struct GameRun {
    explicit GameRun(const app::Options& options) : options_(options) {
        std::string error;
        if (app::CreateBackends(options_, ContentRoot(), backends, error) != app::kExitOk) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return;
        }
        world = std::make_unique<engine::World>(backends.devices);
        world->MakeCurrent();
        if (options_.seed) world->random().SetSeed(*options_.seed);
        hooks = app::BuildScene(*world, app::AppContext{options_, ContentRoot(), nullptr, {}});
    }
    ~GameRun() {
        bot.reset();
        if (world) world->Quit();
        world.reset();
    }
    GameRun(const GameRun&) = delete;
    GameRun& operator=(const GameRun&) = delete;

    bool ok() const { return world != nullptr; }
    Pendra::Game* game() const { return world ? world->FindObjectOfType<Pendra::Game>(true) : nullptr; }

    // One frame, with the bot's finger when there is a bot: as the program's
    // --fast headless loop steps it, whole fixed frames up to the next thing due.
    void Step() {
        engine::InputFrame input;
        if (bot) bot->BeforeFrame(input);
        double step = engine::World::FIXED_STEP;
        if (input.pointers.empty() && input.keys.empty()) {
            step = app::QuietStep(*world, bot ? bot->QuietSeconds() : std::numeric_limits<double>::infinity());
        }
        world->Step(step, std::move(input));
        ++frames;
    }

    // Steps until `done` holds, at most `seconds` of game time; true when it held.
    template <class Done>
    bool StepUntil(Done&& done, double seconds) {
        const double end = world->clock().unscaledTimeExact() + seconds;
        while (!done()) {
            if (world->clock().unscaledTimeExact() > end) return false;
            Step();
        }
        return true;
    }

    // From the first frame to the home screen of round `round`'s map.
    bool EnterRound(int round) {
        if (!StepUntil([&] { return game() && game()->state() == Pendra::Game::States::Home; }, 30.0)) return false;
        if (round > 0) {
            game()->round = round;
            game()->InitMapTournament();
            Step();
        }
        return true;
    }

    app::Options options_;
    app::Backends backends;
    std::unique_ptr<engine::World> world;
    app::SceneHooks hooks;
    std::unique_ptr<app::Autoplay> bot;
    long long frames = 0;  // stepped so far
};

inline app::Options HeadlessOptions(std::uint32_t seed) {
    app::Options options;
    options.headless = true;
    options.fast = true;
    options.seed = seed;
    return options;
}

// Mean seconds per iteration of each benchmark, for the ratios printed after the run.
inline std::map<std::string, double>& Means() {
    static std::map<std::string, double> means;
    return means;
}

inline void Record(const std::string& name, double seconds, long long iterations) {
    if (iterations > 0) Means()[name] = seconds / static_cast<double>(iterations);
}

inline void PrintRatio(const char* what, const std::string& numerator, const std::string& denominator) {
    const auto a = Means().find(numerator), b = Means().find(denominator);
    if (a == Means().end() || b == Means().end() || b->second <= 0.0) return;
    std::printf("%s: %.2f (%s %.4g s / %s %.4g s)\n", what, a->second / b->second, numerator.c_str(), a->second,
                denominator.c_str(), b->second);
}

using WallClock = std::chrono::steady_clock;
inline double SecondsSince(WallClock::time_point start) {
    return std::chrono::duration<double>(WallClock::now() - start).count();
}

}  // namespace bench
