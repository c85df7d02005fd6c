/*
 * Owns coroutine frames until they are handed to the scheduler, and builds the awaitables that say
 * what a routine waits for. A factory fills in the kind and its data; suspending copies that into
 * the routine's promise and stamps the clock where the kind needs it. Awaiting another routine
 * instead moves the child's frame to the world's scheduler.
 */
#include "engine/core/routine.h"

#include <cstdlib>

#include "engine/core/log.h"
#include "engine/core/routine_scheduler.h"
#include "engine/core/world.h"
#include "engine/tween/tween.h"

namespace engine {

void Routine::promise_type::unhandled_exception() noexcept {
    // Game logic throws nothing; an escaped exception is a programming fault.
    Log::Error("A routine let an exception escape");
    std::abort();
}

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        // The old frame would leak if the handle were simply overwritten. A frame may be destroyed
        // only while suspended, which holds for a routine not yet started because it suspends
        // before its body runs.
        if (handle_) handle_.destroy();
        handle_ = std::exchange(other.handle_, {});
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

bool Routine::await_suspend(std::coroutine_handle<promise_type> waiting) {
    World* world = World::Current();
    if (!world) {
        Log::Error("A routine awaited another with no world");
        // Returning false resumes the waiting routine at once, so without a world the child's body
        // does not run.
        return false;
    }
    // Release empties this handle, so the awaited temporary's destructor cannot destroy the frame
    // that the scheduler now has.
    Routine child(Release());
    return world->routines().AdoptChildAndWait(waiting, std::move(child));
}

namespace detail {

void WaitAwaitable::await_suspend(std::coroutine_handle<Routine::promise_type> handle) {
    RoutineWait& recorded = handle.promise().wait;
    // The start is stamped here, on suspension, not when the factory was called: a two-second wait
    // built early still lasts two seconds from its co_await.
    recorded = wait;
    const World* world = World::Current();
    if (!world) return;
    const Clock& clock = world->clock();
    switch (wait.kind) {
        case RoutineWait::Kind::Seconds: recorded.startedAt = clock.timeExact(); break;
        case RoutineWait::Kind::SecondsRealtime: recorded.startedAt = clock.unscaledTimeExact(); break;
        // This start is a frame number, not a time, kept in the same double field.
        case RoutineWait::Kind::None: recorded.startedAt = static_cast<double>(clock.frameCount()); break;
        // The remaining kinds do not depend on a start reading, so theirs stays 0.
        default: break;
    }
}

}  // namespace detail

namespace {
detail::WaitAwaitable Make(RoutineWait wait) { return detail::WaitAwaitable{std::move(wait)}; }
}  // namespace

detail::WaitAwaitable WaitForSeconds(float seconds) {
    RoutineWait w;
    w.kind = RoutineWait::Kind::Seconds;
    w.seconds = seconds;
    return Make(std::move(w));
}

detail::WaitAwaitable WaitForSecondsRealtime(float seconds) {
    RoutineWait w;
    w.kind = RoutineWait::Kind::SecondsRealtime;
    w.seconds = seconds;
    return Make(std::move(w));
}

detail::WaitAwaitable WaitForEndOfFrame() {
    RoutineWait w;
    w.kind = RoutineWait::Kind::EndOfFrame;
    return Make(std::move(w));
}

detail::WaitAwaitable WaitUntil(std::function<bool()> predicate) {
    RoutineWait w;
    w.kind = RoutineWait::Kind::Until;
    w.predicate = std::move(predicate);
    return Make(std::move(w));
}

detail::WaitAwaitable WaitWhile(std::function<bool()> predicate) {
    RoutineWait w;
    w.kind = RoutineWait::Kind::While;
    w.predicate = std::move(predicate);
    return Make(std::move(w));
}

detail::WaitAwaitable WaitForTween(const Tween& tween) {
    RoutineWait w;
    w.kind = RoutineWait::Kind::Tween;
    // The wait shares ownership of the core, so the caller's Tween may go away while the routine
    // is suspended.
    w.tween = tween.core();
    return Make(std::move(w));
}

detail::WaitAwaitable NextFrame() {
    RoutineWait w;
    // None stands for a wait of one frame here, not for the absence of a wait.
    w.kind = RoutineWait::Kind::None;
    return Make(std::move(w));
}

}  // namespace engine
