/*
 * Keeps routines and delayed callbacks in one list of heap-allocated entries and runs those that
 * are due in two passes, RunDue and RunEndOfFrame. Start and Invoke append entries, Ready decides
 * whether an entry's wait is over, and Resume or the callback branch of RunDue executes it. Finish
 * only marks an entry done and releases what it holds; Compact erases it later, once depth_ shows
 * that no entry is executing. Each entry counts in its owner's scheduled_ from the moment it is
 * added until Finish.
 */
#include "engine/core/routine_scheduler.h"

#include <algorithm>
#include <limits>

#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/tween/tween.h"

namespace engine {

namespace {
// Sums of 1/30 s steps land a hair short of round waits; they still count.
constexpr double DUE_SLACK = 1e-6;
}  // namespace

// Suspended coroutine frames have no other owner once Start has released them, so they are
// destroyed here. The owners' scheduled_ counts are left alone.
RoutineScheduler::~RoutineScheduler() {
    for (auto& entry : entries_) {
        if (entry->routine) entry->routine.destroy();
        entry->routine = {};
    }
}

RoutineId RoutineScheduler::Start(Component& owner, Routine routine) {
    // Release hands the frame over to the entry, which from here on has to destroy it.
    Routine::Handle handle = routine.Release();
    if (!handle) return 0;
    auto entry = std::make_unique<Entry>();
    entry->id = nextId_++;
    entry->owner = &owner;
    entry->ownerLife = owner.life();
    entry->routine = handle;
    // The reference outlasts the push_back, and any growth of entries_ while the body runs,
    // because the vector holds pointers and the Entry itself does not move.
    Entry& started = *entry;
    entries_.push_back(std::move(entry));
    ++owner.scheduled_;
    // Like the engine's routines: the body runs at once up to its first wait.
    const RoutineId id = started.id;
    Resume(started);
    return id;
}

// Nothing runs here, even with a delay of zero: the callback waits for a RunDue pass. Negative
// delays and intervals count as zero. At time 10.0 a delay of 0.5 gives a due time of 10.5, on the
// clock that `unscaled` selects.
std::uint64_t RoutineScheduler::Invoke(Component& owner, double delay, double interval, bool repeat, bool unscaled,
                                       std::function<void()> callback) {
    auto entry = std::make_unique<Entry>();
    entry->id = nextId_++;
    entry->owner = &owner;
    entry->ownerLife = owner.life();
    entry->callback = std::move(callback);
    entry->unscaled = unscaled;
    entry->repeat = repeat;
    entry->interval = interval < 0.0 ? 0.0 : interval;
    const double now = unscaled ? clock_.unscaledTimeExact() : clock_.timeExact();
    entry->due = now + (delay < 0.0 ? 0.0 : delay);
    const std::uint64_t id = entry->id;
    entries_.push_back(std::move(entry));
    ++owner.scheduled_;
    return id;
}

// Also returns entries that are done but not yet compacted, so callers check `done` themselves.
RoutineScheduler::Entry* RoutineScheduler::Find(std::uint64_t id) {
    for (auto& e : entries_) {
        if (e->id == id) return e.get();
    }
    return nullptr;
}

const RoutineScheduler::Entry* RoutineScheduler::Find(std::uint64_t id) const {
    for (const auto& e : entries_) {
        if (e->id == id) return e.get();
    }
    return nullptr;
}

// Done entries are skipped, so a routine that was stopped while running can no longer adopt a
// child.
RoutineScheduler::Entry* RoutineScheduler::FindByHandle(std::coroutine_handle<> handle) {
    for (auto& e : entries_) {
        if (!e->done && e->routine && e->routine.address() == handle.address()) return e.get();
    }
    return nullptr;
}

void RoutineScheduler::Stop(std::uint64_t id) {
    if (Entry* e = Find(id)) Finish(*e);
}

void RoutineScheduler::StopOwnedBy(const Component& owner, bool routines, bool invokes) {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = *entries_[i];
        if (e.done || e.owner != &owner) continue;
        const bool isRoutine = static_cast<bool>(e.routine);
        // An entry with a coroutine handle is a routine; without one it is a delayed callback.
        // Finish never erases, so the indices stay valid through the loop.
        if ((isRoutine && routines) || (!isRoutine && invokes)) Finish(e);
    }
}

bool RoutineScheduler::HasInvokes(const Component& owner) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const auto& e) { return !e->done && e->owner == &owner && !e->routine; });
}

bool RoutineScheduler::IsRunning(std::uint64_t id) const {
    const Entry* e = Find(id);
    return e && !e->done;
}

std::size_t RoutineScheduler::count() const {
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const auto& e) { return !e->done; }));
}

// The LifeBlock is tested first because `owner` may dangle once the component is gone; the shared
// pointer keeps the block readable. The enabled flag plays no part, so entries of a disabled
// behaviour go on.
bool RoutineScheduler::OwnerGone(const Entry& entry) const {
    const auto* life = static_cast<const LifeBlock*>(entry.ownerLife.get());
    if (!life || !life->object) return true;
    return !entry.owner->attached() || !entry.owner->gameObject().activeInHierarchy();
}

bool RoutineScheduler::Ready(Entry& entry, bool endOfFrame) const {
    if (!entry.routine) {
        // Delayed callbacks belong to RunDue alone.
        if (endOfFrame) return false;
        const double now = entry.unscaled ? clock_.unscaledTimeExact() : clock_.timeExact();
        return now + DUE_SLACK >= entry.due;
    }
    const RoutineWait& wait = entry.routine.promise().wait;
    if (endOfFrame) return wait.kind == RoutineWait::Kind::EndOfFrame;
    switch (wait.kind) {
        case RoutineWait::Kind::None:
            // For this kind startedAt is compared with a frame number, not a time: a wait begun in
            // frame 10 is over from frame 11 on.
            return static_cast<double>(clock_.frameCount()) > wait.startedAt;
        case RoutineWait::Kind::Seconds:
            return clock_.timeExact() + DUE_SLACK >= wait.startedAt + wait.seconds;
        case RoutineWait::Kind::SecondsRealtime:
            return clock_.unscaledTimeExact() + DUE_SLACK >= wait.startedAt + wait.seconds;
        case RoutineWait::Kind::EndOfFrame:
            return false;
        case RoutineWait::Kind::Until:
            // A missing predicate counts as a wait that is over, here and for While, so the
            // routine cannot hang on it.
            return !wait.predicate || wait.predicate();
        case RoutineWait::Kind::While:
            return !wait.predicate || !wait.predicate();
        case RoutineWait::Kind::Routine:
            // A stopped child ends the wait just as a finished one does. A child stands after its
            // parent in entries_, so when it ends by its own run in a pass, the parent has already
            // been checked and goes on in a later RunDue.
            return !IsRunning(wait.routineId);
        case RoutineWait::Kind::Tween: {
            // The cast is unchecked: wait.tween has to point to a TweenCore. No tween, or one no
            // longer active, ends the wait.
            const auto core = std::static_pointer_cast<detail::TweenCore>(wait.tween);
            return !core || !core->active;
        }
    }
    return true;
}

// While `running` is set, Finish leaves the frame alone, since a coroutine cannot be destroyed in
// the middle of its own execution. The raised depth_ keeps Compact from erasing entries that
// callers further up the stack still refer to.
bool RoutineScheduler::Resume(Entry& entry) {
    entry.running = true;
    ++depth_;
    entry.routine.resume();
    --depth_;
    entry.running = false;
    if (entry.done) {
        // Stopped while it ran (its owner went away): the frame dies now, at its wait.
        if (entry.routine) entry.routine.destroy();
        entry.routine = {};
        return false;
    }
    if (entry.routine.done()) {
        Finish(entry);
        return false;
    }
    return true;
}

void RoutineScheduler::Finish(Entry& entry) {
    // Makes a second call harmless, so scheduled_ drops once per entry even if destroying the
    // frame leads back here.
    if (entry.done) return;
    entry.done = true;
    const auto* life = static_cast<const LifeBlock*>(entry.ownerLife.get());
    // The owner is touched only while its LifeBlock still names an object.
    if (life && life->object && entry.owner->scheduled_ > 0) --entry.owner->scheduled_;
    if (!entry.running && entry.routine) {
        entry.routine.destroy();
        entry.routine = {};
    }
    entry.callback = nullptr;
}

bool RoutineScheduler::AdoptChildAndWait(std::coroutine_handle<Routine::promise_type> waiting, Routine child) {
    Entry* parent = FindByHandle(waiting);
    if (!parent || !child.valid()) return false;  // the child dies with `child`
    // Taken before Start, so the child gets the parent's owner whatever its first run does to the
    // parent's entry.
    Component& owner = *parent->owner;
    const RoutineId childId = Start(owner, std::move(child));
    // The child ended before its first wait, so there is nothing to wait for and the parent
    // continues at once.
    if (!IsRunning(childId)) return false;
    RoutineWait& wait = waiting.promise().wait;
    // Clears what an earlier wait left behind, such as a predicate or a tween, before the new kind
    // is set.
    wait = RoutineWait{};
    wait.kind = RoutineWait::Kind::Routine;
    wait.routineId = childId;
    return true;
}

bool RoutineScheduler::RunDue() {
    bool ran = false;
    // The count is fixed up front, so entries added during the pass wait for the next one, and a
    // callback that keeps scheduling zero delays cannot hold the loop forever.
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Entry& e = *entries_[i];
        if (e.done || e.running) continue;
        if (OwnerGone(e)) {
            Finish(e);
            continue;
        }
        if (!Ready(e, false)) continue;
        ran = true;
        if (e.routine) {
            Resume(e);
            continue;
        }
        // The callback may cancel itself or schedule more while it runs.
        e.running = true;
        // Works on a copy because Finish clears entry.callback, which would destroy the function
        // while it executes if it cancelled itself.
        std::function<void()> callback = e.callback;
        ++depth_;
        callback();
        --depth_;
        e.running = false;
        if (e.done) continue;
        if (e.repeat) {
            const double now = e.unscaled ? clock_.unscaledTimeExact() : clock_.timeExact();
            // Adding to the due time rather than to `now` keeps the rhythm: due 1.0 with interval
            // 0.5, run at 1.02, is next due at 1.5. Run at 3.2 instead, 1.5 is already past, so
            // the next due time becomes 3.7.
            e.due += e.interval;
            // Never more than one call a frame, and no burst after a long frame.
            if (e.due + DUE_SLACK <= now) e.due = now + e.interval;
        } else {
            Finish(e);
        }
    }
    Compact();
    return ran;
}

// Each entry is visited once, so a routine that waits for the end of the frame again inside this
// pass is not resumed a second time in it.
bool RoutineScheduler::RunEndOfFrame() {
    bool ran = false;
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Entry& e = *entries_[i];
        if (e.done || e.running || !e.routine) continue;
        if (OwnerGone(e)) {
            Finish(e);
            continue;
        }
        if (Ready(e, true)) {
            ran = true;
            Resume(e);
        }
    }
    Compact();
    return ran;
}

double RoutineScheduler::SecondsToNextDue(double timeScale) const {
    constexpr double kNever = std::numeric_limits<double>::infinity();
    const double scaledNow = clock_.timeExact();
    const double unscaledNow = clock_.unscaledTimeExact();
    // Scaled seconds in unscaled ones: never while time stands still.
    const auto scaled = [&](double due) { return timeScale > 0.0 ? (due - scaledNow) / timeScale : kNever; };
    double next = kNever;
    for (const auto& entry : entries_) {
        const Entry& e = *entry;
        if (e.done) continue;
        if (!e.routine) {
            next = std::min(next, e.unscaled ? e.due - unscaledNow : scaled(e.due));
            continue;
        }
        const RoutineWait& wait = e.routine.promise().wait;
        switch (wait.kind) {
            case RoutineWait::Kind::Seconds:
                next = std::min(next, scaled(wait.startedAt + wait.seconds));
                break;
            case RoutineWait::Kind::SecondsRealtime:
                next = std::min(next, wait.startedAt + wait.seconds - unscaledNow);
                break;
            case RoutineWait::Kind::None:
            case RoutineWait::Kind::Until:
            case RoutineWait::Kind::While:
                // No other entry can give an earlier answer, so the search ends here.
                return 0.0;
            case RoutineWait::Kind::EndOfFrame:
            case RoutineWait::Kind::Routine:
            case RoutineWait::Kind::Tween:
                // Runs within a frame, or when what it waits for is over.
                break;
        }
    }
    // Overdue entries give negative differences, which are reported as zero.
    return std::max(next, 0.0);
}

// Entries still marked running stay, because the code executing them writes to them after they
// return.
void RoutineScheduler::Compact() {
    if (depth_ > 0) return;
    std::erase_if(entries_, [](const auto& e) { return e->done && !e->running; });
}

}  // namespace engine
