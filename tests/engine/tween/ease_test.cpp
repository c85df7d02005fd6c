/*
 * Checks the easing curves by evaluating them at chosen times. One test runs through the enum for
 * the end values, a parameterized one compares single points with values worked out by hand, and
 * the last samples a whole curve for its overshoot.
 */
#include <gtest/gtest.h>

#include "engine/tween/ease.h"

namespace {

using engine::Ease;

TEST(Ease, EveryCurveStartsAtZeroAndEndsAtOne) {
    // Walks the enum by number, so it relies on the values being consecutive, with Unset first and
    // InOutBounce last. A curve added after InOutBounce would not be covered.
    for (int i = static_cast<int>(Ease::Unset); i <= static_cast<int>(Ease::InOutBounce); ++i) {
        const auto ease = static_cast<Ease>(i);
        // Exact comparison on purpose; the tolerance applies only just inside the ends.
        EXPECT_EQ(engine::Evaluate(ease, 0.0f), 0.0f) << engine::EaseName(ease);
        EXPECT_EQ(engine::Evaluate(ease, 1.0f), 1.0f) << engine::EaseName(ease);
        // Close to the ends the curve is close to its end values: no jump at the seam.
        EXPECT_NEAR(engine::Evaluate(ease, 1e-6f), 0.0f, 0.01f) << engine::EaseName(ease);
        // InCirc is steep here: a millionth before the end it is still about 0.0014 short of 1, so
        // the tolerance cannot shrink much.
        EXPECT_NEAR(engine::Evaluate(ease, 1.0f - 1e-6f), 1.0f, 0.01f) << engine::EaseName(ease);
    }
}

struct Point {
    Ease ease;
    float t;
    float expected;
};

class EaseShapes : public ::testing::TestWithParam<Point> {};

TEST_P(EaseShapes, KnownPoints) {
    const Point p = GetParam();
    EXPECT_NEAR(engine::Evaluate(p.ease, p.t), p.expected, 1e-4f) << engine::EaseName(p.ease);
}

INSTANTIATE_TEST_SUITE_P(
    Standard, EaseShapes,
    ::testing::Values(Point{Ease::Linear, 0.25f, 0.25f}, Point{Ease::InQuad, 0.5f, 0.25f},
                      Point{Ease::OutQuad, 0.5f, 0.75f}, Point{Ease::InOutQuad, 0.25f, 0.125f},
                      Point{Ease::InCubic, 0.5f, 0.125f}, Point{Ease::OutCubic, 0.5f, 0.875f},
                      Point{Ease::InQuart, 0.5f, 0.0625f}, Point{Ease::InQuint, 0.5f, 0.03125f},
                      Point{Ease::InSine, 0.5f, 0.29289f}, Point{Ease::OutSine, 0.5f, 0.70711f},
                      Point{Ease::InOutSine, 0.5f, 0.5f}, Point{Ease::InExpo, 0.5f, 0.03125f},
                      Point{Ease::InCirc, 0.5f, 0.13397f}, Point{Ease::OutBounce, 0.5f, 0.765625f},
                      // Back overshoots past the end before settling, and dips below 0 first.
                      Point{Ease::InBack, 0.5f, -0.0876975f}, Point{Ease::OutBack, 0.5f, 1.0876975f}));

TEST(Ease, OutElasticOvershootsAndSettles) {
    float peak = 0.0f;
    // A hundredth per sample is fine enough to catch the swing above 1; that the curve ends at 1
    // is checked by the first test.
    for (float t = 0.0f; t <= 1.0f; t += 0.01f) peak = std::max(peak, engine::Evaluate(Ease::OutElastic, t));
    EXPECT_GT(peak, 1.0f);
}

}  // namespace
