/*
 * Checks how Summarise turns a run's frame durations and wall time into a rate, a median and a
 * 95th percentile, and how FrameTimeLines prints them.
 */
#include "app/frame_times.h"

#include <gtest/gtest.h>

namespace app {
namespace {

TEST(FrameTimes, MedianAndNinetyFifthPercentileOfTheRun) {
    struct Case {
        const char* name;
        std::vector<double> frames;
        double wall, fps, median, p95;
    };
    std::vector<double> hundred;
    for (int i = 1; i <= 100; ++i) hundred.push_back(i * 0.001);  // 1 ms .. 100 ms
    // The rate is frames over wall time, not over the sum of the durations: 1 / 0.04 = 25. The
    // percentile is a frame that occurred: the 95th of a hundred, and the 19th of twenty, which
    // leaves the single 0.5 s frame out.
    const std::vector<Case> cases{
        {"one frame", {0.02}, 0.04, 25.0, 0.02, 0.02},
        {"an even count takes the middle pair", {0.04, 0.01, 0.03, 0.02}, 0.2, 20.0, 0.025, 0.04},
        {"a hundred frames", hundred, 2.0, 50.0, 0.0505, 0.095},
        {"one slow frame among twenty", {0.01, 0.01, 0.01, 0.01, 0.01, 0.01, 0.01, 0.01, 0.01, 0.01, 0.01, 0.01,
                                         0.01, 0.01, 0.01, 0.01, 0.01, 0.01, 0.01, 0.5},
         1.0, 20.0, 0.01, 0.01},
    };
    for (const Case& c : cases) {
        const FrameTimeSummary s = Summarise({c.frames, c.wall});
        EXPECT_NEAR(s.framesPerSecond, c.fps, 1e-9) << c.name;
        EXPECT_NEAR(s.medianSeconds, c.median, 1e-9) << c.name;
        EXPECT_NEAR(s.p95Seconds, c.p95, 1e-9) << c.name;
    }
}

TEST(FrameTimes, ARunWithoutFramesPrintsNoFrameTimes) {
    // No frames means no median to take, so the text is empty instead of showing zeros.
    EXPECT_EQ(FrameTimeLines({}), "");
    EXPECT_EQ(FrameTimeLines({{0.010, 0.030, 0.020}, 0.1}),
              "frames per second: 30.0\nframe time median: 20.00 ms\nframe time p95: 30.00 ms\n");
}

}  // namespace
}  // namespace app
