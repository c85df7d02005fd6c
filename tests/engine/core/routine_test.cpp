/*
 * Checks when coroutines and delayed calls owned by a component go on, and what ends them early.
 * The coroutines of Runner append to its log, and its LateUpdate adds a "late" mark there, so the
 * order of entries shows where in a frame a routine resumed. A test starts a routine, advances the
 * world by frames of 1/30 s, then reads the log. Two tests use small components of their own,
 * where the routine destroys its owner or waits for a tween.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/test_world.h"

namespace {

using engine::Routine;
using engine::SceneObject;

class Runner : public engine::ComponentT<Runner> {
public:
    std::vector<std::string> log;

    // The parameters are taken by value because the coroutine outlives the call: a reference to
    // the caller's temporary string would dangle after the first wait.
    Routine WaitThenNote(float seconds, std::string note) {
        co_await engine::WaitForSeconds(seconds);
        log.push_back(note);
    }
    Routine RealtimeThenNote(float seconds, std::string note) {
        co_await engine::WaitForSecondsRealtime(seconds);
        log.push_back(note);
    }
    Routine EndOfFrameNote() {
        co_await engine::WaitForEndOfFrame();
        log.push_back("end");
    }
    // Awaiting another routine holds this one until the inner one has finished, so "child" comes
    // before "chain-end".
    Routine Chain() {
        log.push_back("chain-begin");
        co_await WaitThenNote(0.1f, "child");
        log.push_back("chain-end");
    }
    Routine Until(std::function<bool()> pred) {
        co_await engine::WaitUntil(std::move(pred));
        log.push_back("until");
    }
    // Logged in each frame the component is active, so tests that step several frames count one
    // entry instead of comparing the whole log.
    void LateUpdate() override { log.push_back("late"); }
};

TEST(Routines, RunAtOnceToTheFirstWaitThenResumeWhenDue) {
    TestWorld w;
    auto& r = w.ObjectWith<Runner>("r");
    r.StartCoroutine(r.Chain());
    EXPECT_EQ(r.log, (std::vector<std::string>{"chain-begin"}));
    w.StepSeconds(0.1f);
    // 0.1 s at 1/30 s is three frames: due in the third.
    EXPECT_NE(std::find(r.log.begin(), r.log.end(), "child"), r.log.end());
    // One more frame leaves room for the outer routine to go on a frame after the inner one ends.
    w.Step();
    EXPECT_EQ(r.log.back(), "late");
    EXPECT_NE(std::find(r.log.begin(), r.log.end(), "chain-end"), r.log.end());
}

TEST(Routines, WaitForSecondsResumesOnTheFrameTheTimeIsReached) {
    TestWorld w;
    auto& r = w.ObjectWith<Runner>("r");
    r.StartCoroutine(r.WaitThenNote(0.1f, "x"));
    w.Step(2);
    EXPECT_EQ(std::count(r.log.begin(), r.log.end(), "x"), 0);
    w.Step(1);
    EXPECT_EQ(std::count(r.log.begin(), r.log.end(), "x"), 1);
}

TEST(Routines, EndOfFrameComesAfterLateUpdate) {
    TestWorld w;
    auto& r = w.ObjectWith<Runner>("r");
    w.Step();
    // Drops the "late" of the first frame, so the comparison below covers exactly one frame.
    r.log.clear();
    r.StartCoroutine(r.EndOfFrameNote());
    w.Step();
    EXPECT_EQ(r.log, (std::vector<std::string>{"late", "end"}));
}

// Both waits would fall due in the second frame, well within the five stepped. Switching the
// object on again must not revive what its deactivation stopped, neither the routine nor the
// delayed call. Only a is read afterwards, since b is gone by then.
TEST(Routines, DeactivationAndDestructionStopThemSilently) {
    TestWorld w;
    auto& a = w.ObjectWith<Runner>("a");
    auto& b = w.ObjectWith<Runner>("b");
    a.StartCoroutine(a.WaitThenNote(0.05f, "a"));
    b.StartCoroutine(b.WaitThenNote(0.05f, "b"));
    a.InvokeAfter(0.05f, [&a] { a.log.push_back("a-invoke"); });
    a.gameObject().SetActive(false);
    engine::Destroy(&b.gameObject());
    w.Step(5);
    a.gameObject().SetActive(true);
    w.Step(5);
    EXPECT_EQ(std::count(a.log.begin(), a.log.end(), "a"), 0);
    EXPECT_EQ(std::count(a.log.begin(), a.log.end(), "a-invoke"), 0);
    EXPECT_EQ(w->routines().count(), 0u);
}

TEST(Routines, OwnerDestroyedInsideItsOwnRoutineEndsIt) {
    TestWorld w;
    auto& r = w.ObjectWith<Runner>("r");
    int after = 0;
    struct Host : engine::ComponentT<Host> {
        // The counter lives in the test, not in the component, because it is read after the
        // component has been destroyed.
        Routine Go(int* after) {
            co_await engine::WaitForSeconds(0.0f);
            engine::DestroyImmediate(&gameObject());
            // The owner no longer exists here, so nothing of it may be touched. The routine must
            // be dropped at this wait and never reach the increment.
            co_await engine::WaitForSeconds(0.0f);
            ++*after;
        }
    };
    auto& h = r.gameObject().AddComponent<Host>();
    h.StartCoroutine(h.Go(&after));
    w.Step(3);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(w->SceneRoots().size(), 0u);
}

TEST(Routines, StartingOnAnInactiveOwnerWarnsAndDoesNothing) {
    TestWorld w;
    auto& r = w.ObjectWith<Runner>("sleepy");
    r.gameObject().SetActive(false);
    // An id of 0 means that nothing was started. The log stays empty to the end, without even a
    // "late", as an inactive object gets no LateUpdate.
    EXPECT_EQ(r.StartCoroutine(r.WaitThenNote(0.0f, "x")), 0u);
    EXPECT_EQ(r.InvokeAfter(0.0f, [] {}), 0u);
    EXPECT_TRUE(w.HasWarning("sleepy"));
    w.Step(2);
    EXPECT_TRUE(r.log.empty());
}

TEST(Routines, TimeScaleZeroFreezesScaledWaitsButNotRealtimeOnes) {
    TestWorld w;
    auto& r = w.ObjectWith<Runner>("r");
    r.StartCoroutine(r.WaitThenNote(0.1f, "scaled"));
    r.StartCoroutine(r.RealtimeThenNote(0.1f, "real"));
    bool invoked = false, invokedUnscaled = false;
    r.InvokeAfter(0.1f, [&] { invoked = true; });
    r.InvokeAfter(0.1f, [&] { invokedUnscaled = true; }, true);
    // Set before the first step, so the scaled wait and call have gained no time yet and need the
    // full 0.1 s once the scale is back at 1.
    w->clock().SetTimeScale(0.0f);
    w.StepSeconds(1.0f);
    EXPECT_EQ(std::count(r.log.begin(), r.log.end(), "scaled"), 0);
    EXPECT_EQ(std::count(r.log.begin(), r.log.end(), "real"), 1);
    EXPECT_FALSE(invoked);
    EXPECT_TRUE(invokedUnscaled);
    EXPECT_FLOAT_EQ(engine::Time().deltaTime(), 0.0f);
    w->clock().SetTimeScale(1.0f);
    w.StepSeconds(0.1f);
    EXPECT_EQ(std::count(r.log.begin(), r.log.end(), "scaled"), 1);
    EXPECT_TRUE(invoked);
}

TEST(Routines, InvokeRepeatingKeepsItsBeatUntilCancelled) {
    TestWorld w;
    auto& r = w.ObjectWith<Runner>("r");
    std::vector<long long> frames;
    const engine::InvokeId id = r.InvokeRepeating([&] { frames.push_back(engine::Time().frameCount()); }, 0.1f, 0.2f);
    w.StepSeconds(0.55f);
    // The first call is due after 0.1 s, in frame 3, and the next ones 0.2 s or six frames apart:
    // 9, then 15. The following one would be frame 21, beyond the 0.55 s stepped.
    EXPECT_EQ(frames, (std::vector<long long>{3, 9, 15}));
    r.CancelInvoke(id);
    w.StepSeconds(1.0f);
    EXPECT_EQ(frames.size(), 3u);
    EXPECT_FALSE(r.IsInvoking());
}

TEST(Routines, WaitUntilPollsEachFrameAndStopCoroutineCancels) {
    TestWorld w;
    auto& r = w.ObjectWith<Runner>("r");
    bool open = false;
    r.StartCoroutine(r.Until([&] { return open; }));
    // This predicate is true from the start, yet the routine must still suspend at the wait: if it
    // went straight on, "until" would be logged before StopCoroutine could cancel it.
    const engine::RoutineId stopped = r.StartCoroutine(r.Until([] { return true; }));
    r.StopCoroutine(stopped);
    w.Step(3);
    EXPECT_EQ(std::count(r.log.begin(), r.log.end(), "until"), 0);
    open = true;
    w.Step();
    EXPECT_EQ(std::count(r.log.begin(), r.log.end(), "until"), 1);
}

TEST(Routines, WaitForTweenResumesWhenItCompletes) {
    TestWorld w;
    auto& r = w.ObjectWith<Runner>("r");
    struct Waiter : engine::ComponentT<Waiter> {
        bool done = false;
        Routine Go(engine::Tween t) {
            co_await engine::WaitForTween(t);
            done = true;
        }
    };
    auto& waiter = r.gameObject().AddComponent<Waiter>();
    engine::Tween t = engine::Tween::Empty(0.2f);
    waiter.StartCoroutine(waiter.Go(t));
    w.StepSeconds(0.1f);
    EXPECT_FALSE(waiter.done);
    // Brings the total to about 0.25 s, past the 0.2 s of the tween, with a frame to spare for the
    // waiting routine to resume.
    w.StepSeconds(0.15f);
    EXPECT_TRUE(waiter.done);
}

}  // namespace
