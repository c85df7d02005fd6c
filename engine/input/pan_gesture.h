#pragma once
// The pan gesture: one or more fingers (or the mouse) pressed, moved and
// lifted on the world, after the UI has taken the presses that land on it.
// Each world has one recogniser, shared by every listener (Shared()); it sees
// the frame's pointer events as a World input handler that runs after the
// UI's (INPUT_PRIORITY).
//
// States, and when listeners hear of them (each listener is called after
// every change of state, and on every movement while Executing):
//   Possible   nothing is happening yet: no touch, or touches that have not
//              moved `movementThreshold` pixels from where they went down.
//   Began      the gesture starts: at once when the first touch goes down if
//              the threshold is 0, else when the focus has moved beyond it.
//   Executing  the touches move (or one is added or lifted while others stay).
//   Ended      the last touch is lifted; the report carries where it was
//              lifted and the movement up to there. A press lifted before it moved past
//              the threshold also reports Ended, without Began: a tap.
//   Cancelled  the platform cancelled the gesture's last touch (a cancelled
//              touch among others just leaves the gesture).
// After Ended or Cancelled the next press starts again from Possible.
//
// The focus point is the mean of the touches' screen positions (pixels, origin
// top-left); at Ended it is where the last finger was lifted, so a drag counts
// like a tap at its end. `deltaPosition` is the focus's movement since the
// previous report; adding or lifting a finger moves no focus.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/world.h"
#include "engine/device/input.h"

namespace engine {

using GestureListenerId = std::uint64_t;

class PanGesture {
public:
    enum class State { Possible, Began, Executing, Ended, Cancelled };

    // After the UI's handler, before anything registered later at 0 or above.
    static constexpr int INPUT_PRIORITY = -500;

    // The recogniser of the current world (nullptr without one), or of `world`.
    static PanGesture* Shared();
    static PanGesture& Shared(World& world);

    using Listener = std::function<void(const PanGesture&)>;
    // Calls `listener` on every report while `owner` lives; a dead owner's
    // listener is dropped. An owner of none makes the listener live until
    // it is unsubscribed.
    GestureListenerId Subscribe(const Ref<Object>& owner, Listener listener);
    void Unsubscribe(GestureListenerId id);
    std::size_t listenerCount() const { return listeners_.size(); }

    float movementThreshold = 0.0f;  // pixels

    State state() const { return state_; }
    glm::vec2 focusPosition() const { return focus_; }
    glm::vec2 deltaPosition() const { return delta_; }
    int touchCount() const { return static_cast<int>(touches_.size()); }
    // The focus where the gesture started (its first press).
    glm::vec2 startPosition() const { return start_; }

    // Feeds one frame's pointer events (what the input handler does).
    void HandleInput(const InputFrame& input);

private:
    struct Entry {
        GestureListenerId id;
        bool owned;
        Ref<Object> owner;
        Listener listener;
    };

    void OnPointer(const PointerEvent& e);
    glm::vec2 MeanOfTouches() const;
    void Report(State state);

    std::map<int, glm::vec2> touches_;
    std::vector<Entry> listeners_;
    GestureListenerId nextId_ = 1;
    State state_ = State::Possible;
    bool began_ = false;
    glm::vec2 focus_{0.0f};
    glm::vec2 delta_{0.0f};
    glm::vec2 start_{0.0f};
};

}  // namespace engine
