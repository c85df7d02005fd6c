/*
 * Advances a scaled and an unscaled clock by one frame, and finds the clock callers should read.
 */
#include "engine/core/time.h"

#include "engine/core/world.h"

namespace engine {

void Clock::BeginFrame(double unscaledSeconds) {
    // A negative duration counts as zero: clocks never run backwards.
    if (unscaledSeconds < 0.0) unscaledSeconds = 0.0;
    unscaledDeltaTime_ = unscaledSeconds;
    deltaTime_ = unscaledSeconds * static_cast<double>(timeScale_);
    unscaledTime_ += unscaledDeltaTime_;
    time_ += deltaTime_;
    ++frameCount_;
}

Clock& Time() {
    if (World* world = World::Current()) return world->clock();
    static Clock still;
    return still;
}

}  // namespace engine
