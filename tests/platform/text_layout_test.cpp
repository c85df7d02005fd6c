#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <numeric>

#include "engine/util/utf8.h"
#include "platform/gl/text/font.h"
#include "platform/gl/text/text_layout.h"

namespace platform::text {
namespace {

// One glyph per character, every glyph 10 px wide at size 20, scaled with the
// size; lines 1.25 x size.
class MonoMetrics : public IFontMetrics {
public:
    std::vector<ShapedGlyph> Shape(std::span<const char32_t> text, int size) override {
        std::vector<ShapedGlyph> glyphs;
        for (std::size_t i = 0; i < text.size(); ++i) {
            glyphs.push_back({static_cast<std::uint32_t>(text[i]), 0, i, static_cast<float>(size) / 2.0f, {0, 0}});
        }
        return glyphs;
    }
    float LineHeight(int size) override { return static_cast<float>(size) * 1.25f; }
    float Ascender(int size) override { return static_cast<float>(size); }
};

std::vector<char32_t> U(const char* s) { return engine::utf8::Decode(s); }

std::vector<int> GlyphsPerLine(const TextLayout& layout) {
    std::vector<int> counts(layout.lineWidths.size(), 0);
    for (const PlacedGlyph& g : layout.glyphs) ++counts[static_cast<std::size_t>(g.line)];
    return counts;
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

struct WrapCase {
    const char* text;
    float width;                    // of the rect; glyphs are 10 px
    std::vector<int> glyphsPerLine; // spaces left out
    bool fits;
};

TEST(TextLayout, WrapsOnlyBetweenWords) {
    const std::vector<WrapCase> cases = {
        // A word longer than the line keeps its letters together and overflows.
        {"abcdefghijkl", 50, {12}, false},
        {"ab abcdefghijkl cd", 50, {2, 12, 2}, false},
        // Cyrillic is cut at its spaces like any other script.
        {"\u041f\u043e\u0434\u043c\u0438\u0433\u0438\u0432\u0430\u0435\u0442?", 80, {12}, false},
        {"\u0415\u0441\u0442\u044c \u0448\u043b\u044f\u043f\u0430?", 80, {4, 6}, true},
        // A compound word may wrap after its dash, and nowhere else.
        {"Semi-final", 60, {5, 5}, true},
        {"Semi-final", 100, {10}, true},
        // A no-break space holds its two words on one line.
        {"100\u00a0coins", 60, {9}, false},
        // Several spaces, tabs and a dash alone between spaces.
        {"ab  cd\tef - gh", 50, {2, 4, 3}, true},
    };
    MonoMetrics metrics;
    for (const WrapCase& c : cases) {
        LayoutRequest request;
        request.fontSize = 20;
        request.rectSize = {c.width, 200};
        request.align = engine::TextAlign::UpperLeft;
        const TextLayout layout = LayoutText(U(c.text), request, metrics);
        EXPECT_EQ(GlyphsPerLine(layout), c.glyphsPerLine) << c.text;
        EXPECT_EQ(layout.fits, c.fits) << c.text;
        // Each line after the first starts right after a space or a dash.
        const std::vector<char32_t> text = U(c.text);
        ASSERT_EQ(layout.lineStarts.size(), layout.lineWidths.size()) << c.text;
        for (std::size_t l = 1; l < layout.lineStarts.size(); ++l) {
            ASSERT_GT(layout.lineStarts[l], 0u);
            const char32_t before = text[layout.lineStarts[l] - 1];
            EXPECT_TRUE(before == U' ' || before == U'\t' || before == U'-') << c.text << " line " << l;
        }
    }
}

TEST(TextLayout, BestFitShrinksALongWordUntilItFitsWhole) {
    MonoMetrics metrics;
    LayoutRequest request;
    request.fontSize = 40;
    request.rectSize = {100, 120};
    request.bestFit = true;
    request.minSize = 4;
    // Two lines of 20 px glyphs would fit the height, but the word may not be
    // cut: 12 glyphs of size / 2 in 100 px give size 16.
    const TextLayout layout = LayoutText(U("abcdefghijkl"), request, metrics);
    EXPECT_EQ(layout.pixelSize, 16);
    EXPECT_EQ(layout.lineWidths.size(), 1u);
    EXPECT_TRUE(layout.fits);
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

// A ligature-like glyph for "fi" and a pair kerned by -4 px: what a real shaper gives.
class PairMetrics : public MonoMetrics {
public:
    std::vector<ShapedGlyph> Shape(std::span<const char32_t> text, int size) override {
        std::vector<ShapedGlyph> glyphs = MonoMetrics::Shape(text, size);
        for (std::size_t i = 0; i + 1 < glyphs.size(); ++i) {
            if (text[i] == U'A' && text[i + 1] == U'V') glyphs[i].advance -= 4.0f;
            if (text[i] == U'f' && text[i + 1] == U'i') {
                glyphs[i].glyph = 0xFB01;
                glyphs.erase(glyphs.begin() + static_cast<std::ptrdiff_t>(i) + 1);
            }
        }
        return glyphs;
    }
};

TEST(TextLayout, UsesTheShapedAdvancesAndKeepsClustersWhole) {
    PairMetrics metrics;
    LayoutRequest request;
    request.fontSize = 20;
    request.rectSize = {45, 200};  // four and a half glyphs a line
    request.align = engine::TextAlign::UpperLeft;
    const TextLayout kerned = LayoutText(U("AVA"), request, metrics);
    ASSERT_EQ(kerned.glyphs.size(), 3u);
    EXPECT_FLOAT_EQ(kerned.glyphs[1].pen.x, 6.0f);
    EXPECT_FLOAT_EQ(kerned.lineWidths[0], 26.0f);
    // "xfix" is three clusters of 10, 10 and 10 px: the ligature never splits.
    const TextLayout ligature = LayoutText(U("xfix xfix"), request, metrics);
    ASSERT_EQ(ligature.glyphs.size(), 6u);
    EXPECT_EQ(GlyphsPerLine(ligature), (std::vector<int>{3, 3}));
    EXPECT_EQ(ligature.glyphs[1].glyph, 0xFB01u);
    EXPECT_EQ(ligature.glyphs[1].codepoint, U'f');
}

class GameFontTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::filesystem::path fonts = std::filesystem::path(TRAPDOOR_SOURCE_DIR) / "content" / "Fonts";
        std::string error;
        font = Font::Load(fonts / "Comfortaa-Bold.ttf", fonts / "DejaVuSans-Bold.ttf", error);
        ASSERT_TRUE(font) << error;
    }

    float Width(const char* text, int size) {
        const std::vector<char32_t> codepoints = U(text);
        const std::vector<ShapedGlyph> glyphs = font->Shape(codepoints, size);
        return std::accumulate(glyphs.begin(), glyphs.end(), 0.0f,
                               [](float sum, const ShapedGlyph& g) { return sum + g.advance; });
    }

    std::unique_ptr<Font> font;
};

// The game font kerns only through its positioning table: each pair shapes
// narrower than its two letters shaped alone.
TEST_F(GameFontTest, PairsAreKernedTighterThanTheirLetters) {
    for (const char* pair : {"AV", "VA", "AT", "TA", "Yo", "Wo", "To"}) {
        const char left[] = {pair[0], 0}, right[] = {pair[1], 0};
        EXPECT_LT(Width(pair, 64), Width(left, 64) + Width(right, 64) - 1.0f) << pair;
    }
    // No kerning where the font has none.
    EXPECT_FLOAT_EQ(Width("oo", 64), 2.0f * Width("o", 64));
}

TEST_F(GameFontTest, LettersTheGameFontLacksComeFromTheFallbackInOneRun) {
    // The game font has no check mark and no star; the fallback has both.
    const std::vector<char32_t> text = U("a\u2713 \u2605b");
    const std::vector<ShapedGlyph> glyphs = font->Shape(text, 32);
    ASSERT_EQ(glyphs.size(), 5u);
    const std::vector<int> faces{glyphs[0].face, glyphs[1].face, glyphs[2].face, glyphs[3].face, glyphs[4].face};
    EXPECT_EQ(faces, (std::vector<int>{0, 1, 1, 1, 0}));
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        EXPECT_EQ(glyphs[i].cluster, i);
        EXPECT_NE(glyphs[i].glyph, 0u) << "no .notdef for character " << i;
        EXPECT_GT(glyphs[i].advance, 0.0f);
    }
}

TEST_F(GameFontTest, ShapesTheSameTextAlikeAtEachSize) {
    const std::vector<char32_t> text = U("Привет, Straße!");
    const std::vector<ShapedGlyph> first = font->Shape(text, 40);
    const std::vector<ShapedGlyph> other = font->Shape(text, 20);
    const std::vector<ShapedGlyph> again = font->Shape(text, 40);
    ASSERT_EQ(first.size(), again.size());
    ASSERT_EQ(first.size(), other.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i].glyph, again[i].glyph);
        EXPECT_FLOAT_EQ(first[i].advance, again[i].advance);
        EXPECT_LT(other[i].advance, first[i].advance + 0.01f);
        EXPECT_EQ(first[i].face, 0) << "the game font draws Cyrillic and German itself";
    }
}

}  // namespace
}  // namespace platform::text
