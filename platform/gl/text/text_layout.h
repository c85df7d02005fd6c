#pragma once
// Places the glyphs of a UI text inside its rect: hard line breaks, word wrap,
// the nine alignments and best fit. Each paragraph is shaped once by the font
// (kerning and the font's other positioning included) and broken into lines
// only between words (at spaces, and after the dash of a compound word), so
// layout is arithmetic over the shaped advances and is tested without a GPU.
// A word never parts: one too long for its line overflows it, and best fit
// shrinks the text until the word fits.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/render_list.h"

namespace platform::text {

// One glyph of a shaped text.
struct ShapedGlyph {
    std::uint32_t glyph = 0;  // glyph index in its face
    int face = 0;             // the font's face that draws it: 0 the main one, then the fallback
    std::size_t cluster = 0;  // index of the first code point of the text it draws
    float advance = 0.0f;     // how far the pen moves after it, pixels
    glm::vec2 offset{0.0f};   // where it sits from the pen, pixels, y down
};

// What layout needs to know about a font at an integer pixel size.
class IFontMetrics {
public:
    virtual ~IFontMetrics() = default;
    // The glyphs of `text`, left to right; clusters never decrease.
    virtual std::vector<ShapedGlyph> Shape(std::span<const char32_t> text, int pixelSize) = 0;
    virtual float LineHeight(int pixelSize) = 0;
    virtual float Ascender(int pixelSize) = 0;
};

struct LayoutRequest {
    float fontSize = 32.0f;
    glm::vec2 rectSize{0.0f};
    engine::TextAlign align = engine::TextAlign::MiddleCenter;
    bool wrap = true;
    bool bestFit = false;
    float minSize = 10.0f;
};

struct PlacedGlyph {
    std::uint32_t glyph = 0;
    int face = 0;
    char32_t codepoint = 0;  // the first code point the glyph draws
    glm::vec2 pen{0.0f};     // glyph origin on the baseline, whole rect-local pixels, y down from the rect's top
    int line = 0;
};

struct TextLayout {
    int pixelSize = 0;
    std::vector<PlacedGlyph> glyphs;  // spaces left out
    std::vector<float> lineWidths;
    float blockHeight = 0.0f;
    bool fits = false;  // every line inside the rect's width and the block inside its height
    // Index in the text of the first code point of each line.
    std::vector<std::size_t> lineStarts;
};

TextLayout LayoutText(const std::vector<char32_t>& text, const LayoutRequest& request, IFontMetrics& metrics);

}  // namespace platform::text
