#pragma once
// The frame times of a run, for --stats: how long each frame's work took
// (step, draw and swap; not the wait for the next frame) and the run's wall
// time, summed up as frames per second, median and 95th percentile.

#include <string>
#include <vector>

namespace app {

struct FrameTimes {
    std::vector<double> frameSeconds;  // one per frame drawn
    double wallSeconds = 0.0;          // from the first frame to the last
};

struct FrameTimeSummary {
    double framesPerSecond = 0.0;
    double medianSeconds = 0.0;
    double p95Seconds = 0.0;  // 95 % of the frames took at most this long
};

FrameTimeSummary Summarise(const FrameTimes& times);

// The lines --stats prints about frame times; none for a run without frames.
std::string FrameTimeLines(const FrameTimes& times);

}  // namespace app
