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
// Home, the daily popup closed, play pressed, both boards dealt and a few turns.
constexpr int FRAMES = 900;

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
    bool dealt = false;
    for (const std::string& line : headless.trace) dealt = dealt || line.find("\"ev\":\"deal\"") != std::string::npos;
    ASSERT_TRUE(dealt) << "the run reaches a dealt board";
    EXPECT_EQ(headless.picturesDecoded, 0u) << "nothing is drawn, so no picture is decoded";
    EXPECT_EQ(headless.clipsDecoded, 0u) << "the null audio device plays no samples";

    // Every decode done before its frame draws.
    engine::PicturePool patient(2);
    const Outcome onTime = Play([&](const engine::RenderList& list, Outcome&) {
        patient.Prepare(list, std::chrono::seconds(5));
    });
    EXPECT_GT(onTime.picturesDecoded, 0u);
    ExpectSameTrace(headless, onTime);

    // No time at all: every picture first shown draws blank once and is
    // finished by the next frame.
    engine::PicturePool hurried(1);
    const Outcome late = Play([&](const engine::RenderList& list, Outcome& outcome) {
        hurried.Prepare(list, std::chrono::microseconds(0));
        outcome.mostLate = std::max(outcome.mostLate, hurried.lateCount());
    });
    EXPECT_GT(late.mostLate, 0u) << "some decodes did end after their frame";
    EXPECT_EQ(late.picturesDecoded, onTime.picturesDecoded);
    ExpectSameTrace(headless, late);
}

}  // namespace
