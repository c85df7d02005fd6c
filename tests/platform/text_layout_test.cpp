#include <gtest/gtest.h>

#include <algorithm>

#include "platform/gl/text/text_layout.h"
#include "platform/gl/text/utf8.h"

namespace platform::text {
namespace {

// Every glyph 10 px wide at size 20, scaled with the size; lines 1.25 x size.
class MonoMetrics : public IFontMetrics {
public:
    float Advance(char32_t, int size) override { return static_cast<float>(size) / 2.0f; }
    float Kerning(char32_t, char32_t, int) override { return 0.0f; }
    float LineHeight(int size) override { return static_cast<float>(size) * 1.25f; }
    float Ascender(int size) override { return static_cast<float>(size); }
};

std::vector<char32_t> U(const char* s) { return DecodeUtf8(s); }

std::vector<int> GlyphsPerLine(const TextLayout& layout) {
    std::vector<int> counts(layout.lineWidths.size(), 0);
    for (const PlacedGlyph& g : layout.glyphs) ++counts[static_cast<std::size_t>(g.line)];
    return counts;
}

TEST(Utf8, DecodesAndReplacesBrokenSequences) {
    struct Case {
        std::string in;
        std::vector<char32_t> out;
    };
    const std::vector<Case> cases = {
        {"Ab", {U'A', U'b'}},
        {"\xC3\xA9", {0xE9}},                          // é
        {"\xCE\xA9\xD0\x96", {0x3A9, 0x416}},          // Greek omega, Cyrillic zhe
        {"\xE2\x82\xAC", {0x20AC}},                    // euro sign
        {"\xF0\x9F\x98\x80", {0x1F600}},
        {"\xC3", {kReplacementChar}},                  // cut short
        {"\xC0\xAF", {kReplacementChar}},              // overlong slash
        {"\xED\xA0\x80", {kReplacementChar}},          // a lone surrogate
        {"\xFFok", {kReplacementChar, U'o', U'k'}},
        {"\xE2\x82" "A", {kReplacementChar, U'A'}},    // broken, then a good char survives
    };
    for (const Case& c : cases) EXPECT_EQ(DecodeUtf8(c.in), c.out) << c.in;
}

TEST(TextLayout, WrapsAtSpacesAndKeepsHardBreaks) {
    MonoMetrics metrics;
    LayoutRequest request;
    request.fontSize = 20;
    request.rectSize = {100, 200};  // ten glyphs a line
    request.align = engine::TextAlign::UpperLeft;
    const TextLayout layout = LayoutText(U("Is it the man\nwith glasses?"), request, metrics);
    // "Is it the" | "man" | "with" | "glasses?"
    EXPECT_EQ(GlyphsPerLine(layout), (std::vector<int>{7, 3, 4, 8}));
    EXPECT_TRUE(layout.fits);
    for (const PlacedGlyph& g : layout.glyphs) EXPECT_LE(g.pen.x + 10.0f, 100.0f);
}

TEST(TextLayout, BreaksAWordLongerThanTheLine) {
    MonoMetrics metrics;
    LayoutRequest request;
    request.fontSize = 20;
    request.rectSize = {50, 200};
    const TextLayout layout = LayoutText(U("abcdefghijkl"), request, metrics);
    EXPECT_EQ(GlyphsPerLine(layout), (std::vector<int>{5, 5, 2}));
}

TEST(TextLayout, NoWrapKeepsOneLineThatDoesNotFit) {
    MonoMetrics metrics;
    LayoutRequest request;
    request.fontSize = 20;
    request.rectSize = {50, 200};
    request.wrap = false;
    const TextLayout layout = LayoutText(U("abc def ghi"), request, metrics);
    EXPECT_EQ(layout.lineWidths.size(), 1u);
    EXPECT_FALSE(layout.fits);
}

struct AlignCase {
    engine::TextAlign align;
    float left;  // x of the first glyph for "abcd" (40 px) in a 100 x 100 rect
    float baseline;
};

TEST(TextLayout, NineAlignmentsPlaceTheBlockInTheRect) {
    // One line: 25 px high, ascender 20.
    const std::vector<AlignCase> cases = {
        {engine::TextAlign::UpperLeft, 0, 20},     {engine::TextAlign::UpperCenter, 30, 20},
        {engine::TextAlign::UpperRight, 60, 20},   {engine::TextAlign::MiddleLeft, 0, 58},
        {engine::TextAlign::MiddleCenter, 30, 58}, {engine::TextAlign::MiddleRight, 60, 58},
        {engine::TextAlign::LowerLeft, 0, 95},     {engine::TextAlign::LowerCenter, 30, 95},
        {engine::TextAlign::LowerRight, 60, 95},
    };
    MonoMetrics metrics;
    for (const AlignCase& c : cases) {
        LayoutRequest request;
        request.fontSize = 20;
        request.rectSize = {100, 100};
        request.align = c.align;
        const TextLayout layout = LayoutText(U("abcd"), request, metrics);
        ASSERT_EQ(layout.glyphs.size(), 4u);
        EXPECT_FLOAT_EQ(layout.glyphs.front().pen.x, c.left) << static_cast<int>(c.align);
        EXPECT_FLOAT_EQ(layout.glyphs.front().pen.y, c.baseline) << static_cast<int>(c.align);
    }
}

TEST(TextLayout, BestFitPicksTheLargestSizeThatFits) {
    MonoMetrics metrics;
    LayoutRequest request;
    request.fontSize = 40;
    request.rectSize = {100, 30};
    request.bestFit = true;
    request.minSize = 4;
    request.wrap = false;
    // 12 glyphs in 100 px: size / 2 * 12 <= 100 gives 16; a line of 1.25 x 16 = 20 fits in 30.
    const TextLayout layout = LayoutText(U("abcdefghijkl"), request, metrics);
    EXPECT_EQ(layout.pixelSize, 16);
    EXPECT_TRUE(layout.fits);
}

TEST(TextLayout, BestFitStopsAtTheMinimumSize) {
    MonoMetrics metrics;
    LayoutRequest request;
    request.fontSize = 40;
    request.rectSize = {10, 10};
    request.bestFit = true;
    request.minSize = 12;
    const TextLayout layout = LayoutText(U("much too long a text"), request, metrics);
    EXPECT_EQ(layout.pixelSize, 12);
    EXPECT_FALSE(layout.fits);
}

TEST(TextLayout, BestFitLeavesFittingTextAtItsSize) {
    MonoMetrics metrics;
    LayoutRequest request;
    request.fontSize = 20;
    request.rectSize = {300, 100};
    request.bestFit = true;
    EXPECT_EQ(LayoutText(U("Yes"), request, metrics).pixelSize, 20);
}

}  // namespace
}  // namespace platform::text
