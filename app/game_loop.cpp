#include "app/game_loop.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <thread>

#include "engine/core/log.h"
#include "engine/render/scene_render.h"
#include "engine/ui/screen.h"
#include "platform/web/browser.h"

namespace app {

namespace {

using SteadyClock = std::chrono::steady_clock;

// A frame that took longer (a stall, a debugger) counts as this long, so the
// game does not leap ahead.
constexpr double kLongestFrame = 0.1;
// Game time is a sum of float frame lengths: allow its rounding at the limit.
constexpr double kSecondsTolerance = 1e-4;
// How long a frame may wait for the pictures it shows first before it draws
// them blank, once; the next frame has them whatever it takes.
constexpr std::chrono::microseconds kPictureBudget{12000};
// Sums of fixed frames land a hair short of a wait's end; the wait still ends there.
constexpr double kDueSlack = 1e-6;

// In a browser the page draws the canvas, takes input and downloads only
// while the game waits, so every frame waits, a --fast one for a single turn.
void WaitUntil(std::chrono::time_point<SteadyClock, std::chrono::duration<double>> next) {
#ifdef TRAPDOOR_WEB
    platform::web::YieldToBrowser(std::chrono::duration<double>(next - SteadyClock::now()).count());
#else
    std::this_thread::sleep_until(next);
#endif
}

void WaitOneTurn() {
#ifdef TRAPDOOR_WEB
    platform::web::YieldToBrowser(0.0);
#endif
}

}  // namespace

double QuietStep(const engine::World& world, double watcherSeconds) {
    const double frame = engine::World::FIXED_STEP;
    const double quiet = std::min(world.QuietSeconds(kMostQuietFrames * frame), watcherSeconds);
    // A wait ends on the first frame that reaches it, as with single frames.
    const double frames = std::ceil((quiet - kDueSlack) / frame);
    return frame * std::clamp(frames, 1.0, static_cast<double>(kMostQuietFrames));
}

bool RunIsOver(const Options& options, long long frames, double unscaledSeconds) {
    if (options.frames && frames >= *options.frames) return true;
    if (options.seconds && unscaledSeconds + kSecondsTolerance >= *options.seconds) return true;
    return false;
}

LoopResult RunLoop(engine::World& world, Backends& backends, const SceneHooks& scene, const Options& options) {
    LoopResult result;
    engine::RenderList lastList;
    const bool drawing = backends.renderer && backends.window;
    if (drawing) {
        world.SetRenderHook([&] {
            const glm::ivec2 size = backends.window->DrawableSize();
            if (scene.renderList) {
                lastList = scene.renderList(size);
            } else {
                engine::BuildRenderList(world, engine::ScreenSize{size.x, size.y}, lastList);
            }
            if (backends.pictures) backends.pictures->Prepare(lastList, kPictureBudget);
            backends.renderer->Render(lastList);
        });
        // What the scene holds at load, shown or not yet, goes to the GPU now, before the first frame is shown.
        const glm::ivec2 size = backends.window->DrawableSize();
        engine::BuildPreloadList(world, engine::ScreenSize{size.x, size.y}, lastList);
        backends.renderer->Preload(lastList);
    }

    auto last = SteadyClock::now();
    const auto runStart = last;
    while (true) {
        const auto frameStart = SteadyClock::now();
        engine::InputFrame input;
        if (backends.pump) {
            platform::sdl::PumpResult pumped = backends.pump->Poll(world.applicationPaused());
            input = std::move(pumped.input);
            if (pumped.slept) last = SteadyClock::now();
        }
        if (input.quitRequested || world.quitRequested()) break;
        // The autoplay's finger waits too: a press must not lose its release to a paused frame.
        if (scene.beforeFrame && !world.applicationPaused()) scene.beforeFrame(input);
        if (backends.window) {
            // Pointer positions and the UI's layout follow the drawable as the window is resized.
            const glm::ivec2 size = backends.window->DrawableSize();
            engine::Screen::SetSize(size.x, size.y);
        }

        double step = engine::World::FIXED_STEP;
        const bool quietInput = input.pointers.empty() && input.keys.empty() && input.wheels.empty();
        if (options.fast && !drawing && quietInput) {
            // Nothing watches the time between the moments that matter: skip it.
            step = QuietStep(world, scene.quietSeconds ? scene.quietSeconds()
                                                       : std::numeric_limits<double>::infinity());
            if (options.seconds) {
                const double left = *options.seconds - world.clock().unscaledTimeExact();
                step = std::min(step, engine::World::FIXED_STEP * std::max(1.0, std::ceil(left / engine::World::FIXED_STEP - kDueSlack)));
            }
        }
        if (!options.fast) {
            const auto now = SteadyClock::now();
            step = std::clamp(std::chrono::duration<double>(now - last).count(), 0.0, kLongestFrame);
            last = now;
        }
        const long long framesBefore = world.clock().frameCount();
        world.Step(step, std::move(input));
        if (backends.devices.audio) backends.devices.audio->Update();
        // A paused world draws but runs no frame: nothing counts and no time goes by.
        if (world.clock().frameCount() != framesBefore) ++result.frames;
        result.gameSeconds = world.clock().unscaledTimeExact();

        const bool over = RunIsOver(options, result.frames, result.gameSeconds) || (scene.finished && scene.finished());
        if (over) break;
        if (drawing) {
            backends.window->Swap();
            if (options.stats) {
                const auto now = SteadyClock::now();
                result.frameTimes.frameSeconds.push_back(std::chrono::duration<double>(now - frameStart).count());
                result.frameTimes.wallSeconds = std::chrono::duration<double>(now - runStart).count();
            }
        }
        if (world.applicationPaused()) {
            // The pump waits for the window's next event instead.
            last = SteadyClock::now();
        } else if (!options.fast) {
            const int fps = std::max(1, world.clock().targetFrameRate());
            const auto next = last + std::chrono::duration<double>(1.0 / fps);
            WaitUntil(next);
        } else {
            WaitOneTurn();
        }
    }

    if (!options.screenshot.empty()) {
        if (!drawing) {
            engine::Log::Error("screenshot " + options.screenshot + " not written: nothing is drawn");
        } else {
            // The back buffer holds the last frame only until the swap: draw it once more to be sure.
            backends.renderer->Render(lastList);
            result.screenshotSaved = backends.renderer->SaveScreenshot(options.screenshot);
        }
    }
    world.SetRenderHook({});
    return result;
}

}  // namespace app
