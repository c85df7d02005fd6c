// A --fast run that nothing draws jumps over the time nothing waits for: what
// happens must happen at the same game times as with one fixed frame at a time.

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "app/game_loop.h"
#include "engine/tween/tween.h"
#include "support/test_world.h"

namespace {

constexpr double kNever = std::numeric_limits<double>::infinity();

// `n` fixed frames, in the double seconds the loop steps.
double Frames(int n) { return n * static_cast<double>(engine::World::FIXED_STEP); }

// Writes down what happens and when: delayed calls, routines' timed waits,
// tweens' starts and ends, a sequence's callbacks, a countdown in Update.
class Timeline : public engine::ComponentT<Timeline> {
public:
    std::vector<std::pair<std::string, double>> seen;
    float countdown = 1.9f;
    float value = 0.0f;

    void Note(const std::string& what) { seen.emplace_back(what, gameObject().world().clock().unscaledTimeExact()); }

    engine::Routine Waits() {
        co_await engine::WaitForSeconds(0.7f);
        Note("routine 0.7");
        co_await engine::WaitForSecondsRealtime(0.4f);
        Note("routine +0.4 real");
    }

    void Start() override {
        InvokeAfter(0.5f, [this] {
            Note("invoke 0.5");
            // Made at the end of a long skipped frame: it still runs its whole length.
            engine::Tween::Empty(0.2f).OnComplete([this] { Note("tween made at 0.5, 0.2 long"); });
        });
        StartCoroutine(Waits());
        engine::Tween::To<float>([this] { return value; }, [this](float v) { value = v; }, 1.0f, 0.9f)
            .OnComplete([this] { Note("tween end 0.9"); });
        engine::Tween::Empty(0.2f).SetDelay(1.5f).OnStart([this] { Note("tween start 1.5"); });
        engine::DOSequence()
            .AppendInterval(0.3f)
            .AppendCallback([this] { Note("sequence 0.3"); })
            .AppendInterval(2.1f)
            .AppendCallback([this] { Note("sequence 2.4"); });
    }

    void Update() override {
        if (countdown <= 0.0f) return;
        countdown -= engine::Time().unscaledDeltaTime();
        if (countdown <= 0.0f) {
            Note("countdown 1.9");
        } else {
            gameObject().world().WakeWithin(countdown);
        }
    }
};

struct Played {
    std::vector<std::pair<std::string, double>> seen;
    long long frames = 0;
};

Played Play(bool skip) {
    TestWorld w;
    Timeline& timeline = w.ObjectWith<Timeline>("timeline");
    Played run;
    while (w->clock().unscaledTimeExact() < 3.0) {
        const double step = skip ? app::QuietStep(w.world(), kNever) : engine::World::FIXED_STEP;
        w->Step(step);
        ++run.frames;
    }
    run.seen = timeline.seen;
    return run;
}

TEST(QuietStep, SkippingKeepsEveryMomentOnItsFrameTime) {
    const Played fixed = Play(false);
    const Played skipping = Play(true);
    ASSERT_EQ(fixed.seen.size(), 9u);
    ASSERT_EQ(skipping.seen.size(), fixed.seen.size());
    for (std::size_t i = 0; i < fixed.seen.size(); ++i) {
        EXPECT_EQ(skipping.seen[i].first, fixed.seen[i].first);
        EXPECT_NEAR(skipping.seen[i].second, fixed.seen[i].second, 1e-9) << fixed.seen[i].first;
    }
    // Each moment costs a frame or two, not every 1/30 s between them.
    EXPECT_EQ(fixed.frames, 90);
    EXPECT_LT(skipping.frames, 30) << skipping.frames;
}

// Nothing scheduled: a second at most, so per-frame code still sees every second.
TEST(QuietStep, AnIdleWorldStepsAtMostASecond) {
    TestWorld w;
    w.Object("still");
    w.Step();  // the new object's frame
    w.Step();
    EXPECT_NEAR(app::QuietStep(w.world(), kNever), Frames(app::kMostQuietFrames), 1e-9);
    // The watcher's next look bounds it, rounded up to whole frames.
    EXPECT_NEAR(app::QuietStep(w.world(), 0.1), Frames(3), 1e-9);
    EXPECT_NEAR(app::QuietStep(w.world(), 0.11), Frames(4), 1e-9);
    EXPECT_NEAR(app::QuietStep(w.world(), 0.0), Frames(1), 1e-9);
}

class Waiter : public engine::ComponentT<Waiter> {
public:
    bool flag = false;
    engine::Routine Until() {
        co_await engine::WaitUntil([this] { return flag; });
    }
    engine::Routine EveryFrame() {
        for (int i = 0; i < 100; ++i) co_await engine::NextFrame();
    }
};

// What must be looked at in the next frame keeps the step at one frame.
TEST(QuietStep, WhatIsCheckedEveryFrameKeepsSingleFrames) {
    const struct {
        const char* name;
        void (*start)(Waiter&);
    } cases[] = {
        {"a condition", [](Waiter& w) { w.StartCoroutine(w.Until()); }},
        {"a routine that waits a frame", [](Waiter& w) { w.StartCoroutine(w.EveryFrame()); }},
        {"a tween that calls back every frame",
         [](Waiter&) { engine::Tween::Empty(5.0f).OnUpdate([] {}); }},
    };
    for (const auto& c : cases) {
        TestWorld w;
        Waiter& waiter = w.ObjectWith<Waiter>("waiter");
        w.Step(2);
        c.start(waiter);
        w.Step(2);
        EXPECT_NEAR(app::QuietStep(w.world(), kNever), Frames(1), 1e-9) << c.name;
    }
}

// Polls the state in its Update (or LateUpdate) and says whether it would act
// on what the last frame left; an Update that says nothing keeps the default.
class Poller : public engine::ComponentT<Poller> {
public:
    enum class Says { WouldAct, WouldNot };
    Says says = Says::WouldAct;
    void Update() override {}
    bool WouldActNow() const override { return says == Says::WouldAct; }
};

class Silent : public engine::ComponentT<Silent> {
public:
    void Update() override {}
};

class LatePoller : public engine::ComponentT<LatePoller> {
public:
    void LateUpdate() override {}
    bool WouldActNow() const override { return true; }
};

class Changer : public engine::ComponentT<Changer> {
public:
    engine::Routine AtTheEnd() {
        co_await engine::WaitForEndOfFrame();
    }
};

// A frame that did something is followed by a single frame when code that
// polls the state would act on it next frame, so it reacts one frame later as
// with fixed frames; otherwise the step goes on to the next moment that
// matters. What changes after LateUpdate began, a tween made after the tweens
// moved and a start put off to the next frame always get the frame after.
TEST(QuietStep, AFrameThatDidSomethingIsFollowedByOneFrameWhenSomethingWouldActOnIt) {
    const struct {
        const char* name;
        bool followed;
        void (*set)(TestWorld&, Waiter&);
        void (*change)(TestWorld&, Waiter&);
    } cases[] = {
        {"nothing polls", false, [](TestWorld&, Waiter&) {}, [](TestWorld&, Waiter&) {}},
        {"a poller that would act", true,
         [](TestWorld& w, Waiter&) { w.ObjectWith<Poller>("poller"); }, [](TestWorld&, Waiter&) {}},
        {"a poller that would not", false,
         [](TestWorld& w, Waiter&) { w.ObjectWith<Poller>("poller").says = Poller::Says::WouldNot; },
         [](TestWorld&, Waiter&) {}},
        {"an Update that says nothing", true,
         [](TestWorld& w, Waiter&) { w.ObjectWith<Silent>("silent"); }, [](TestWorld&, Waiter&) {}},
        {"a LateUpdate that would act", true, [](TestWorld& w, Waiter&) { w.ObjectWith<LatePoller>("late"); },
         [](TestWorld&, Waiter&) {}},
        {"a poller that would act, inactive", false,
         [](TestWorld& w, Waiter&) {
             Poller& poller = w.ObjectWith<Poller>("poller");
             w.Step();
             poller.gameObject().SetActive(false);
         },
         [](TestWorld&, Waiter&) {}},
        {"a routine resumed at the end of the frame", true,
         [](TestWorld& w, Waiter&) { w.ObjectWith<Poller>("poller").says = Poller::Says::WouldNot; },
         [](TestWorld& w, Waiter&) {
             auto& changer = w.ObjectWith<Changer>("changer");
             changer.StartCoroutine(changer.AtTheEnd());
         }},
        // Its first frame, after its delay, counts one fixed frame: skipped to, it would run late.
        {"a delayed tween made in a tween's callback", true,
         [](TestWorld& w, Waiter&) { w.ObjectWith<Poller>("poller").says = Poller::Says::WouldNot; },
         [](TestWorld&, Waiter&) {
             engine::Tween::Empty(0.0f).OnComplete([] { engine::Tween::Empty(5.0f).SetDelay(2.0f); });
         }},
    };
    for (const auto& c : cases) {
        TestWorld w;
        Waiter& waiter = w.ObjectWith<Waiter>("waiter");
        c.set(w, waiter);
        w.Step(2);
        waiter.InvokeAfter(0.05f, [] {});
        waiter.InvokeAfter(0.9f, [] {});
        w.Step();
        // Only the calls are due (at 0.117 s and 0.967 s): the step reaches the first.
        EXPECT_NEAR(app::QuietStep(w.world(), kNever), Frames(1), 1e-9) << c.name;
        c.change(w, waiter);
        w.Step();  // the first call runs
        const double step = app::QuietStep(w.world(), kNever);
        if (c.followed) {
            EXPECT_NEAR(step, Frames(1), 1e-9) << c.name;
            w.Step();  // nothing ran: on to the second call, 0.8 s on
            EXPECT_NEAR(app::QuietStep(w.world(), kNever), Frames(24), 1e-9) << c.name;
        } else {
            // On to the second call, 0.8 s on.
            EXPECT_NEAR(step, Frames(25), 1e-9) << c.name;
        }
    }
}

// An object activated in a frame starts in the next one, however little polls.
TEST(QuietStep, AStartPutOffToTheNextFrameIsNotSkipped) {
    TestWorld w;
    Waiter& waiter = w.ObjectWith<Waiter>("waiter");
    engine::SceneObject& later = w.Object("later");
    later.AddComponent<Poller>().says = Poller::Says::WouldNot;
    later.SetActive(false);
    w.Step(2);
    waiter.InvokeAfter(0.05f, [&later] { later.SetActive(true); });
    waiter.InvokeAfter(0.9f, [] {});
    w.Step(2);  // the call runs and wakes the poller, which starts next frame
    EXPECT_NEAR(app::QuietStep(w.world(), kNever), Frames(1), 1e-9);
}

// Once a sequence's first child has played, only the later ones' moments are
// due: the step reaches the next of them, unless a child still playing calls
// code every frame.
TEST(QuietStep, ASequenceWaitsOnlyForWhatItHasNotPlayed) {
    const struct {
        const char* name;
        bool firstCallsEveryFrame;
        bool secondCallsEveryFrame;
    } cases[] = {
        {"plain children", false, false},
        {"the playing child calls back every frame", false, true},
        // The sequence shows a played child every frame too, and so calls it
        // back: each of those frames did something.
        {"the played child calls back every frame", true, false},
    };
    for (const auto& c : cases) {
        TestWorld w;
        w.Object("still");
        w.Step(2);
        float a = 0.0f, b = 0.0f;
        engine::Tween first = engine::Tween::To<float>([&a] { return a; }, [&a](float v) { a = v; }, 1.0f, 0.2f);
        engine::Tween second = engine::Tween::To<float>([&b] { return b; }, [&b](float v) { b = v; }, 1.0f, 1.0f);
        if (c.firstCallsEveryFrame) first.OnUpdate([] {});
        if (c.secondCallsEveryFrame) second.OnUpdate([] {});
        const double start = w->clock().unscaledTimeExact();
        engine::DOSequence().Append(first).Append(second);
        // Well past the first child's end (0.2 s in), inside the second's (until 1.2 s).
        while (w->clock().unscaledTimeExact() < start + 0.5) w.Step();
        w.Step();
        ASSERT_FLOAT_EQ(a, 1.0f) << c.name;
        ASSERT_LT(b, 1.0f) << c.name;
        const double step = app::QuietStep(w.world(), kNever);
        if (c.firstCallsEveryFrame || c.secondCallsEveryFrame) {
            EXPECT_NEAR(step, Frames(1), 1e-9) << c.name;
        } else {
            // The sequence's end, 1.2 s after it was made, is the next moment.
            const double left = start + 1.2 - w->clock().unscaledTimeExact();
            EXPECT_GT(step, Frames(10)) << c.name;
            EXPECT_GE(step + 1e-9, left) << c.name;
            EXPECT_LT(step, left + Frames(1)) << c.name;
        }
    }
}

class TweenWatcher : public engine::ComponentT<TweenWatcher> {
public:
    bool heard = false;
    engine::Routine Await(engine::Tween tween) {
        co_await engine::WaitForTween(tween);
        heard = true;
    }
};

// A tween's end is followed by a single frame only when something hears it:
// its callback, a handle kept to ask about it, a routine waiting for it. An
// end nothing hears is only its last value, and the step goes on to the next
// moment that matters.
TEST(QuietStep, OnlyAnEndSomethingHearsIsFollowedByOneFrame) {
    const struct {
        const char* name;
        bool heard;
        void (*watch)(TweenWatcher&, engine::Tween&, engine::Tween&);
    } cases[] = {
        {"nothing hears it", false, [](TweenWatcher&, engine::Tween&, engine::Tween&) {}},
        {"its completion callback", true,
         [](TweenWatcher&, engine::Tween& tween, engine::Tween&) { tween.OnComplete([] {}); }},
        {"a handle kept", true,
         [](TweenWatcher&, engine::Tween& tween, engine::Tween& kept) { kept = tween; }},
        {"a routine waiting for it", true,
         [](TweenWatcher& w, engine::Tween& tween, engine::Tween&) { w.StartCoroutine(w.Await(tween)); }},
    };
    for (const auto& c : cases) {
        TestWorld w;
        TweenWatcher& watcher = w.ObjectWith<TweenWatcher>("watcher");
        // Something that would act on what it hears.
        w.ObjectWith<Poller>("poller");
        w.Step(2);
        float value = 0.0f;
        engine::Tween kept;
        {
            engine::Tween tween =
                engine::Tween::To<float>([&value] { return value; }, [&value](float v) { value = v; }, 1.0f, 0.2f);
            c.watch(watcher, tween, kept);
        }
        watcher.InvokeAfter(0.9f, [] {});
        // Single frames up to the one that ends the tween.
        while (value < 1.0f) {
            ASSERT_LT(w->clock().unscaledTimeExact(), 1.0) << c.name;
            w.Step();
        }
        const double step = app::QuietStep(w.world(), kNever);
        if (c.heard) {
            EXPECT_NEAR(step, Frames(1), 1e-9) << c.name;
        } else {
            EXPECT_GT(step, Frames(10)) << c.name;
        }
    }
}

}  // namespace
