// A world that pauses while its window is in the background.

#include <gtest/gtest.h>

#include "engine/tween/tween.h"
#include "support/test_world.h"

namespace {

using engine::WindowEvent;
using testing_support::TestWorld;

// Counts its updates and keeps the pause notices in order, so a test sees both whether frames ran
// and whether a notice came twice.
struct Watcher : engine::ComponentT<Watcher> {
    void Update() override { ++updates; }
    void OnApplicationPause(bool paused) override { pauses.push_back(paused); }
    int updates = 0;
    std::vector<bool> pauses;
};

// Builds the input of one frame that carries window events and nothing else.
engine::InputFrame Events(std::vector<WindowEvent> events) {
    engine::InputFrame input;
    input.window = std::move(events);
    return input;
}

class WorldPauseTest : public ::testing::Test {
protected:
    // Sets up one of each thing that time drives: a scaled call, an unscaled call and a linear
    // tween, each lasting one second. The closing Step means that every test of the fixture begins
    // with one update and one render already counted.
    WorldPauseTest() {
        world->SetPauseInBackground(true);
        world->SetRenderHook([this] { ++renders; });
        watcher = &world.ObjectWith<Watcher>("watcher");
        watcher->InvokeAfter(1.0f, [this] { ++scaledCalls; });
        watcher->InvokeAfter(1.0f, [this] { ++unscaledCalls; }, true);
        engine::Tween::To<float>([this] { return tweened; }, [this](float v) { tweened = v; }, 1.0f, 1.0f)
            .SetEase(engine::Ease::Linear)
            .SetUpdate(true)
            .SetTarget(watcher->gameObject());
        world.Step();
    }

    TestWorld world;
    // The world's object owns the component; this only points to it.
    Watcher* watcher = nullptr;
    int renders = 0, scaledCalls = 0, unscaledCalls = 0;
    float tweened = 0.0f;
};

TEST_F(WorldPauseTest, NothingMovesInTheBackgroundAndAllGoesOnWhenItComesBack) {
    const float time = world->clock().time();
    // Losing the focus takes effect after the frame that reports it, so that frame still updates
    // and moves the clock by one STEP.
    world.StepWithInput(Events({WindowEvent::FocusLost}));
    // The frame that lost the focus ran; the pause follows it.
    EXPECT_EQ(watcher->updates, 2);
    EXPECT_TRUE(world->applicationPaused());
    EXPECT_TRUE(world.nulls().audio->suspended());
    EXPECT_EQ(watcher->pauses, (std::vector<bool>{true}));
    const float pausedAt = world->clock().time();
    const long long frame = world->clock().frameCount();
    const float tweenAt = tweened;
    EXPECT_NEAR(pausedAt, time + TestWorld::STEP, 1e-6);

    world.StepSeconds(5.0f);  // five seconds in the background
    // Five seconds would be enough to finish the tween and fire both calls, so the unchanged
    // values show that the unscaled clock stands still too.
    EXPECT_EQ(watcher->updates, 2);
    EXPECT_FLOAT_EQ(world->clock().time(), pausedAt);
    EXPECT_FLOAT_EQ(world->clock().unscaledTime(), pausedAt);
    EXPECT_EQ(world->clock().frameCount(), frame);
    EXPECT_FLOAT_EQ(tweened, tweenAt);
    EXPECT_EQ(scaledCalls + unscaledCalls, 0);
    // Two frames were drawn before the pause took hold, and 5 s at 30 frames a second adds 150.
    EXPECT_EQ(renders, 2 + 150) << "the window is still drawn";

    // Coming back works the other way round from leaving: the pause ends before the update, so
    // this same frame counts as the third update and adds one STEP. The five seconds away are not
    // made up for.
    world.StepWithInput(Events({WindowEvent::FocusGained}));
    EXPECT_FALSE(world->applicationPaused());
    EXPECT_FALSE(world.nulls().audio->suspended());
    EXPECT_EQ(watcher->pauses, (std::vector<bool>{true, false}));
    EXPECT_EQ(watcher->updates, 3);
    EXPECT_NEAR(world->clock().time(), pausedAt + TestWorld::STEP, 1e-6);
    world.StepSeconds(1.0f);
    EXPECT_EQ(scaledCalls, 1);
    EXPECT_EQ(unscaledCalls, 1);
    const std::vector<engine::AudioRecord>& records = world.nulls().audio->records();
    // Exactly two records: the paused frames in between must not suspend the audio again.
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].call, engine::AudioCall::Suspend);
    EXPECT_EQ(records[1].call, engine::AudioCall::Resume);
}

// The expected state is the one after the last frame of the list.
struct EventsCase {
    const char* name;
    std::vector<std::vector<WindowEvent>> frames;  // one list of events per frame
    bool paused;
};

// The world pauses while the window is unfocused or minimised, and each event clears only its own
// cause. After FocusLost and Minimized, a Restored alone leaves the focus missing, so the pause
// stays. What counts is the state once all events of a frame are in, so Minimized followed by
// Restored in one frame does not pause.
TEST_F(WorldPauseTest, FocusAndMinimisingBothCount) {
    const std::vector<EventsCase> cases{
        {"minimised", {{WindowEvent::Minimized}}, true},
        {"minimised and restored in one frame", {{WindowEvent::Minimized, WindowEvent::Restored}}, false},
        {"restored but not focused", {{WindowEvent::FocusLost, WindowEvent::Minimized}, {WindowEvent::Restored}}, true},
        {"focused but still minimised", {{WindowEvent::FocusLost, WindowEvent::Minimized}, {WindowEvent::FocusGained}},
         true},
        {"back in full", {{WindowEvent::Minimized, WindowEvent::FocusLost}, {WindowEvent::Restored, WindowEvent::FocusGained}},
         false},
        {"focus lost and found in one frame", {{WindowEvent::FocusLost, WindowEvent::FocusGained}}, false},
    };
    for (const EventsCase& c : cases) {
        // A new world for each case, so no focus or minimised state carries over from the one
        // before.
        TestWorld fresh;
        fresh->SetPauseInBackground(true);
        for (const auto& events : c.frames) fresh.StepWithInput(Events(events));
        EXPECT_EQ(fresh->applicationPaused(), c.paused) << c.name;
        EXPECT_EQ(fresh.nulls().audio->suspended(), c.paused) << c.name;
    }
}

TEST_F(WorldPauseTest, AFrozenTimeScaleStaysFrozenThroughThePause) {
    // A full-screen ad froze game time before the window went away.
    world->clock().SetTimeScale(0.0f);
    world.StepWithInput(Events({WindowEvent::FocusLost}));
    world.StepSeconds(2.0f);
    world.StepWithInput(Events({WindowEvent::FocusGained}));
    // Resuming must leave the scale as it was: setting it to 1 on return would start game time
    // under the ad.
    EXPECT_FLOAT_EQ(world->clock().timeScale(), 0.0f);
    const float frozen = world->clock().time();
    world.StepSeconds(1.0f);
    EXPECT_FLOAT_EQ(world->clock().time(), frozen);
    // The ad puts the time back as it found it.
    world->clock().SetTimeScale(1.0f);
    world.StepSeconds(1.0f);
    EXPECT_NEAR(world->clock().time(), frozen + 1.0f, 1e-4);
}

// The pause is not switched on here, and the world then ignores both events: 1 + 10 frames give 11
// updates, with no notice and no audio call.
TEST(WorldPauseOffTest, ATestOrFastRunGoesOnWhereverItsWindowIs) {
    TestWorld world;
    auto& watcher = world.ObjectWith<Watcher>("watcher");
    world.StepWithInput(Events({WindowEvent::FocusLost, WindowEvent::Minimized}));
    world.Step(10);
    EXPECT_FALSE(world->applicationPaused());
    EXPECT_EQ(watcher.updates, 11);
    EXPECT_TRUE(watcher.pauses.empty());
    EXPECT_TRUE(world.nulls().audio->records().empty());
}

TEST(WorldPauseOffTest, TurningThePauseOffWhilePausedResumes) {
    TestWorld world;
    auto& watcher = world.ObjectWith<Watcher>("watcher");
    world->SetPauseInBackground(true);
    world.StepWithInput(Events({WindowEvent::FocusLost}));
    ASSERT_TRUE(world->applicationPaused());
    world->SetPauseInBackground(false);
    // Checked before another step, since switching the option off must resume at once, although
    // the focus never came back.
    EXPECT_FALSE(world->applicationPaused());
    EXPECT_FALSE(world.nulls().audio->suspended());
    world.Step();
    // One update from the frame that lost the focus and one from the step after resuming.
    EXPECT_EQ(watcher.updates, 2);
    EXPECT_EQ(watcher.pauses, (std::vector<bool>{true, false}));
}

}  // namespace
