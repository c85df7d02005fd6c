#pragma once
// Routines: C++20 coroutines owned by a component, resumed by the world's frame
// loop. A routine stops silently (its frame destroyed, never resumed) when its
// owner's object is deactivated or destroyed, or the owner is destroyed.
//
//   engine::Routine Board::Blink() {
//       co_await engine::WaitForSeconds(0.3f);
//       ...
//   }
//   StartCoroutine(Blink());

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

namespace engine {

class Tween;

// What a suspended routine waits for.
struct RoutineWait {
    enum class Kind { None, Seconds, SecondsRealtime, EndOfFrame, Until, While, Routine, Tween };
    Kind kind = Kind::None;
    double seconds = 0.0;           // Seconds / SecondsRealtime: the wait's length
    double startedAt = 0.0;         // clock reading when the wait began
    std::function<bool()> predicate;
    std::uint64_t routineId = 0;    // Kind::Routine
    std::shared_ptr<void> tween;    // Kind::Tween: the tween core
};

class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() noexcept;
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle handle) : handle_(handle) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool valid() const { return static_cast<bool>(handle_); }
    // Gives the frame to the scheduler.
    Handle Release() { return std::exchange(handle_, {}); }

    // `co_await Child()` inside a routine runs the child under the same owner
    // and resumes when it has finished.
    bool await_ready() const noexcept { return !handle_; }
    // false when the child finished at once: the waiting routine goes straight on.
    bool await_suspend(std::coroutine_handle<promise_type> waiting);
    void await_resume() const noexcept {}

private:
    Handle handle_;
};

// Identifies a started routine for StopCoroutine; 0 = none.
using RoutineId = std::uint64_t;

namespace detail {
// Base of the awaitables: records the wait in the routine's promise.
struct WaitAwaitable {
    RoutineWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> handle);
    void await_resume() const noexcept {}
};
}  // namespace detail

// Scaled game seconds: stands still while timeScale is 0.
detail::WaitAwaitable WaitForSeconds(float seconds);
detail::WaitAwaitable WaitForSecondsRealtime(float seconds);
// Resumes at the end of the frame, before pending destructions.
detail::WaitAwaitable WaitForEndOfFrame();
// Checked with the delayed callbacks of each frame.
detail::WaitAwaitable WaitUntil(std::function<bool()> predicate);
detail::WaitAwaitable WaitWhile(std::function<bool()> predicate);
// Until the tween has completed or been killed.
detail::WaitAwaitable WaitForTween(const Tween& tween);
// Until the next frame's routine step.
detail::WaitAwaitable NextFrame();

}  // namespace engine
