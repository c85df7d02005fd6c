#pragma once
// A game font: a main face and an optional fallback face for the glyphs the
// main one lacks, read with FreeType. Shapes texts with HarfBuzz (kerning and
// the font's other positioning come from its own tables), gives line metrics
// and rasterises glyphs (fill, or the outline ring around it) into coverage
// bitmaps.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/gl/text/text_layout.h"

namespace platform::text {

struct GlyphBitmap {
    int width = 0;
    int height = 0;
    int left = 0;  // pixels from the pen to the bitmap's left edge
    int top = 0;   // pixels from the baseline up to the bitmap's top edge
    std::vector<std::uint8_t> coverage;  // rows top to bottom
};

class Font : public IFontMetrics {
public:
    // Null with `error` set when the main face cannot be read. A fallback that
    // cannot be read is logged and left out.
    static std::unique_ptr<Font> Load(const std::filesystem::path& mainFace, const std::filesystem::path& fallbackFace,
                                      std::string& error);
    ~Font() override;
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Runs of the text that the main face cannot draw are shaped with the
    // fallback. Shaping is unhinted, so each text is shaped once, in font
    // units, and kept (UI texts repeat every frame); a size only scales it.
    std::vector<ShapedGlyph> Shape(std::span<const char32_t> text, int pixelSize) override;
    float LineHeight(int pixelSize) override;
    float Ascender(int pixelSize) override;

    // `glyph` of the face `face` (as ShapedGlyph names them); `outlineWidth` > 0
    // gives the outer ring of that many pixels instead of the fill.
    GlyphBitmap Rasterize(int face, std::uint32_t glyph, int pixelSize, float outlineWidth);

private:
    struct Impl;
    explicit Font(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> _impl;
};

}  // namespace platform::text
