#pragma once
// Tweens: values moved over game time by easing curves, with delays, loops,
// completion callbacks and sequences. A Tween is a handle: copies share one
// tween, and a handle stays readable (IsActive() false) after the tween ends.
//
//   transform().DOMove(end, 0.3f).SetEase(Ease::OutBack).OnComplete([this] { Next(); });
//
// A step that takes time returns its Tween as a wait handle; the caller chains
// its next step with OnComplete. Tween::Empty(d) is a wait handle with no
// movement whose callback still fires.
//
// Loops: SetLoops(n) plays n legs; -1 loops forever. A yoyo leg is one way, so
// "to X over 0.1 s, 6 loops yoyo" lasts 0.6 s and ends on the start value.

#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/object.h"
#include "engine/tween/ease.h"

namespace engine {

class SceneObject;
class Component;

enum class LoopType { Restart, Yoyo, Incremental };
enum class RotateMode { Fast, FastBeyond360 };

namespace detail {
class TweenCore;
class SequenceCore;
}  // namespace detail

template <class T>
concept Tweenable = std::is_same_v<T, float> || std::is_same_v<T, glm::vec2> || std::is_same_v<T, glm::vec3> ||
                    std::is_same_v<T, glm::vec4> || std::is_same_v<T, glm::quat>;

class Tween {
public:
    Tween() = default;  // none: settings are ignored, IsActive() is false

    // Moves a value from what `getter` reads when the tween starts (after its
    // delay) to `end`, writing it through `setter`.
    template <Tweenable T>
    static Tween To(std::function<T()> getter, std::function<void(T)> setter, std::type_identity_t<T> end,
                    float duration);
    // A tween that moves nothing and completes after `duration` (0 = this frame).
    static Tween Empty(float duration = 0.0f);

    // Settings; each returns the handle so calls chain.
    Tween& SetEase(Ease ease);
    Tween& SetDelay(float seconds);
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    Tween& SetUpdate(bool unscaled);  // true: runs in unscaled time
    Tween& SetRelative(bool relative = true);  // end is an offset from the start value
    Tween& From();  // plays from `end` to the current value; jumps to `end` at once
    Tween& SetTarget(const SceneObject& target);
    Tween& SetId(int id);
    Tween& OnComplete(std::function<void()> callback);
    Tween& OnUpdate(std::function<void()> callback);
    Tween& OnStart(std::function<void()> callback);
    Tween& OnKill(std::function<void()> callback);

    // Stops the tween; with `complete`, jumps to the end values and runs the
    // completion callback first (a tween looping forever is only killed).
    void Kill(bool complete = false);
    // Jumps to the end and completes (no effect on a tween looping forever).
    void Complete();
    void Pause();
    void Play();

    bool IsActive() const;    // not yet completed or killed
    bool IsPlaying() const;   // active and not paused
    bool IsComplete() const;  // ran to its end (a killed tween is not complete)
    float Duration(bool includeLoops = true) const;  // -1 when infinite
    float Elapsed() const;    // seconds since start, delay excluded
    explicit operator bool() const { return static_cast<bool>(core_); }

    const std::shared_ptr<detail::TweenCore>& core() const { return core_; }
    explicit Tween(std::shared_ptr<detail::TweenCore> core) : core_(std::move(core)) {}

    friend bool operator==(const Tween& a, const Tween& b) { return a.core_ == b.core_; }

private:
    std::shared_ptr<detail::TweenCore> core_;
};

// A timeline of tweens and callbacks. Tweens placed in it leave the world's
// list: the sequence plays them. Default ease Linear.
class Sequence : public Tween {
public:
    Sequence() = default;
    static Sequence Create();

    Sequence& Append(const Tween& tween);
    Sequence& Join(const Tween& tween);  // with the last appended one
    Sequence& Insert(float at, const Tween& tween);
    Sequence& Prepend(const Tween& tween);
    Sequence& AppendInterval(float seconds);
    Sequence& PrependInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> callback);
    Sequence& InsertCallback(float at, std::function<void()> callback);

private:
    explicit Sequence(std::shared_ptr<detail::TweenCore> core) : Tween(std::move(core)) {}
    detail::SequenceCore* sequence() const;
};

Sequence DOSequence();  // same as Sequence::Create()

class DOVirtual {
public:
    static Tween Float(float from, float to, float duration, std::function<void(float)> onUpdate);
    // Runs `callback` after `delay` seconds; `unscaled` ignores timeScale.
    static Tween DelayedCall(float delay, std::function<void()> callback, bool unscaled = false);
};

class DOTween {
public:
    // Kills the tweens whose target is `target`; with `complete`, finite ones
    // jump to their end values and run their completion callbacks first.
    // Returns how many were killed.
    static int Kill(const SceneObject& target, bool complete = false);
    static int Kill(int id, bool complete = false);
    static int KillAll(bool complete = false);
    static int Complete(const SceneObject& target);
    static bool IsTweening(const SceneObject& target);
    static int TotalPlayingTweens();
};

}  // namespace engine

#include "engine/tween/tween_core.h"
