#pragma once
// The inside of a tween, shared by the handle, the world's tween list and a
// sequence that holds it. Game code uses the Tween handle (tween.h).

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/object.h"
#include "engine/tween/ease.h"

namespace engine {

class Tween;
enum class LoopType;

namespace detail {

class TweenCore {
public:
    virtual ~TweenCore() = default;

    // Settings.
    float duration = 0.0f;
    float delay = 0.0f;
    Ease ease = Ease::Unset;
    int loops = 1;  // -1 = forever
    LoopType loopType{};
    bool unscaled = false;
    bool relative = false;
    int id = -1;
    std::shared_ptr<LifeBlock> target;  // none when the tween has no target
    std::function<void()> onComplete;
    std::function<void()> onUpdate;
    std::function<void()> onStart;
    std::function<void()> onKill;

    // State.
    double elapsed = 0.0;  // seconds since start, delay included
    bool active = true;
    bool paused = false;
    bool setUp = false;
    bool complete = false;
    bool nested = false;  // owned by a sequence, not advanced by the world

    bool TargetGone() const { return target && !target->object; }
    bool Infinite() const { return loops < 0; }
    // Seconds to the end, delay and loops included; -1 when infinite.
    double FullDuration() const;
    // The time since start (as `elapsed` counts it) of the next moment after
    // `time` at which the tween does more than move a value: its start (it
    // reads its start values and calls onStart), a callback or child's start
    // or end inside a sequence, its end. `time` itself when it calls code
    // every frame (onUpdate); infinity when nothing more happens.
    virtual double NextEventAfter(double time) const;

    // Shows the tween at `time` seconds since its start (delay included).
    // Reads the start values the first time it passes its delay. Returns true
    // when `time` is at or past the end of a finite tween.
    bool Goto(double time, bool runCallbacks);
    // Completes at once: end values, then the completion callback.
    void CompleteNow(bool runCallbacks);
    // Stops without the completion callback.
    void KillNow();

    // From(): reads the start now and shows `end` at once; the tween then plays
    // back to the value read.
    virtual void MakeFrom() {}
    virtual Ease DefaultEase() const { return Ease::OutQuad; }
    // Resets a nested tween so a restarting sequence can play it again.
    virtual void Rewind();

protected:
    virtual void Setup() {}
    // `eased` is the eased share of the current leg, `leg` its index from 0,
    // `finished` true on the very end of a finite tween.
    virtual void Apply(float eased, int leg, bool finished) = 0;
};

// Linear blends per value type; rotations turn the short way.
inline float Blend(float a, float b, float t) { return a + (b - a) * t; }
inline glm::vec2 Blend(const glm::vec2& a, const glm::vec2& b, float t) { return a + (b - a) * t; }
inline glm::vec3 Blend(const glm::vec3& a, const glm::vec3& b, float t) { return a + (b - a) * t; }
inline glm::vec4 Blend(const glm::vec4& a, const glm::vec4& b, float t) { return a + (b - a) * t; }
glm::quat Blend(const glm::quat& a, const glm::quat& b, float t);
inline float Offset(float start, float end) { return end - start; }
template <class V>
V Combine(const V& start, const V& change) { return start + change; }
glm::quat Combine(const glm::quat& start, const glm::quat& change);
glm::quat Difference(const glm::quat& start, const glm::quat& end);
template <class V>
V Difference(const V& start, const V& end) { return end - start; }
template <class V>
V Repeat(const V& change, int times) { return change * static_cast<float>(times); }
glm::quat Repeat(const glm::quat& change, int times);

bool IsIncremental(LoopType type);

template <class T>
class ValueTween : public TweenCore {
public:
    ValueTween(std::function<T()> getter, std::function<void(T)> setter, T end)
        : getter_(std::move(getter)), setter_(std::move(setter)), end_(end), endSetting_(end) {}

    void MakeFrom() override {
        if (TargetGone()) return;
        const T current = getter_();
        const T from = relative ? Combine(current, endSetting_) : endSetting_;
        start_ = from;
        end_ = current;
        fromDone_ = true;
        setUp = true;
        setter_(from);
    }

protected:
    void Setup() override {
        if (fromDone_) return;
        start_ = getter_();
        end_ = relative ? Combine(start_, endSetting_) : endSetting_;
    }
    void Apply(float eased, int leg, bool finished) override {
        T base = start_;
        if (IsIncremental(loopType) && leg > 0) base = Combine(start_, Repeat(Difference(start_, end_), leg));
        const T legEnd = Combine(base, Difference(start_, end_));
        // The very end lands exactly on its value, without blending error.
        setter_(finished ? (eased >= 0.5f ? legEnd : base) : Blend(base, legEnd, eased));
    }

private:
    std::function<T()> getter_;
    std::function<void(T)> setter_;
    T start_{};
    T end_;
    T endSetting_;
    bool fromDone_ = false;
};

// Moves nothing: a wait handle, a delayed call, a sequence interval.
class EmptyTween : public TweenCore {
protected:
    void Apply(float, int, bool) override {}
};

// A tween whose value is a function of the eased share (shakes, punches, jumps).
class CurveTween : public TweenCore {
public:
    using Reader = std::function<void()>;
    using Writer = std::function<void(float eased, bool finished)>;
    CurveTween(Reader setup, Writer write) : setup_(std::move(setup)), write_(std::move(write)) {}

protected:
    void Setup() override {
        if (setup_) setup_();
    }
    void Apply(float eased, int, bool finished) override { write_(eased, finished); }

private:
    Reader setup_;
    Writer write_;
};

class SequenceCore : public TweenCore {
public:
    struct Child {
        std::shared_ptr<TweenCore> tween;
        double at = 0.0;
    };
    struct Callback {
        std::function<void()> fn;
        double at = 0.0;
    };

    Ease DefaultEase() const override { return Ease::Linear; }
    void Rewind() override;

    void Insert(double at, const std::shared_ptr<TweenCore>& tween);
    void InsertCallback(double at, std::function<void()> fn);
    void Shift(double seconds);  // moves everything later, for prepends
    double NextEventAfter(double time) const override;
    double content() const { return content_; }
    double lastAppendAt() const { return lastAppendAt_; }
    void SetLastAppendAt(double at) { lastAppendAt_ = at; }
    void ExtendTo(double end);

protected:
    void Apply(float eased, int leg, bool finished) override;

private:
    // Shows every child at sequence time `at` and runs the callbacks passed.
    void PlayTo(double at);

    std::vector<Child> children_;
    std::vector<Callback> callbacks_;
    double content_ = 0.0;
    double lastAppendAt_ = 0.0;
    double lastTime_ = -1.0;
    int lastLeg_ = 0;
};

// Callbacks with a body run so far by any tween: a frame that ran one did something.
long long CallbacksRun();
// Of those, the calls made as a tween moved (onUpdate): code that runs every frame.
long long UpdateCallbacksRun();

// Adds a new tween to the current world's list; none (with a logged error)
// when there is no world.
std::shared_ptr<TweenCore> Register(std::shared_ptr<TweenCore> core);

}  // namespace detail

template <Tweenable T>
Tween Tween::To(std::function<T()> getter, std::function<void(T)> setter, std::type_identity_t<T> end,
                float duration) {
    auto core = std::make_shared<detail::ValueTween<T>>(std::move(getter), std::move(setter), end);
    core->duration = duration < 0.0f ? 0.0f : duration;
    return Tween(detail::Register(std::move(core)));
}

}  // namespace engine
