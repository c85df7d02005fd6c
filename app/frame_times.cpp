/*
 * Boils a run's frame times down to a median, a 95th percentile and a rate, and formats them as
 * text. An empty run gives zeros, and no text at all.
 */
#include "app/frame_times.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace app {

FrameTimeSummary Summarise(const FrameTimes& times) {
    FrameTimeSummary summary;
    std::vector<double> sorted = times.frameSeconds;
    if (sorted.empty()) return summary;
    std::sort(sorted.begin(), sorted.end());
    const std::size_t n = sorted.size();
    // Of four times, the mean of the second and third.
    summary.medianSeconds = n % 2 == 1 ? sorted[n / 2] : 0.5 * (sorted[n / 2 - 1] + sorted[n / 2]);
    // The nearest rank: the smallest time that at least 95 % of the frames do not exceed.
    const auto rank = static_cast<std::size_t>(std::ceil(0.95 * static_cast<double>(n)));
    // Ranks count from 1: ten frames give ceil(9.5) = 10, so index 9.
    summary.p95Seconds = sorted[std::clamp<std::size_t>(rank, 1, n) - 1];
    // Without wall time the rate stays 0 instead of dividing by zero.
    if (times.wallSeconds > 0.0) summary.framesPerSecond = static_cast<double>(n) / times.wallSeconds;
    return summary;
}

std::string FrameTimeLines(const FrameTimes& times) {
    if (times.frameSeconds.empty()) return "";
    const FrameTimeSummary s = Summarise(times);
    char text[160];
    std::snprintf(text, sizeof text, "frames per second: %.1f\nframe time median: %.2f ms\nframe time p95: %.2f ms\n",
                  s.framesPerSecond, s.medianSeconds * 1e3, s.p95Seconds * 1e3);
    return text;
}

}  // namespace app
