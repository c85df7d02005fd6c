/*
 * Drives a world's shared pan gesture with made-up pointer events and checks what its listeners
 * hear. Send puts each event into a frame of its own and steps the world, the gesture calls its
 * subscribers, and the fixture's listener copies what it reads into a Recorder component. The
 * tests then compare the recorded states as a list and look into single reports by index.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/input/pan_gesture.h"
#include "support/test_world.h"

namespace engine {
namespace {

using State = PanGesture::State;

struct Report {
    State state;
    glm::vec2 focus;
    glm::vec2 delta;
    int touches;
};

class Recorder : public ComponentT<Recorder> {
public:
    std::vector<Report> reports;
};

PointerEvent Pointer(PointerPhase phase, glm::vec2 at, int id = 0) { return PointerEvent{id, phase, at}; }

class PanGestureTest : public ::testing::Test {
protected:
    // The gesture is looked up in the initialiser list, so world must stay declared above gesture.
    // The listener captures the recorder pointer by value: setting the fixture's member to null
    // later does not change where the callback would write.
    PanGestureTest() : gesture(PanGesture::Shared(world.world())) {
        recorder = &world.ObjectWith<Recorder>("Controller");
        gesture.Subscribe(Ref<Object>(recorder), [r = recorder](const PanGesture& g) {
            // The gesture object goes on changing, so its values are copied out during the call.
            r->reports.push_back({g.state(), g.focusPosition(), g.deltaPosition(), g.touchCount()});
        });
    }

    // One frame per event, through the world's input path.
    void Send(std::initializer_list<PointerEvent> events) {
        for (const PointerEvent& e : events) {
            InputFrame frame;
            frame.pointers.push_back(e);
            world.StepWithInput(frame);
        }
    }

    std::vector<State> States() const {
        std::vector<State> out;
        for (const Report& r : recorder->reports) out.push_back(r.state);
        return out;
    }

    TestWorld world;
    PanGesture& gesture;
    Recorder* recorder = nullptr;
};

TEST_F(PanGestureTest, OneRecogniserServesTheWholeWorld) {
    EXPECT_EQ(&PanGesture::Shared(world.world()), &gesture);
    EXPECT_EQ(PanGesture::Shared(), &gesture);
    TestWorld other;
    EXPECT_NE(&PanGesture::Shared(other.world()), &gesture);
}

TEST_F(PanGestureTest, WithNoThresholdATapBeginsAtThePressAndEndsAtTheRelease) {
    Send({Pointer(PointerPhase::Down, {300, 400}), Pointer(PointerPhase::Up, {300, 400})});

    EXPECT_EQ(States(), (std::vector<State>{State::Began, State::Ended}));
    EXPECT_EQ(recorder->reports[0].touches, 1);
    EXPECT_EQ(recorder->reports[1].focus, glm::vec2(300, 400));
    EXPECT_EQ(recorder->reports[1].touches, 0);
    EXPECT_EQ(gesture.state(), State::Ended);
}

TEST_F(PanGestureTest, ADragReportsItsMovesAndEndsWhereTheFingerLifts) {
    Send({Pointer(PointerPhase::Down, {100, 100}), Pointer(PointerPhase::Move, {150, 100}),
          Pointer(PointerPhase::Move, {150, 100}), Pointer(PointerPhase::Move, {200, 130}),
          Pointer(PointerPhase::Up, {220, 130})});

    // Five events give four reports; the ASSERT stops the test before the indexes below could run
    // past a shorter list.
    ASSERT_EQ(States(), (std::vector<State>{State::Began, State::Executing, State::Executing, State::Ended}))
        << "a move to the same place is no movement";
    EXPECT_EQ(recorder->reports[0].focus, glm::vec2(100, 100));
    EXPECT_EQ(recorder->reports[1].delta, glm::vec2(50, 0));
    EXPECT_EQ(recorder->reports[2].delta, glm::vec2(50, 30));
    EXPECT_EQ(recorder->reports[3].focus, glm::vec2(220, 130)) << "the lift's own position counts";
    EXPECT_EQ(recorder->reports[3].delta, glm::vec2(20, 0));
}

TEST_F(PanGestureTest, AThresholdHoldsTheStartBackAndATapStillEnds) {
    gesture.movementThreshold = 20.0f;

    Send({Pointer(PointerPhase::Down, {100, 100}), Pointer(PointerPhase::Move, {110, 100}),
          Pointer(PointerPhase::Up, {110, 100})});
    EXPECT_EQ(States(), (std::vector<State>{State::Ended})) << "a tap: Ended without Began";

    recorder->reports.clear();
    Send({Pointer(PointerPhase::Down, {100, 100}), Pointer(PointerPhase::Move, {115, 100}),
          Pointer(PointerPhase::Move, {130, 100}), Pointer(PointerPhase::Move, {140, 100}),
          Pointer(PointerPhase::Up, {140, 100})});
    // The first two moves are steps of 15, each below the threshold of 20. What starts the pan is
    // the 30 between the press at 100 and the finger at 130.
    ASSERT_EQ(States(), (std::vector<State>{State::Began, State::Executing, State::Ended}));
    EXPECT_EQ(recorder->reports[0].delta, glm::vec2(30, 0)) << "the movement since the press";
    EXPECT_EQ(recorder->reports[1].delta, glm::vec2(10, 0));
}

TEST_F(PanGestureTest, TwoFingersPanAroundTheirMiddleAndACancelIsReported) {
    Send({Pointer(PointerPhase::Down, {100, 100}, 1), Pointer(PointerPhase::Down, {200, 100}, 2),
          Pointer(PointerPhase::Move, {220, 100}, 2), Pointer(PointerPhase::Up, {220, 100}, 2),
          Pointer(PointerPhase::Move, {100, 140}, 1), Pointer(PointerPhase::Cancel, {100, 140}, 1)});

    // Six events, five reports: the second finger's press shifts the focus from x = 100 to 150 and
    // counts as Executing, while its lift reports nothing.
    ASSERT_EQ(States(), (std::vector<State>{State::Began, State::Executing, State::Executing, State::Executing,
                                            State::Cancelled}));
    EXPECT_EQ(recorder->reports[1].touches, 2);
    EXPECT_EQ(recorder->reports[1].focus, glm::vec2(150, 100));
    EXPECT_EQ(recorder->reports[2].focus, glm::vec2(160, 100));
    EXPECT_EQ(recorder->reports[2].delta, glm::vec2(10, 0));
    // With one finger left the middle is at x = 100 instead of 160. If that jump counted as
    // movement, this delta would be (-60, 40).
    EXPECT_EQ(recorder->reports[3].delta, glm::vec2(0, 40)) << "lifting a finger moves no focus";
    EXPECT_EQ(recorder->reports[4].touches, 0);
}

TEST_F(PanGestureTest, EventsTheFrameAlreadyGaveAwayNeverReachTheGesture) {
    // An earlier handler (as the UI does with presses on its panels) keeps the event.
    world->AddInputHandler(-2000, [](InputFrame& input) { input.pointers.clear(); });
    // The handler above empties the frame through its reference, so it has to run before the
    // gesture's own for this tap to vanish.
    Send({Pointer(PointerPhase::Down, {100, 100}), Pointer(PointerPhase::Up, {100, 100})});
    EXPECT_TRUE(recorder->reports.empty());
}

TEST_F(PanGestureTest, ADestroyedListenersOwnerIsNoLongerCalled) {
    int unowned = 0;
    const GestureListenerId id = gesture.Subscribe(nullptr, [&unowned](const PanGesture&) { ++unowned; });
    // The recorder dies with its object, and the callback holding its raw pointer would write
    // through a dangling one if it were still called.
    world->DestroyImmediate(&recorder->gameObject());
    recorder = nullptr;

    Send({Pointer(PointerPhase::Down, {1, 1}), Pointer(PointerPhase::Up, {1, 1})});
    // One call for Began and one for Ended.
    EXPECT_EQ(unowned, 2);
    EXPECT_EQ(gesture.listenerCount(), 1u);

    // This listener has no owner whose end would remove it, and it captures a local by reference
    // while the fixture's world outlives the test body.
    gesture.Unsubscribe(id);
    Send({Pointer(PointerPhase::Down, {1, 1})});
    EXPECT_EQ(unowned, 2);
}

}  // namespace
}  // namespace engine
