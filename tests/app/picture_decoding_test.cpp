// The booted game with the shipped content and a seeded bot, its frames drawn
// the way the window draws them but without a window: the pictures each frame
// shows go to the decoding pool first. However late the decodes end, the game
// plays the same: its trace is the same line for line as a run where nothing
// is decoded at all, which is what a headless run does.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/autoplay.h"
#include "app/backends.h"
#include "app/options.h"
#include "app/scene_hook.h"
#include "engine/core/world.h"
#include "engine/data/encoded_clip.h"
#include "engine/data/picture_source.h"
#include "engine/render/scene_render.h"
#include "engine/ui/screen.h"

namespace {

std::filesystem::path Content() { return std::filesystem::path(TRAPDOOR_SOURCE_DIR) / "content"; }

constexpr std::uint32_t SEED = 7;
// Home with both boards dealt behind it, the daily popup closed, play
// pressed and the player's first question asked.
constexpr int FRAMES = 300;

struct Outcome {
    std::vector<std::string> trace;
    std::uint64_t picturesDecoded = 0;
    std::uint64_t clipsDecoded = 0;
    std::size_t mostLate = 0;  // the most pictures one frame drew blank
};

// `beforeDraw` sees each frame's render list where the window would draw it;
// none draws nothing, as headless.
Outcome Play(const std::function<void(const engine::RenderList&, Outcome&)>& beforeDraw) {
    Outcome outcome;
    app::Options options;
    options.headless = true;
    options.fast = true;
    options.seed = SEED;
    app::Backends backends;
    std::string error;
    if (app::CreateBackends(options, Content(), backends, error) != app::kExitOk) {
        ADD_FAILURE() << error;
        return outcome;
    }
    const std::uint64_t pictures = engine::PictureSource::DecodedCount();
    const std::uint64_t clips = engine::EncodedClip::DecodedCount();
    {
        engine::World world(backends.devices);
        world.MakeCurrent();
        world.random().SetSeed(SEED);
        world.trace().OpenMemory();
        const app::SceneHooks hooks = app::BuildScene(world, app::AppContext{options, Content(), nullptr, {}});
        app::AutoplaySettings settings;
        settings.bot = app::BotKind::Greedy;
        settings.seed = SEED;
        settings.matches = 1;
        auto bot = std::make_unique<app::Autoplay>(world, settings);
        engine::RenderList list;
        if (beforeDraw) {
            world.SetRenderHook([&] {
                engine::BuildRenderList(world, engine::ScreenSize{1080, 1920}, list);
                beforeDraw(list, outcome);
            });
        }
        for (int frame = 0; frame < FRAMES; ++frame) {
            engine::InputFrame input;
            bot->BeforeFrame(input);
            world.Step(engine::World::FIXED_STEP, std::move(input));
        }
        world.SetRenderHook({});
        outcome.trace = world.trace().lines();
        bot.reset();
        world.Quit();
    }
    outcome.picturesDecoded = engine::PictureSource::DecodedCount() - pictures;
    outcome.clipsDecoded = engine::EncodedClip::DecodedCount() - clips;
    return outcome;
}

void ExpectSameTrace(const Outcome& expected, const Outcome& actual) {
    ASSERT_EQ(actual.trace.size(), expected.trace.size());
    for (std::size_t i = 0; i < expected.trace.size(); ++i) {
        ASSERT_EQ(actual.trace[i], expected.trace[i]) << "line " << i + 1;
    }
}

TEST(PictureDecoding, HowLateADecodeEndsChangesNothingTheGameDoes) {
    const engine::ScreenSizeScope screen(engine::ScreenSize{1080, 1920});
    const Outcome headless = Play(nullptr);
    ASSERT_GT(headless.trace.size(), 50u) << "the run got somewhere";
    const auto has = [&](const char* ev) {
        const std::string key = std::string("\"ev\":\"") + ev + "\"";
        return std::any_of(headless.trace.begin(), headless.trace.end(),
                           [&](const std::string& line) { return line.find(key) != std::string::npos; });
    };
    ASSERT_TRUE(has("deal")) << "the run reaches a dealt board";
    EXPECT_TRUE(has("offers")) << "and the questions offered with their pictures";
    EXPECT_EQ(headless.picturesDecoded, 0u) << "nothing is drawn, so no picture is decoded";
    EXPECT_EQ(headless.clipsDecoded, 0u) << "the null audio device plays no samples";

    // Frames in turn with all the time they need and with none at all: a
    // picture first shown in a hurried frame draws blank once and is finished
    // by the next frame.
    engine::PicturePool pool(1);
    long long frame = 0;
    const Outcome late = Play([&](const engine::RenderList& list, Outcome& outcome) {
        const bool hurried = ++frame % 2 == 1;
        pool.Prepare(list, hurried ? std::chrono::microseconds(0) : std::chrono::microseconds(5000000));
        outcome.mostLate = std::max(outcome.mostLate, pool.lateCount());
    });
    EXPECT_GT(late.picturesDecoded, 0u);
    EXPECT_GT(late.mostLate, 0u) << "some decodes did end after their frame";
    ExpectSameTrace(headless, late);
}

}  // namespace
