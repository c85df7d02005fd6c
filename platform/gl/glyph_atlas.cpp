/*
 * Rasterises glyph coverage once per face, glyph, size and outline, packs it into square pages on
 * the CPU and copies those to textures. Get looks its key up first; on a miss it rasterises, finds
 * room through Place and marks the page dirty. Upload has to run after the Gets and before the new
 * glyphs are drawn. New glyphs go to the last page alone, and Clear makes page numbers and glyph
 * references handed out earlier invalid.
 */
#include "platform/gl/glyph_atlas.h"

#include <algorithm>
#include <cmath>

namespace platform::gl {

namespace {

// A pixel of air around each glyph keeps linear filtering from bleeding neighbours in.
constexpr int kPadding = 1;

// From the low bit up: ten bits of outline in quarter pixels, fourteen of size, twenty-four of
// glyph index and, from bit 56, eight of face. An outline of 1.5 is stored as 6; widths that round
// to the same quarter share one glyph.
std::uint64_t GlyphKey(int face, std::uint32_t glyph, int size, float outline) {
    const auto outlineQuarter = static_cast<std::uint64_t>(std::clamp(std::lround(outline * 4.0f), 0L, 1023L));
    return (static_cast<std::uint64_t>(face & 0xFF) << 56) | (static_cast<std::uint64_t>(glyph & 0xFFFFFFu) << 24) |
           (static_cast<std::uint64_t>(size & 0x3FFF) << 10) | outlineQuarter;
}

}  // namespace

void GlyphAtlas::AddPage() {
    Page page;
    page.pixels.assign(static_cast<std::size_t>(_pageSize) * static_cast<std::size_t>(_pageSize), 0);
    page.texture = MakeTexture();
    glBindTexture(GL_TEXTURE_2D, page.texture.get());
#ifdef TRAPDOOR_WEB
    // WebGL has no swizzle: the page is luminance 1 and alpha the coverage, which samples the same.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE_ALPHA, _pageSize, _pageSize, 0, GL_LUMINANCE_ALPHA,
                 GL_UNSIGNED_BYTE, nullptr);
#else
    // Storage only: a page starts out dirty, so the next Upload fills it whole.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, _pageSize, _pageSize, 0, GL_RED, GL_UNSIGNED_BYTE, nullptr);
#endif
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
#ifndef TRAPDOOR_WEB
    // Coverage in red reads as white with that alpha, so text shares the image shader.
    const GLint swizzle[] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
    glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
#endif
    _pages.push_back(std::move(page));
}

// Fills the page in rows as tall as their tallest glyph. On a 1024 page with shelfX at 1000, a
// glyph 30 wide opens a new row at shelfY + shelfHeight. The row may have been closed even when
// the answer is false.
bool GlyphAtlas::Place(Page& page, int w, int h, glm::ivec2& at) const {
    if (w > _pageSize || h > _pageSize) return false;
    if (page.shelfX + w > _pageSize) {
        page.shelfY += page.shelfHeight;
        page.shelfX = 0;
        page.shelfHeight = 0;
    }
    if (page.shelfY + h > _pageSize) return false;
    at = {page.shelfX, page.shelfY};
    page.shelfX += w;
    page.shelfHeight = std::max(page.shelfHeight, h);
    return true;
}

const AtlasGlyph& GlyphAtlas::Get(text::Font& font, int face, std::uint32_t glyphIndex, int pixelSize,
                                  float outlineWidth) {
    const std::uint64_t key = GlyphKey(face, glyphIndex, pixelSize, outlineWidth);
    if (auto found = _glyphs.find(key); found != _glyphs.end()) return found->second;

    AtlasGlyph glyph;
    const text::GlyphBitmap bitmap = font.Rasterize(face, glyphIndex, pixelSize, outlineWidth);
    if (bitmap.width > 0 && bitmap.height > 0) {
        const int w = bitmap.width + 2 * kPadding, h = bitmap.height + 2 * kPadding;
        if (_pages.empty()) AddPage();
        glm::ivec2 at{0};
        if (!Place(_pages.back(), w, h, at)) {
            AddPage();
            // Too big even for an empty page: remembered with page -1, so it is not rasterised
            // again.
            if (!Place(_pages.back(), w, h, at)) return _glyphs.emplace(key, glyph).first->second;
        }
        Page& page = _pages.back();
        for (int y = 0; y < bitmap.height; ++y) {
            std::copy_n(bitmap.coverage.begin() + static_cast<std::ptrdiff_t>(y * bitmap.width), bitmap.width,
                        page.pixels.begin() +
                            static_cast<std::ptrdiff_t>((at.y + kPadding + y) * _pageSize + at.x + kPadding));
        }
        page.dirty = true;
        glyph.page = static_cast<int>(_pages.size()) - 1;
        glyph.rect = {at.x + kPadding, at.y + kPadding, bitmap.width, bitmap.height};
        glyph.left = bitmap.left;
        glyph.top = bitmap.top;
    }
    // Later insertions do not move an unordered_map's elements, so the reference holds until
    // Clear.
    return _glyphs.emplace(key, glyph).first->second;
}

void GlyphAtlas::Upload() {
    // Rows of one byte per pixel need not end on a multiple of four, which GL's default alignment
    // expects.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (Page& page : _pages) {
        if (!page.dirty) continue;
        glBindTexture(GL_TEXTURE_2D, page.texture.get());
#ifdef TRAPDOOR_WEB
        std::vector<std::uint8_t> whiteWithCoverage(page.pixels.size() * 2, 255);
        for (std::size_t i = 0; i < page.pixels.size(); ++i) whiteWithCoverage[2 * i + 1] = page.pixels[i];
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, _pageSize, _pageSize, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE,
                        whiteWithCoverage.data());
#else
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, _pageSize, _pageSize, GL_RED, GL_UNSIGNED_BYTE, page.pixels.data());
#endif
        page.dirty = false;
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

void GlyphAtlas::Clear() {
    _pages.clear();
    _glyphs.clear();
}

}  // namespace platform::gl
