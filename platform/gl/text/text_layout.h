#pragma once
// Places the glyphs of a UI text inside its rect: hard line breaks, word wrap,
// the nine alignments and best fit. Pure arithmetic over a font's metrics, so
// it is tested without a GPU.

#include <vector>

#include <glm/glm.hpp>

#include "engine/render/render_list.h"

namespace platform::text {

// What layout needs to know about a font at an integer pixel size.
class IFontMetrics {
public:
    virtual ~IFontMetrics() = default;
    virtual float Advance(char32_t codepoint, int pixelSize) = 0;
    virtual float Kerning(char32_t left, char32_t right, int pixelSize) = 0;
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
    char32_t codepoint = 0;
    glm::vec2 pen{0.0f};  // baseline origin, rect-local pixels, y down from the rect's top
    int line = 0;
};

struct TextLayout {
    int pixelSize = 0;
    std::vector<PlacedGlyph> glyphs;  // spaces left out
    std::vector<float> lineWidths;
    float blockHeight = 0.0f;
    bool fits = false;  // every line inside the rect's width and the block inside its height
};

TextLayout LayoutText(const std::vector<char32_t>& text, const LayoutRequest& request, IFontMetrics& metrics);

}  // namespace platform::text
