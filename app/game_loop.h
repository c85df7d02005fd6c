#pragma once
// Runs the world's frames until the player quits or the run's limit is
// reached. --fast steps fixed 1/30 s frames as fast as possible (no wall
// clock reaches the game); otherwise frames follow real time at the world's
// target frame rate. A game in the background (a window out of focus or
// minimised, outside --fast runs) pauses: the loop waits in the event pump
// and that time is not counted.

#include <string>

#include "app/backends.h"
#include "app/frame_times.h"
#include "app/options.h"
#include "app/scene_hook.h"
#include "engine/core/world.h"

namespace app {

struct LoopResult {
    long long frames = 0;
    double gameSeconds = 0.0;  // unscaled game time
    bool screenshotSaved = false;
    FrameTimes frameTimes;  // of the frames drawn, for --stats
};

// The longest frame of a fast run that nothing draws: countdowns and gauges
// that run every frame still see every second.
constexpr int kMostQuietFrames = 30;

// The length of the next frame of a --fast run that nothing draws: as many
// fixed frames as pass before anything is due, in the world (see
// World::QuietSeconds) or for its watcher (the autoplay's next look), at
// least one and at most kMostQuietFrames. Game time stays a sum of fixed
// frames, so what happens happens at the same moments as with single frames.
double QuietStep(const engine::World& world, double watcherSeconds);

// True when the run has done what --frames / --seconds asked.
bool RunIsOver(const Options& options, long long frames, double unscaledSeconds);

LoopResult RunLoop(engine::World& world, Backends& backends, const SceneHooks& scene, const Options& options);

}  // namespace app
