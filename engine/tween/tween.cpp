/*
 * Runs tweens from creation to their end. A handle's factory registers a core with the current
 * world's TweenManager, whose Update adds frame time to `elapsed` and passes it to
 * TweenCore::Goto, which works out the leg and eased share and hands them to the virtual Apply. A
 * sequence is itself a core: its Apply turns the share into a time on its own timeline and calls
 * Goto on its children, so the manager skips nested tweens. Callbacks can kill or add tweens while
 * these loops run, so `active` is cleared before end callbacks and dead entries leave the list
 * only when no update is walking it.
 */
#include "engine/tween/tween.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/tween/tween_manager.h"

namespace engine {

namespace detail {

namespace {
// Sums of fixed steps land a hair short of round durations; they still count.
constexpr double END_SLACK = 1e-6;

// Both counters only grow. TweenManager::Update compares the total before and after a frame to
// learn whether any callback ran.
long long callbacksRun = 0;
long long updateCallbacksRun = 0;

// An empty function is neither called nor counted, so the counters cover only callbacks with a
// body.
void Run(const std::function<void()>& callback) {
    if (!callback) return;
    ++callbacksRun;
    const std::function<void()> copy = callback;  // the callback may replace itself
    copy();
}

constexpr double kNever = std::numeric_limits<double>::infinity();
}  // namespace

long long CallbacksRun() { return callbacksRun; }
long long UpdateCallbacksRun() { return updateCallbacksRun; }

// With onUpdate set the answer is `time` itself. Before setup it is the end of the delay: a delay
// of 0.5 asked at 0.2 gives 0.5. After that only the end remains, or infinity for an endless
// tween.
double TweenCore::NextEventAfter(double time) const {
    if (onUpdate) return time;
    if (!setUp) return std::max(time, static_cast<double>(delay));
    return Infinite() ? kNever : FullDuration();
}

// Finds the nearest child start, child end, inner event or callback in the current leg, then
// converts it back to the sequence's own time. With delay 1, content 2 and time 3.5, t is 2.5, leg
// 1, local 0.5 and legStart 3; a callback at 1.5 gives 4.5.
double SequenceCore::NextEventAfter(double time) const {
    const double plain = TweenCore::NextEventAfter(time);
    if (plain <= time || !setUp || content_ <= 0.0) return plain;
    // Only a straight, forward-playing sequence maps its time to its content's one to one.
    const Ease shape = ease == Ease::Unset ? DefaultEase() : ease;
    if (shape != Ease::Linear || loopType == LoopType::Yoyo) return plain;
    const double t = std::max(time - static_cast<double>(delay), 0.0);
    const double leg = std::floor(t / content_);
    const double local = t - leg * content_;
    const double legStart = static_cast<double>(delay) + leg * content_;
    double next = content_;  // the end of the leg at the latest
    // Events at or within the slack of the current position are left out, so one that was just
    // reached is not reported again.
    const auto consider = [&](double at) {
        if (at > local + END_SLACK) next = std::min(next, at);
    };
    for (const Callback& c : callbacks_) consider(c.at);
    for (const Child& c : children_) {
        consider(c.at);
        const double full = c.tween->FullDuration();
        if (full >= 0.0) consider(c.at + full);
        // A child that has played to its end does nothing more in this leg.
        const bool over = full >= 0.0 && local - c.at >= full - END_SLACK;
        if (local >= c.at && !over) {
            // The child is asked in its own time, which starts at `c.at`, so its answer is shifted
            // back by `c.at` before it is compared.
            const double inner = c.tween->NextEventAfter(local - c.at);
            if (inner <= local - c.at) return time;  // code every frame
            if (std::isfinite(inner)) consider(c.at + inner);
        }
    }
    return std::min(plain, legStart + next);
}

glm::quat Blend(const glm::quat& a, const glm::quat& b, float t) { return glm::slerp(a, b, t); }
// The change multiplies from the left, and Difference is built to match: combining `start` with
// Difference(start, end) gives `end` again. Quaternion products depend on order, so both must keep
// the same side.
glm::quat Combine(const glm::quat& start, const glm::quat& change) { return glm::normalize(change * start); }
glm::quat Difference(const glm::quat& start, const glm::quat& end) { return glm::normalize(end * glm::inverse(start)); }
// Applies the change `times` times, as the scalar version does by multiplying. Zero times gives
// the identity rotation.
glm::quat Repeat(const glm::quat& change, int times) {
    glm::quat out(1.0f, 0.0f, 0.0f, 0.0f);
    for (int i = 0; i < times; ++i) out = change * out;
    return glm::normalize(out);
}
// tween_core.h only declares LoopType without its values, so its templates ask through this
// function.
bool IsIncremental(LoopType type) { return type == LoopType::Incremental; }

// The delay counts once, the duration once per leg: delay 0.5, duration 2 and 3 loops give 6.5.
double TweenCore::FullDuration() const {
    if (Infinite()) return -1.0;
    return static_cast<double>(delay) + static_cast<double>(duration) * std::max(loops, 1);
}

bool TweenCore::Goto(double time, bool runCallbacks) {
    if (TargetGone()) return false;
    // Before the delay has passed an untouched tween shows nothing, so its start values are not
    // read yet. One that is already set up is held at its start value instead, which Rewind relies
    // on.
    if (time < delay) {
        if (!setUp) return false;
        time = delay;
    }
    if (!setUp) {
        // The flag goes up before Setup and onStart, so code they call that comes back into Goto
        // does not set up a second time.
        setUp = true;
        Setup();
        if (runCallbacks) Run(onStart);
        // Setup and onStart run outside code that may have removed the target, and Apply must not
        // write to it then.
        if (TargetGone()) return false;
    }
    const double t = time - delay;
    int leg = 0;
    double share = 1.0;
    bool finished = false;
    // A tween without length goes straight to its last leg; the division by `duration` below would
    // otherwise be by zero.
    if (duration <= 0.0f) {
        leg = std::max(loops, 1) - 1;
        finished = true;
    } else if (!Infinite() && t + END_SLACK >= static_cast<double>(duration) * std::max(loops, 1)) {
        leg = std::max(loops, 1) - 1;
        finished = true;
    } else {
        // With duration 2 and t = 5 this gives leg 2 and share 0.5. The clamp absorbs rounding at
        // the leg borders.
        leg = static_cast<int>(std::floor(t / duration));
        share = std::clamp((t - leg * static_cast<double>(duration)) / duration, 0.0, 1.0);
    }
    // Odd yoyo legs run the share in reverse. Six yoyo loops end on leg 5 with share 1, which
    // becomes 0, the start value.
    const bool backward = loopType == LoopType::Yoyo && leg % 2 == 1;
    const float legShare = static_cast<float>(backward ? 1.0 - share : share);
    const float eased = Evaluate(ease == Ease::Unset ? DefaultEase() : ease, legShare);
    Apply(eased, leg, finished);
    if (runCallbacks && onUpdate) {
        ++updateCallbacksRun;
        Run(onUpdate);
    }
    return finished;
}

// Going through Goto means a tween still in its delay is set up first, so it reads its start
// values and lands on a correct end.
void TweenCore::CompleteNow(bool runCallbacks) {
    if (!active) return;
    if (Infinite()) {
        KillNow();
        return;
    }
    if (TargetGone()) {
        active = false;  // nothing left to move and nobody to tell
        return;
    }
    elapsed = FullDuration();
    Goto(elapsed, runCallbacks);
    if (!active) return;  // a callback killed it
    // Cleared before the callbacks, so a Kill from inside onComplete returns early and onKill runs
    // once, from here.
    active = false;
    complete = true;
    if (runCallbacks) Run(onComplete);
    Run(onKill);
}

void TweenCore::KillNow() {
    if (!active) return;
    active = false;
    Run(onKill);
}

// `setUp` stays true, so the next pass reuses the start values read the first time and does not
// call onStart again. Clearing `complete` lets PlayTo report the end again.
void TweenCore::Rewind() {
    if (setUp) Goto(0.0, false);
    complete = false;
}

void SequenceCore::Rewind() {
    // Children are sorted by start time, so going backward undoes them in order: after x moved 0
    // to 1 and then 1 to 2, the rewinds write 1 and then 0.
    for (auto it = children_.rbegin(); it != children_.rend(); ++it) it->tween->Rewind();
    // Below zero on purpose: PlayTo runs callbacks later than `lastTime_`, and one placed at 0 has
    // to qualify.
    lastTime_ = -1.0;
    lastLeg_ = 0;
    complete = false;
}

// The content never shrinks here. `duration` has to follow it, because Goto measures the
// sequence's legs with `duration`.
void SequenceCore::ExtendTo(double end) {
    content_ = std::max(content_, end);
    duration = static_cast<float>(content_);
}

void SequenceCore::Insert(double at, const std::shared_ptr<TweenCore>& tween) {
    if (!tween || !tween->active || tween->nested || tween.get() == this) {
        Log::Error("Sequence: a tween can be placed once, in one sequence, while it is active");
        return;
    }
    // From here the sequence plays the tween. Update passes over it and the next Compact drops it
    // from the world's list, while the sequence's shared pointer keeps it alive.
    tween->nested = true;
    if (tween->Infinite()) tween->loops = 1;  // a sequence needs an end
    at = std::max(at, 0.0);
    // Keeps the list sorted by start time, with equal times in the order they were added. PlayTo
    // and Rewind depend on this order.
    const auto pos = std::upper_bound(children_.begin(), children_.end(), at,
                                      [](double a, const Child& c) { return a < c.at; });
    children_.insert(pos, Child{tween, at});
    // The child's length is read at this moment, so delay, duration and loops should be set before
    // it is placed; later changes do not extend the sequence. A child at 1 with delay 0.5 and
    // duration 2 extends it to 3.5.
    ExtendTo(at + tween->FullDuration());
}

void SequenceCore::InsertCallback(double at, std::function<void()> fn) {
    at = std::max(at, 0.0);
    const auto pos = std::upper_bound(callbacks_.begin(), callbacks_.end(), at,
                                      [](double a, const Callback& c) { return a < c.at; });
    callbacks_.insert(pos, Callback{std::move(fn), at});
    // A callback beyond the current end lengthens the sequence, so the playhead can reach it.
    ExtendTo(at);
}

// Everything moves by the same amount, so both lists stay sorted. `lastAppendAt_` moves too, so a
// later Join still lines up with the tween it refers to.
void SequenceCore::Shift(double seconds) {
    for (auto& c : children_) c.at += seconds;
    for (auto& c : callbacks_) c.at += seconds;
    lastAppendAt_ += seconds;
    content_ += seconds;
    duration = static_cast<float>(content_);
}

void SequenceCore::Apply(float eased, int leg, bool finished) {
    double at = content_ <= 0.0 ? 0.0 : static_cast<double>(eased) * content_;
    // An ease that ends slightly above 1 is pinned to the exact end. A yoyo that finishes on its
    // start has an eased share near 0 and is left alone.
    if (finished && eased >= 1.0f) at = content_;
    if (leg != lastLeg_) {
        // A yoyo leg continues from where the last one stopped, so nothing is rewound. Restart and
        // Incremental both take this path and replay the timeline from 0.
        if (loopType != LoopType::Yoyo) {
            // The leg that just ended plays out first, so its last callbacks
            // and completions are not lost when a frame crosses the seam.
            if (leg > lastLeg_) PlayTo(content_);
            // The new leg plays from the start: the earliest child restores last.
            for (auto it = children_.rbegin(); it != children_.rend(); ++it) it->tween->Rewind();
            lastTime_ = -1.0;
        }
        lastLeg_ = leg;
    }
    PlayTo(at);
}

// Children are positioned before callbacks run, so a callback sees the values of time `at`. A
// child's place comes from the sequence's time alone; its own `elapsed`, `paused` and `unscaled`
// are not consulted.
void SequenceCore::PlayTo(double at) {
    for (std::size_t i = 0; i < children_.size(); ++i) {
        // The copy and the index loop keep this valid when a callback run by the child inserts
        // into the sequence and the vector reallocates.
        const std::shared_ptr<TweenCore> child = children_[i].tween;
        const double local = at - children_[i].at;
        // A child not yet reached stays untouched, so it reads its start values only when its turn
        // comes. One that has already played is clamped to 0 and shows its start when the playhead
        // moves back before it.
        if (local < 0.0 && !child->setUp) continue;
        const double clamped = std::clamp(local, 0.0, std::max(child->FullDuration(), 0.0));
        const bool childDone = child->Goto(clamped, true);
        // `complete` makes onComplete run once per pass. Moving back inside the child clears it,
        // so reaching the end again reports again.
        if (childDone && !child->complete) {
            child->complete = true;
            Run(child->onComplete);
        } else if (!childDone && child->complete) {
            child->complete = false;
        }
    }
    if (at > lastTime_) {
        for (std::size_t i = 0; i < callbacks_.size(); ++i) {
            const double when = callbacks_[i].at;
            // The range excludes its start and includes its end: moving from 0.4 to 0.6 runs a
            // callback at 0.6 but not one at 0.4, which ran on the step before.
            if (lastTime_ < when && when <= at) Run(callbacks_[i].fn);
        }
    }
    lastTime_ = at;
}

std::shared_ptr<TweenCore> Register(std::shared_ptr<TweenCore> core) {
    World* world = World::Current();
    // The null result becomes an empty handle, whose settings and queries do nothing.
    if (!world) {
        Log::Error("Tween: there is no world to run it");
        return nullptr;
    }
    world->tweens().Add(core);
    return core;
}

}  // namespace detail

// ---- the manager ----

void TweenManager::Add(std::shared_ptr<detail::TweenCore> core) {
    if (!core) return;
    ++added_;
    tweens_.push_back(std::move(core));
}

// Returns true when a callback ran or an end occurred that something could react to; plain value
// movement alone gives false.
bool TweenManager::Update(double scaledDelta, double unscaledDelta) {
    const long long callbacksBefore = detail::CallbacksRun();
    bool ended = false;
    // A tween made during a frame longer than a fixed one (a run that skips
    // quiet time, a stalled frame) is credited one fixed frame of it, as in
    // the last of the fixed frames the long one stands for.
    const double firstShare =
        unscaledDelta > World::FIXED_STEP ? static_cast<double>(World::FIXED_STEP) / unscaledDelta : 1.0;
    // While this is set, Kill only marks tweens inactive and leaves the list alone, so the indexes
    // and the raw pointer below stay valid.
    updating_ = true;
    // Tweens added by callbacks land behind this count and first advance in the next update.
    const std::size_t count = tweens_.size();
    for (std::size_t i = 0; i < count; ++i) {
        detail::TweenCore* t = tweens_[i].get();
        if (!t->active || t->nested || t->paused) continue;
        if (t->TargetGone()) {
            t->active = false;  // its object went away: no callback at all
            continue;
        }
        const double delta = t->unscaled ? unscaledDelta : scaledDelta;
        // An `elapsed` of exactly 0 marks a tween that has not advanced yet, so only its first
        // step is reduced.
        t->elapsed += t->elapsed == 0.0 ? delta * firstShare : delta;
        const bool finished = t->Goto(t->elapsed, true);
        // onStart or onUpdate may have killed the tween during Goto; its onKill has then already
        // run and must not run twice.
        if (finished && t->active) {
            if (t->TargetGone()) {
                t->active = false;
                continue;
            }
            t->active = false;
            t->complete = true;
            // An end that nothing hears (no callback, no handle kept, no routine
            // waiting) is only its last value: nothing reacts to it next frame.
            ended = ended || t->onComplete || t->onKill || tweens_[i].use_count() > 1;
            detail::Run(t->onComplete);
            detail::Run(t->onKill);
        }
    }
    updating_ = false;
    Compact();
    return ended || detail::CallbacksRun() != callbacksBefore;
}

// The result is in unscaled seconds: an event 1 s ahead at a time scale of 0.5 is 2 s away. At
// scale 0 scaled tweens set no limit. It is 0 when a tween calls code every frame and infinity
// when nothing is coming.
double TweenManager::SecondsToNextEvent(double timeScale) const {
    double next = std::numeric_limits<double>::infinity();
    for (const auto& t : tweens_) {
        if (!t->active || t->nested || t->paused || t->TargetGone()) continue;
        const double ahead = t->NextEventAfter(t->elapsed) - t->elapsed;
        if (t->unscaled) {
            next = std::min(next, ahead);
        } else if (timeScale > 0.0) {
            next = std::min(next, ahead / timeScale);
        }
    }
    return std::max(next, 0.0);
}

void TweenManager::Compact() {
    std::erase_if(tweens_, [](const auto& t) { return !t->active || t->nested; });
}

int TweenManager::Kill(const std::function<bool(const detail::TweenCore&)>& match, bool complete) {
    int killed = 0;
    const std::size_t count = tweens_.size();
    for (std::size_t i = 0; i < count && i < tweens_.size(); ++i) {
        // Held by shared pointer because a callback may cause the list to drop its entry while the
        // tween is still in use here.
        const std::shared_ptr<detail::TweenCore> t = tweens_[i];
        if (!t->active || t->nested || !match(*t)) continue;
        if (complete) {
            t->CompleteNow(true);
        } else {
            t->KillNow();
        }
        ++killed;
    }
    if (!updating_) Compact();
    return killed;
}

// Tweens inside a sequence are not counted; the sequence counts as one.
int TweenManager::Count(const std::function<bool(const detail::TweenCore&)>& match) const {
    int n = 0;
    for (const auto& t : tweens_) {
        if (t->active && !t->nested && match(*t)) ++n;
    }
    return n;
}

// ---- the handle ----

Tween Tween::Empty(float duration) {
    auto core = std::make_shared<detail::EmptyTween>();
    core->duration = std::max(duration, 0.0f);
    return Tween(detail::Register(std::move(core)));
}

Tween& Tween::SetEase(Ease ease) {
    if (core_) core_->ease = ease;
    return *this;
}
Tween& Tween::SetDelay(float seconds) {
    if (core_) core_->delay = std::max(seconds, 0.0f);
    return *this;
}
Tween& Tween::SetLoops(int loops, LoopType type) {
    if (core_) {
        // Zero becomes one leg and any negative count becomes -1, the form Infinite() tests for.
        core_->loops = loops == 0 ? 1 : (loops < 0 ? -1 : loops);
        core_->loopType = type;
    }
    return *this;
}
Tween& Tween::SetUpdate(bool unscaled) {
    if (core_) core_->unscaled = unscaled;
    return *this;
}
// A value tween reads this flag when it starts, or at once in From(), so it must be set before
// either.
Tween& Tween::SetRelative(bool relative) {
    if (core_) core_->relative = relative;
    return *this;
}
Tween& Tween::From() {
    // A value tween counts as set up from here on, so Goto keeps showing the `end` value through
    // the delay.
    if (core_) core_->MakeFrom();
    return *this;
}
Tween& Tween::SetTarget(const SceneObject& target) {
    // Shares the object's life block rather than the object. TargetGone() reads it to stop the
    // tween, and DOTween::Kill compares it to find the object's tweens.
    if (core_) core_->target = target.life();
    return *this;
}
Tween& Tween::SetId(int id) {
    if (core_) core_->id = id;
    return *this;
}
// Each event has one slot, so a second call replaces the earlier callback.
Tween& Tween::OnComplete(std::function<void()> callback) {
    if (core_) core_->onComplete = std::move(callback);
    return *this;
}
Tween& Tween::OnUpdate(std::function<void()> callback) {
    if (core_) core_->onUpdate = std::move(callback);
    return *this;
}
Tween& Tween::OnStart(std::function<void()> callback) {
    if (core_) core_->onStart = std::move(callback);
    return *this;
}
Tween& Tween::OnKill(std::function<void()> callback) {
    if (core_) core_->onKill = std::move(callback);
    return *this;
}

void Tween::Kill(bool complete) {
    if (!core_ || !core_->active) return;
    if (core_->nested) {
        Log::Warning("Tween: a tween inside a sequence is killed with its sequence");
        return;
    }
    const auto keep = core_;  // the callbacks may drop this handle
    if (complete) {
        keep->CompleteNow(true);
    } else {
        keep->KillNow();
    }
}

void Tween::Complete() { Kill(true); }

void Tween::Pause() {
    if (core_) core_->paused = true;
}
void Tween::Play() {
    if (core_) core_->paused = false;
}

bool Tween::IsActive() const { return core_ && core_->active; }
bool Tween::IsPlaying() const { return core_ && core_->active && !core_->paused; }
bool Tween::IsComplete() const { return core_ && core_->complete; }

// The delay is left out, unlike in FullDuration: duration 2, 3 loops and delay 1 give 6 here and 7
// there.
float Tween::Duration(bool includeLoops) const {
    if (!core_) return 0.0f;
    if (!includeLoops) return core_->duration;
    if (core_->Infinite()) return -1.0f;
    return core_->duration * static_cast<float>(std::max(core_->loops, 1));
}

float Tween::Elapsed() const {
    if (!core_) return 0.0f;
    return static_cast<float>(std::max(0.0, core_->elapsed - core_->delay));
}

// ---- sequences ----

Sequence Sequence::Create() { return Sequence(detail::Register(std::make_shared<detail::SequenceCore>())); }

Sequence DOSequence() { return Sequence::Create(); }

// The cast relies on the core being a SequenceCore, which Create and the private constructor
// provide. An empty handle gives null.
detail::SequenceCore* Sequence::sequence() const { return static_cast<detail::SequenceCore*>(core().get()); }

Sequence& Sequence::Append(const Tween& tween) {
    if (auto* s = sequence(); s && tween.core()) {
        // Read before Insert, which moves the end. With content 2, a 1 s tween starts at 2, the
        // content becomes 3, and a following Join also starts at 2.
        const double at = s->content();
        s->Insert(at, tween.core());
        s->SetLastAppendAt(at);
    }
    return *this;
}

Sequence& Sequence::Join(const Tween& tween) {
    if (auto* s = sequence(); s && tween.core()) s->Insert(s->lastAppendAt(), tween.core());
    return *this;
}

Sequence& Sequence::Insert(float at, const Tween& tween) {
    // `lastAppendAt` is left as it was, so Join still refers to the last appended tween.
    if (auto* s = sequence(); s && tween.core()) s->Insert(at, tween.core());
    return *this;
}

Sequence& Sequence::Prepend(const Tween& tween) {
    // `active` and `nested` are checked before Shift, since a refusal by Insert afterwards would
    // leave the timeline moved with a gap at its front.
    if (auto* s = sequence(); s && tween.core() && tween.core()->active && !tween.core()->nested) {
        s->Shift(std::max(tween.core()->FullDuration(), 0.0));
        s->Insert(0.0, tween.core());
    }
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    // An interval is only added length; no child is created for it.
    if (auto* s = sequence()) s->ExtendTo(s->content() + std::max(seconds, 0.0f));
    return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
    if (auto* s = sequence()) s->Shift(std::max(seconds, 0.0f));
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
    if (auto* s = sequence()) s->InsertCallback(s->content(), std::move(callback));
    return *this;
}

Sequence& Sequence::InsertCallback(float at, std::function<void()> callback) {
    if (auto* s = sequence()) s->InsertCallback(at, std::move(callback));
    return *this;
}

// ---- shortcuts ----

Tween DOVirtual::Float(float from, float to, float duration, std::function<void(float)> onUpdate) {
    return Tween::To<float>([from] { return from; },
                            [fn = std::move(onUpdate)](float v) {
                                if (fn) fn(v);
                            },
                            to, duration);
}

Tween DOVirtual::DelayedCall(float delay, std::function<void()> callback, bool unscaled) {
    // The wait is the empty tween's duration, not its delay setting, so Elapsed() counts through
    // it.
    return Tween::Empty(delay).OnComplete(std::move(callback)).SetUpdate(unscaled);
}

namespace {
TweenManager* Manager() {
    World* world = World::Current();
    return world ? &world->tweens() : nullptr;
}
}  // namespace

int DOTween::Kill(const SceneObject& target, bool complete) {
    TweenManager* m = Manager();
    // Targets are matched by the address of the life block, so the predicate never touches the
    // object itself.
    const LifeBlock* block = target.life().get();
    return m ? m->Kill([block](const detail::TweenCore& t) { return t.target.get() == block; }, complete) : 0;
}

// Tweens without an id hold -1, so passing -1 matches all of those.
int DOTween::Kill(int id, bool complete) {
    TweenManager* m = Manager();
    return m ? m->Kill([id](const detail::TweenCore& t) { return t.id == id; }, complete) : 0;
}

int DOTween::KillAll(bool complete) {
    TweenManager* m = Manager();
    return m ? m->Kill([](const detail::TweenCore&) { return true; }, complete) : 0;
}

int DOTween::Complete(const SceneObject& target) { return Kill(target, true); }

// Paused tweens do not count, nor do tweens inside a sequence, even when they move this object.
bool DOTween::IsTweening(const SceneObject& target) {
    TweenManager* m = Manager();
    const LifeBlock* block = target.life().get();
    return m && m->Count([block](const detail::TweenCore& t) { return t.target.get() == block && !t.paused; }) > 0;
}

int DOTween::TotalPlayingTweens() {
    TweenManager* m = Manager();
    return m ? m->Count([](const detail::TweenCore& t) { return !t.paused; }) : 0;
}

}  // namespace engine
