#pragma once
// Runs the routines and delayed callbacks of a world. Every entry belongs to a
// component; it dies silently with its owner's object (deactivated or
// destroyed) or with the owner.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/routine.h"

namespace engine {

class Component;
class Clock;

class RoutineScheduler {
public:
    explicit RoutineScheduler(const Clock& clock) : clock_(clock) {}
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;
    ~RoutineScheduler();

    // Runs the routine up to its first wait. 0 when it finished at once.
    RoutineId Start(Component& owner, Routine routine);
    std::uint64_t Invoke(Component& owner, double delay, double interval, bool repeat, bool unscaled,
                         std::function<void()> callback);

    void Stop(std::uint64_t id);
    // Stops every routine (and, with `invokes`, every delayed callback) of the owner.
    void StopOwnedBy(const Component& owner, bool routines, bool invokes);
    bool HasInvokes(const Component& owner) const;
    bool IsRunning(std::uint64_t id) const;

    // Frame step 4: delayed callbacks and routines whose wait is over. True
    // when any ran.
    bool RunDue();
    // Frame step 7: routines waiting for the end of the frame. True when any ran.
    bool RunEndOfFrame();
    // Unscaled seconds to the earliest delayed call or timed wait (scaled
    // ones at `timeScale`); 0 when a routine waits for the next frame or for
    // a condition, which is checked every frame; infinity when nothing waits
    // on time.
    double SecondsToNextDue(double timeScale) const;
    std::size_t count() const;

    // A routine awaiting a child: the child runs at once under the waiting
    // routine's owner. False when the waiting routine should go straight on.
    bool AdoptChildAndWait(std::coroutine_handle<Routine::promise_type> waiting, Routine child);

private:
    struct Entry {
        std::uint64_t id = 0;
        Component* owner = nullptr;
        std::shared_ptr<void> ownerLife;  // keeps the owner's LifeBlock to test it
        Routine::Handle routine;          // none for a delayed callback
        std::function<void()> callback;
        double due = 0.0;
        double interval = 0.0;
        bool repeat = false;
        bool unscaled = false;
        bool done = false;
        bool running = false;
    };

    bool OwnerGone(const Entry& entry) const;
    bool Ready(Entry& entry, bool endOfFrame) const;
    // Resumes the routine; returns false when it has finished or stopped.
    bool Resume(Entry& entry);
    void Finish(Entry& entry);
    void Compact();
    Entry* FindByHandle(std::coroutine_handle<> handle);
    Entry* Find(std::uint64_t id);
    const Entry* Find(std::uint64_t id) const;

    const Clock& clock_;
    std::vector<std::unique_ptr<Entry>> entries_;
    std::uint64_t nextId_ = 1;
    int depth_ = 0;  // > 0 while entries are being run
};

}  // namespace engine
