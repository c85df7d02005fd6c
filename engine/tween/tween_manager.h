#pragma once
// The world's list of running tweens, advanced at frame step 5.

#include <functional>
#include <memory>
#include <vector>

#include "engine/tween/tween.h"

namespace engine {

class TweenManager {
public:
    TweenManager() = default;
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    void Add(std::shared_ptr<detail::TweenCore> core);
    // True when a tween ended or called back.
    bool Update(double scaledDelta, double unscaledDelta);
    // Unscaled seconds to the next event of a running tween (see
    // TweenCore::NextEventAfter), scaled tweens at `timeScale`; infinity
    // when none is due.
    double SecondsToNextEvent(double timeScale) const;

    // Top-level tweens matching `match`, killed (optionally completed first).
    int Kill(const std::function<bool(const detail::TweenCore&)>& match, bool complete);
    int Count(const std::function<bool(const detail::TweenCore&)>& match) const;
    std::size_t size() const { return tweens_.size(); }
    // Tweens made so far.
    long long added() const { return added_; }

private:
    void Compact();
    std::vector<std::shared_ptr<detail::TweenCore>> tweens_;
    bool updating_ = false;
    long long added_ = 0;
};

}  // namespace engine
