/*
 * Plays tweens and sequences in a small test world that is stepped by hand, and checks the moved
 * values, the callbacks and whether a handle is still active. A frame lasts a thirtieth of a
 * second, so Step(3) is 0.1 s and the expected values can be worked out from frame counts. The
 * lambdas refer to locals of the test or to the knob, so these must outlive the last step.
 */
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/test_world.h"

namespace {

using engine::Ease;
using engine::LoopType;
using engine::SceneObject;
using engine::Tween;

// A float the tweens move, owned by a scene object so tweens can target it.
struct Knob {
    // Declared first because members are initialised in this order and `object` is created through
    // `w`.
    TestWorld w;
    SceneObject& object = w.Object("knob");
    float value = 0.0f;

    // The lambdas capture this knob's address, so a knob must stay where it is while its tween
    // runs. The target is what lets DOTween::Kill(object) find the tween.
    Tween To(float end, float duration) {
        return Tween::To<float>([this] { return value; }, [this](float v) { value = v; }, end, duration)
            .SetTarget(object);
    }
};

struct LoopCase {
    const char* name;
    int loops;
    LoopType type;
    float seconds;  // total length
    float endValue;
};

class TweenLoops : public ::testing::TestWithParam<LoopCase> {};

TEST_P(TweenLoops, EndValuesAndLengths) {
    const LoopCase c = GetParam();
    Knob k;
    k.value = 1.0f;
    bool completed = false;
    Tween t = k.To(2.0f, 0.1f).SetEase(Ease::Linear).SetLoops(c.loops, c.type).OnComplete([&] { completed = true; });
    // One frame short of the length: still running.
    const int frames = static_cast<int>(std::lround(c.seconds * 30.0f));
    // The count is rounded, not cut off, so a product a hair under a whole number loses no frame.
    // For yoyo6, 0.6 s gives 18 frames: 17 here and the last one below.
    k.w.Step(frames - 1);
    EXPECT_FALSE(completed) << c.name;
    EXPECT_TRUE(t.IsActive()) << c.name;
    k.w.Step();
    EXPECT_TRUE(completed) << c.name;
    EXPECT_FALSE(t.IsActive()) << c.name;
    EXPECT_FLOAT_EQ(k.value, c.endValue) << c.name;
}

// Each loop takes 0.1 s, so the length is the loop count times that. Incremental loops start from
// the previous end: 1 to 2, 2 to 3, 3 to 4.
INSTANTIATE_TEST_SUITE_P(
    AllLoopTypes, TweenLoops,
    ::testing::Values(LoopCase{"once", 1, LoopType::Restart, 0.1f, 2.0f},
                      LoopCase{"restart3", 3, LoopType::Restart, 0.3f, 2.0f},
                      // Each yoyo loop is one way: six legs end where they began.
                      LoopCase{"yoyo6", 6, LoopType::Yoyo, 0.6f, 1.0f},
                      LoopCase{"yoyo3", 3, LoopType::Yoyo, 0.3f, 2.0f},
                      LoopCase{"incremental3", 3, LoopType::Incremental, 0.3f, 4.0f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Tweens, YoyoMidwayGoesBackAlongTheSameValues) {
    Knob k;
    k.To(3.0f, 0.3f).SetEase(Ease::Linear).SetLoops(2, LoopType::Yoyo);
    // The way out is 9 frames for 3 units, so 3 frames make 1. After 12 frames the way back has
    // covered 1 of its 3 units, leaving 2.
    k.w.Step(3);
    EXPECT_NEAR(k.value, 1.0f, 1e-4f);
    k.w.Step(9);  // 0.1 s into the way back
    EXPECT_NEAR(k.value, 2.0f, 1e-4f);
}

TEST(Tweens, DefaultEaseIsOutQuad) {
    Knob k;
    k.To(1.0f, 0.3f);
    k.w.Step(3);  // share 1/3
    const float t = 1.0f / 3.0f;
    // At a third of the time this gives 5/9, about 0.556, where a linear ease would give 0.333.
    EXPECT_NEAR(k.value, -t * (t - 2.0f), 1e-4f);
}

TEST(Tweens, DelayHoldsTheStartValueReadAfterTheDelay) {
    Knob k;
    k.To(10.0f, 0.1f).SetDelay(0.1f).SetEase(Ease::Linear);
    // Frames 1 and 2 lie inside the 3-frame delay. Frame 4 is a third into the move, about 6.67 on
    // the way from 5 to 10, and frame 7 is past its end.
    k.w.Step(2);
    k.value = 5.0f;  // changed during the delay: the tween starts from here
    k.w.Step(2);
    EXPECT_GT(k.value, 5.0f);
    k.w.Step(3);
    EXPECT_FLOAT_EQ(k.value, 10.0f);
}

TEST(Tweens, RelativeAndFrom) {
    Knob k;
    k.value = 2.0f;
    k.To(3.0f, 0.1f).SetRelative();
    k.w.StepSeconds(0.2f);
    EXPECT_FLOAT_EQ(k.value, 5.0f);
    // From turns the tween round: the given 0 becomes the start, and the 5 held before the call
    // becomes the end.
    k.To(0.0f, 0.1f).From();
    EXPECT_FLOAT_EQ(k.value, 0.0f);  // jumps to the From value at once
    k.w.StepSeconds(0.2f);
    EXPECT_FLOAT_EQ(k.value, 5.0f);
}

TEST(Tweens, TimeScaleZeroFreezesScaledTweensNotUnscaledOnes) {
    Knob k;
    float unscaledValue = 0.0f;
    k.To(1.0f, 0.2f);
    Tween::To<float>([&] { return unscaledValue; }, [&](float v) { unscaledValue = v; }, 1.0f, 0.2f)
        .SetUpdate(true);
    k.w->clock().SetTimeScale(0.0f);
    k.w.StepSeconds(0.5f);
    EXPECT_FLOAT_EQ(k.value, 0.0f);
    EXPECT_FLOAT_EQ(unscaledValue, 1.0f);
    k.w->clock().SetTimeScale(1.0f);
    k.w.StepSeconds(0.3f);
    EXPECT_FLOAT_EQ(k.value, 1.0f);
}

TEST(Tweens, KillWithCompletionJumpsToTheEndAndRunsTheCallback) {
    Knob k;
    int done = 0;
    Tween t = k.To(4.0f, 1.0f).OnComplete([&] { ++done; });
    k.w.Step(2);
    t.Kill(true);
    EXPECT_FLOAT_EQ(k.value, 4.0f);
    EXPECT_EQ(done, 1);
    t.Kill(true);  // already gone
    k.w.Step(40);
    EXPECT_EQ(done, 1);
}

TEST(Tweens, KillWithoutCompletionLeavesTheValueAndSkipsTheCallback) {
    Knob k;
    int done = 0;
    Tween t = k.To(4.0f, 1.0f).OnComplete([&] { ++done; });
    k.w.Step(2);
    const float halfway = k.value;
    t.Kill();
    k.w.Step(40);
    EXPECT_FLOAT_EQ(k.value, halfway);
    EXPECT_EQ(done, 0);
}

TEST(Tweens, KillByTargetCompletesFiniteTweensAndOnlyKillsEndlessOnes) {
    Knob k;
    std::vector<std::string> calls;
    k.To(4.0f, 1.0f).OnComplete([&] { calls.push_back("finite"); });
    // A yoyo with -1 loops has no end and so no final value to jump to: the kill stops it without
    // its callback.
    Tween endless = k.object.transform().DOMoveX(3.0f, 0.5f).SetLoops(-1, LoopType::Yoyo).OnComplete([&] {
        calls.push_back("endless");
    });
    SceneObject& other = k.w.Object("other");
    Tween untouched = other.transform().DOMoveX(1.0f, 1.0f);
    k.w.Step();
    // Counts both tweens on this object, the completed and the stopped one, and leaves the one on
    // `other` alone.
    EXPECT_EQ(engine::DOTween::Kill(k.object, true), 2);
    EXPECT_FLOAT_EQ(k.value, 4.0f);
    EXPECT_EQ(calls, (std::vector<std::string>{"finite"}));
    EXPECT_FALSE(endless.IsActive());
    EXPECT_TRUE(untouched.IsActive());
}

TEST(Tweens, DestroyedTargetKillsTheTweenWithoutItsCallback) {
    TestWorld w;
    SceneObject& o = w.Object("o");
    int done = 0;
    Tween t = o.transform().DOMove({1, 2, 3}, 0.2f).OnComplete([&] { ++done; });
    w.Step();
    engine::Destroy(&o);
    w.StepSeconds(0.5f);
    EXPECT_EQ(done, 0);
    EXPECT_FALSE(t.IsActive());
    t.Kill(true);  // a handle on a dead target is harmless
    EXPECT_EQ(done, 0);
    EXPECT_EQ(w.ErrorCount(), 0);
}

TEST(Tweens, EmptyTweenIsAWaitHandleWhoseCallbackStillFires) {
    TestWorld w;
    int done = 0;
    Tween::Empty().OnComplete([&] { ++done; });
    w.Step();
    EXPECT_EQ(done, 1);
    Tween later = Tween::Empty(0.2f).OnComplete([&] { ++done; });
    w.StepSeconds(0.1f);
    EXPECT_EQ(done, 1);
    w.StepSeconds(0.1f);
    EXPECT_EQ(done, 2);
}

TEST(Tweens, NoneHandleIgnoresEverything) {
    Tween none;
    // Each setter has to return something that can be chained even with no tween behind the
    // handle. FAIL() returns from the function it stands in, so the lambda must be a void one.
    none.SetEase(Ease::OutBack).SetDelay(1).OnComplete([] { FAIL(); }).Kill(true);
    EXPECT_FALSE(none.IsActive());
}

TEST(Tweens, DelayedCallAndVirtualFloat) {
    TestWorld w;
    int calls = 0;
    float seen = -1.0f;
    engine::DOVirtual::DelayedCall(0.1f, [&] { ++calls; });
    engine::DOVirtual::Float(10.0f, 20.0f, 0.2f, [&](float v) { seen = v; }).SetEase(Ease::Linear);
    w.Step(3);
    EXPECT_EQ(calls, 1);
    EXPECT_NEAR(seen, 15.0f, 1e-3f);
    w.Step(3);
    EXPECT_FLOAT_EQ(seen, 20.0f);
}

TEST(Sequences, AppendJoinIntervalAndCallbackTiming) {
    Knob k;
    float other = 0.0f;
    std::vector<std::string> calls;
    engine::Sequence s = engine::DOSequence();
    // Join starts together with the tween appended before it, and the interval follows the longer
    // of the two. So the legs run 0 to 0.1 and 0 to 0.2, the interval 0.2 to 0.3, the callback
    // comes at 0.3 and the last move runs 0.3 to 0.4.
    s.Append(k.To(1.0f, 0.1f).SetEase(Ease::Linear))
        .Join(Tween::To<float>([&] { return other; }, [&](float v) { other = v; }, 5.0f, 0.2f).SetEase(Ease::Linear))
        .AppendInterval(0.1f)
        .AppendCallback([&] { calls.push_back("cb@" + std::to_string(engine::Time().frameCount())); })
        .Append(k.To(3.0f, 0.1f).SetEase(Ease::Linear));
    s.OnComplete([&] { calls.push_back("done@" + std::to_string(engine::Time().frameCount())); });
    EXPECT_FLOAT_EQ(s.Duration(), 0.4f);
    k.w.Step(3);  // 0.1 s: the first leg is done, the joined one half way
    EXPECT_FLOAT_EQ(k.value, 1.0f);
    EXPECT_NEAR(other, 2.5f, 1e-4f);
    k.w.Step(6);  // 0.3 s: the interval is over, the callback ran
    EXPECT_FLOAT_EQ(other, 5.0f);
    EXPECT_EQ(calls, (std::vector<std::string>{"cb@9"}));
    EXPECT_FLOAT_EQ(k.value, 1.0f);  // the second move starts from the first's end
    k.w.Step(3);
    EXPECT_FLOAT_EQ(k.value, 3.0f);
    EXPECT_EQ(calls, (std::vector<std::string>{"cb@9", "done@12"}));
}

TEST(Sequences, PrependIntervalAndRestartLoopsReplayFromTheStart) {
    Knob k;
    int ends = 0;
    engine::Sequence s = engine::Sequence::Create();
    // Prepending shifts what is already there: the wait takes 0 to 0.1, the move 0.1 to 0.2, and
    // the callback sits at 0.2. Two loops make 0.4 s.
    s.Append(k.To(1.0f, 0.1f).SetEase(Ease::Linear)).AppendCallback([&] { ++ends; }).PrependInterval(0.1f);
    s.SetLoops(2);
    k.w.Step(3);
    EXPECT_FLOAT_EQ(k.value, 0.0f);
    k.w.Step(2);  // 0.1667 s: two thirds of the move
    EXPECT_NEAR(k.value, 2.0f / 3.0f, 1e-4f);
    k.w.Step(2);  // 0.2333 s: second loop, in its interval, back at the start
    EXPECT_FLOAT_EQ(k.value, 0.0f);
    EXPECT_EQ(ends, 1);  // the first loop's closing callback was not skipped
    k.w.StepSeconds(0.2f);
    EXPECT_FLOAT_EQ(k.value, 1.0f);
    EXPECT_EQ(ends, 2);
    EXPECT_FALSE(s.IsActive());
}

TEST(Sequences, KillWithCompletionRunsPendingCallbacks) {
    Knob k;
    int cb = 0, done = 0;
    engine::Sequence s = engine::DOSequence();
    s.Append(k.To(2.0f, 1.0f)).AppendCallback([&] { ++cb; }).OnComplete([&] { ++done; });
    k.w.Step();
    // One frame in, the appended callback is still ahead on the timeline; completing has to run it
    // as well as the sequence's own OnComplete.
    s.Kill(true);
    EXPECT_FLOAT_EQ(k.value, 2.0f);
    EXPECT_EQ(cb, 1);
    EXPECT_EQ(done, 1);
}

TEST(Sequences, AChildWhoseTargetDiesIsSkippedTheRestPlays) {
    TestWorld w;
    SceneObject& dies = w.Object("dies");
    SceneObject& stays = w.Object("stays");
    engine::Sequence s = engine::DOSequence();
    int done = 0;
    s.Append(dies.transform().DOMoveX(1.0f, 0.1f)).Append(stays.transform().DOMoveX(2.0f, 0.1f));
    s.OnComplete([&] { ++done; });
    engine::DestroyImmediate(&dies);
    w.StepSeconds(0.3f);
    EXPECT_FLOAT_EQ(stays.transform().position().x, 2.0f);
    EXPECT_EQ(done, 1);
}

TEST(Sequences, ATweenGoesInOneSequenceOnly) {
    TestWorld w;
    float v = 0.0f;
    Tween t = Tween::To<float>([&] { return v; }, [&](float x) { v = x; }, 1.0f, 0.1f);
    engine::Sequence a = engine::DOSequence();
    engine::Sequence b = engine::DOSequence();
    a.Append(t);
    // The tween already belongs to `a`, so this append is refused with a logged error and adds no
    // length to `b`.
    b.Append(t);
    EXPECT_TRUE(w.HasError("Sequence"));
    EXPECT_FLOAT_EQ(b.Duration(), 0.0f);
}

}  // namespace
