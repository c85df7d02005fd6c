#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "engine/core/random.h"

namespace engine {
namespace {

struct DrawCase {
    std::uint32_t seed;
    int min;
    int max;
    std::vector<int> draws;
};

// What the desktop build's standard library drew for these seeds: a seed must
// deal the same cards on every platform, the browser's included, and as before.
TEST(RandomTest, IntegerDrawsAreTheSameOnEveryPlatform) {
    const std::vector<DrawCase> cases = {
        {1, 0, 20, {8, 19, 14, 18, 0, 2}},
        {42, -5, 3, {-3, 1, 2, -4, 0, 1}},
        {7, 0, 1, {0, 0, 0, 0, 0, 0}},
        {2024, 0, 1 << 30, {631375778, 812987262, 750662296, 793223840, 202026630, 638999945}},
        {99, -2147483647 - 1, 2147483647, {739930752, 955800610, -51202888, 1425706151, 1397991112, 1005291239}},
    };
    for (const DrawCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "seed " << c.seed << " in [" << c.min << ", " << c.max << ")");
        RandomGenerator generator(c.seed);
        std::vector<int> draws;
        for (std::size_t i = 0; i < c.draws.size(); ++i) draws.push_back(generator.Range(c.min, c.max));
        EXPECT_EQ(draws, c.draws);
    }
}

#ifdef __GLIBCXX__
// On the desktop's library the draws stay std::uniform_int_distribution's, so
// seeded runs recorded before go on repeating.
TEST(RandomTest, IntegerDrawsFollowTheDesktopLibrary) {
    std::mt19937 ours(5), theirs(5);
    for (int range : {1, 2, 3, 7, 20, 100, 1000, 65537, 1 << 20, 2147483647}) {
        std::uniform_int_distribution<int> pick(-3, range - 4);
        for (int i = 0; i < 200; ++i) ASSERT_EQ(UniformInt(ours, -3, range - 3), pick(theirs)) << "range " << range;
    }
}
#endif

TEST(RandomTest, AnEmptyRangeGivesItsLowerBoundAndDrawsNothing) {
    std::mt19937 generator(3), untouched(3);
    EXPECT_EQ(UniformInt(generator, 4, 4), 4);
    EXPECT_EQ(UniformInt(generator, 9, 2), 9);
    EXPECT_EQ(generator(), untouched());
}

}  // namespace
}  // namespace engine
