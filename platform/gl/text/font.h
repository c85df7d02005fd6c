#pragma once
// A game font: a main face and an optional fallback face for the glyphs the
// main one lacks, read with FreeType. Gives layout metrics and rasterises
// glyphs (fill, or the outline ring around it) into coverage bitmaps.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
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

    float Advance(char32_t codepoint, int pixelSize) override;
    float Kerning(char32_t left, char32_t right, int pixelSize) override;
    float LineHeight(int pixelSize) override;
    float Ascender(int pixelSize) override;

    // `outlineWidth` > 0 gives the outer ring of that many pixels instead of the fill.
    GlyphBitmap Rasterize(char32_t codepoint, int pixelSize, float outlineWidth);
    bool HasGlyph(char32_t codepoint) const;

private:
    struct Impl;
    explicit Font(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> _impl;
};

}  // namespace platform::text
