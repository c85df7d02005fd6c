/*
 * Checks the small helpers for names, number and time texts, shuffling, filtering and searching
 * the scene tree. The text helpers are compared with tables of examples and need no world. The
 * shuffles draw from the random generator of the current test world, so those tests create a world
 * first and seed it where the order matters.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "services/pd_extensions.h"
#include "support/test_world.h"

namespace {

using namespace Pendra::GameUtils;

// One input and what the name helpers make of it. The camel text is built from enumText, not from
// the input, as in "BlondHair" to "Blond hair" to "blondHair".
struct TextCase {
    const char* input;
    const char* spaced;
    const char* enumText;
    const char* camel;
};

class NameFunctions : public ::testing::TestWithParam<TextCase> {};

TEST_P(NameFunctions, AsTheAttributeNamesNeedThem) {
    const TextCase c = GetParam();
    EXPECT_EQ(PdStringExtensions::AddSpacesToSentence(c.input), c.spaced);
    EXPECT_EQ(PdStringExtensions::EnumToString(c.input), c.enumText);
    EXPECT_EQ(PdStringExtensions::ToCamelCase(PdStringExtensions::EnumToString(c.input)), c.camel);
}

INSTANTIATE_TEST_SUITE_P(Examples, NameFunctions,
                         ::testing::Values(TextCase{"BlondHair", "Blond Hair", "Blond hair", "blondHair"},
                                           TextCase{"Laughting", "Laughting", "Laughting", "laughting"},
                                           TextCase{"SmallNose", "Small Nose", "Small nose", "smallNose"},
                                           TextCase{"IsWhite", "Is White", "Is white", "isWhite"},
                                           TextCase{"", "", "", ""}));

// A space goes in only where a lower-case letter meets an upper-case one. In "ABCdefGHi" that is
// between f and G alone, so runs of capitals stay together.
TEST(NameFunctionsEdges, SpacesOnlyBetweenLowerThenUpperAscii) {
    EXPECT_EQ(PdStringExtensions::AddSpacesToSentence("ABCdefGHi"), "ABCdef GHi");
    EXPECT_EQ(PdStringExtensions::AddSpacesToSentence("aBcD"), "a Bc D");
    EXPECT_EQ(PdStringExtensions::ToCamelCase("Blond hair"), "blondHair");
    EXPECT_EQ(PdStringExtensions::ToCapitalize("hat?"), "Hat?");
    EXPECT_EQ(PdStringExtensions::ToCapitalize(""), "");
    EXPECT_EQ(PdStringExtensions::ToCapitalize("x"), "X");
}

TEST(NumberDisplay, GroupsDigitsByThrees) {
    // The last case is the smallest long long. It is written as a subtraction because
    // 9223372036854775808 does not fit the type as a literal, and for the same reason ToDisplay
    // cannot simply negate its argument.
    const std::vector<std::pair<long long, std::string>> cases = {
        {0, "0"},          {999, "999"},          {1000, "1,000"},     {1234567, "1,234,567"},
        {-1234, "-1,234"}, {-999, "-999"},        {100000, "100,000"}, {-9223372036854775807LL - 1, "-9,223,372,036,854,775,808"}};
    for (const auto& [value, text] : cases) EXPECT_EQ(PdIntegerExtensions::ToDisplay(value), text) << value;
}

TEST(TimeDisplay, WholeMinutesAndSeconds) {
    // Fractions are cut off, not rounded, so 59.9 gives 00:59. There is no hour field: 6000
    // seconds are 100 minutes.
    const std::vector<std::pair<float, std::string>> cases = {
        {75.0f, "01:15"}, {0.0f, "00:00"}, {59.9f, "00:59"}, {600.0f, "10:00"}, {3599.0f, "59:59"}, {6000.0f, "100:00"}};
    for (const auto& [seconds, text] : cases) EXPECT_EQ(PdFloatExtensions::ToStringTime(seconds), text) << seconds;
}

TEST(Shuffle, SeededRunsRepeatAndKeepEveryElement) {
    std::vector<int> first, second;
    for (std::vector<int>* out : {&first, &second}) {
        // Each round gets a new world with the same seed, so equal results come from the seed and
        // not from shared state.
        TestWorld w;
        w->random().SetSeed(42);
        std::vector<int> v = {1, 2, 3, 4, 5, 6, 7, 8};
        PdArrayExtensions::RandomSelf(v);
        *out = v;
    }
    EXPECT_EQ(first, second);
    std::vector<int> sorted = first;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST(Shuffle, FollowsTheLastDownSwapOrder) {
    // With a seeded world the swaps draw k in [0, n) for n = size..2, in order.
    TestWorld w;
    w->random().SetSeed(5);
    std::vector<int> expected = {0, 1, 2, 3, 4};
    engine::RandomGenerator replay(5);
    // Replays the shuffle with a second generator on the same seed. The first step draws k from 0
    // to 4 and swaps places k and 4, the next draws from 0 to 3. An extra draw or another order in
    // RandomSelf would break the match.
    for (int n = 5; n > 1; --n) std::swap(expected[static_cast<std::size_t>(n - 1)], expected[static_cast<std::size_t>(replay.Range(0, n))]);
    std::vector<int> v = {0, 1, 2, 3, 4};
    EXPECT_EQ(PdArrayExtensions::RandomSelf(v), expected);
}

TEST(Shuffle, RandomShufflesACopyAndRemoveDisableKeepsEnabledInOrder) {
    TestWorld w;
    const std::vector<int> original = {1, 2, 3};
    const std::vector<int> copy = PdArrayExtensions::Random(original);
    EXPECT_EQ(original, (std::vector<int>{1, 2, 3}));
    // This form of is_permutation takes no end for the second range, so it relies on both having
    // the same length.
    EXPECT_TRUE(std::is_permutation(copy.begin(), copy.end(), original.begin()));

    struct Part : engine::ComponentT<Part> {};
    engine::SceneObject& o = w.Object("o");
    Part& a = o.AddComponent<Part>();
    Part& b = o.AddComponent<Part>();
    Part& c = o.AddComponent<Part>();
    b.SetEnabled(false);
    EXPECT_EQ(PdArrayExtensions::RemoveDisable(std::vector<Part*>{&a, &b, &c}), (std::vector<Part*>{&a, &c}));
}

// Two objects are called "target". The one inside "first" wins over the later direct child of the
// root, because a whole branch is searched before the next sibling.
TEST(FindDeepChild, DepthFirstEachChildBeforeItsChildrenAndLogsAMissWhenAsked) {
    TestWorld w;
    engine::SceneObject& root = w.Object("Board");
    engine::SceneObject& first = root.CreateChild("first");
    engine::SceneObject& deep = first.CreateChild("target");
    root.CreateChild("target");
    first.SetActive(false);  // inactive ones are searched too
    EXPECT_EQ(PdTransformExtensions::FindDeepChild(root, "target"), &deep);
    EXPECT_EQ(PdTransformExtensions::FindDeepChild(root, "missing"), nullptr);
    // Has to come before the lookup that logs, which would leave the very error this line denies.
    EXPECT_FALSE(w.HasError("missing"));
    EXPECT_EQ(PdTransformExtensions::FindDeepChild(root, "missing", true), nullptr);
    EXPECT_TRUE(w.HasError("Board do not have object missing"));
}

}  // namespace
