/*
 * Turns raw pointer events into one pan gesture per world and tells its listeners. A world's input
 * handler passes each frame to HandleInput, which feeds the events one by one to OnPointer; that
 * updates the touches, focus and delta, then calls Report. Listeners read these values back from
 * the gesture, so they must be up to date before each report.
 */
#include "engine/input/pan_gesture.h"

#include <algorithm>
#include <utility>

#include "engine/core/engine.h"

namespace engine {
namespace {

// One recogniser per world. The input handler owns it; the registry only
// watches, so a world's recogniser goes away with the world's handlers.
std::vector<std::pair<const World*, std::weak_ptr<PanGesture>>>& Registry() {
    static std::vector<std::pair<const World*, std::weak_ptr<PanGesture>>> registry;
    return registry;
}

}  // namespace

PanGesture& PanGesture::Shared(World& world) {
    auto& registry = Registry();
    // Dropping expired entries first makes the lock() below non-null, and keeps a new world at a
    // dead world's address from matching its old entry.
    std::erase_if(registry, [](const auto& entry) { return entry.second.expired(); });
    for (const auto& [w, gesture] : registry) {
        if (w == &world) return *gesture.lock();
    }
    auto gesture = std::make_shared<PanGesture>();
    registry.emplace_back(&world, gesture);
    // The lambda's copy of the pointer is what keeps the recogniser alive; the registry holds only
    // a weak one, so without this capture the returned reference would dangle.
    world.AddInputHandler(INPUT_PRIORITY, [gesture](InputFrame& input) { gesture->HandleInput(input); });
    return *gesture;
}

PanGesture* PanGesture::Shared() {
    World* world = CurrentWorld();
    return world ? &Shared(*world) : nullptr;
}

GestureListenerId PanGesture::Subscribe(const Ref<Object>& owner, Listener listener) {
    const GestureListenerId id = nextId_++;
    // The `owned` flag tells a listener that never had an owner from one whose owner has died,
    // since the reference tests false in both cases.
    listeners_.push_back({id, static_cast<bool>(owner), owner, std::move(listener)});
    return id;
}

// An unknown id is ignored. A listener removed during a report may still be called by that same
// report, which runs over a copy.
void PanGesture::Unsubscribe(GestureListenerId id) {
    std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
}

void PanGesture::Report(State state) {
    state_ = state;
    std::erase_if(listeners_, [](const Entry& e) { return e.owned && !e.owner; });
    // A listener may subscribe or unsubscribe; this report goes to the list as it was.
    const std::vector<Entry> listeners = listeners_;
    for (const Entry& e : listeners) {
        if (e.owned && !e.owner) continue;  // died during this report
        if (e.listener) e.listener(*this);
    }
}

glm::vec2 PanGesture::MeanOfTouches() const {
    glm::vec2 sum(0.0f);
    for (const auto& [id, position] : touches_) sum += position;
    // Without touches the last focus stands, which also avoids dividing by zero.
    return touches_.empty() ? focus_ : sum / static_cast<float>(touches_.size());
}

void PanGesture::HandleInput(const InputFrame& input) {
    for (const PointerEvent& e : input.pointers) OnPointer(e);
}

void PanGesture::OnPointer(const PointerEvent& e) {
    // Move, Up and Cancel are ignored for a pointer whose Down never arrived here.
    const bool known = touches_.contains(e.pointerId);
    switch (e.phase) {
        case PointerPhase::Down: {
            if (touches_.empty()) {
                // A new gesture.
                began_ = false;
                state_ = State::Possible;
                touches_[e.pointerId] = e.position;
                focus_ = start_ = e.position;
                delta_ = glm::vec2(0.0f);
                if (movementThreshold <= 0.0f) {
                    began_ = true;
                    Report(State::Began);
                }
                return;
            }
            touches_[e.pointerId] = e.position;
            // A finger at (100, 100) joined by one at (300, 100) puts the focus at (200, 100); the
            // delta is zeroed so that this jump does not read as movement.
            focus_ = MeanOfTouches();
            delta_ = glm::vec2(0.0f);
            if (began_) Report(State::Executing);
            return;
        }
        case PointerPhase::Move: {
            if (!known) return;
            touches_[e.pointerId] = e.position;
            const glm::vec2 focus = MeanOfTouches();
            delta_ = focus - focus_;
            focus_ = focus;
            if (!began_) {
                if (glm::length(focus_ - start_) <= movementThreshold) return;
                began_ = true;
                // The first delta covers the whole way from the press, not just the last step.
                // With a threshold of 10, a press at x = 100 moved to 106 reports nothing; moved
                // on to 112 it reports Began with a delta of 12.
                delta_ = focus_ - start_;
                Report(State::Began);
                return;
            }
            // Two fingers moving apart by equal amounts leave the mean where it was, so nothing is
            // reported.
            if (delta_ != glm::vec2(0.0f)) Report(State::Executing);
            return;
        }
        case PointerPhase::Up: {
            if (!known) return;
            // The lift position is applied before the touch is removed, so movement that arrives
            // only with the Up event still counts.
            touches_[e.pointerId] = e.position;
            const glm::vec2 focus = MeanOfTouches();
            delta_ = focus - focus_;
            focus_ = focus;
            if (touches_.size() > 1) {
                touches_.erase(e.pointerId);
                if (began_ && delta_ != glm::vec2(0.0f)) Report(State::Executing);
                // The focus jumps to the fingers left; that is no movement.
                focus_ = MeanOfTouches();
                return;
            }
            // Removed before the report, so listeners see a touch count of 0, while `focus_` stays
            // at the lift point.
            touches_.erase(e.pointerId);
            Report(State::Ended);
            began_ = false;
            return;
        }
        case PointerPhase::Cancel: {
            if (!known) return;
            touches_.erase(e.pointerId);
            // Unlike Up, a cancel ignores the event's position and reports no movement.
            delta_ = glm::vec2(0.0f);
            if (!touches_.empty()) {
                focus_ = MeanOfTouches();
                return;
            }
            Report(State::Cancelled);
            began_ = false;
            return;
        }
    }
}

}  // namespace engine
