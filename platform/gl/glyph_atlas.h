#pragma once
// Rasterised glyphs of one font packed into single-channel pages. A page
// that fills up is followed by a new one; the renderer clears the whole atlas
// between frames when it holds too many pages.

#include "platform/gl/gl_api.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "platform/gl/gl_objects.h"
#include "platform/gl/text/font.h"

namespace platform::gl {

struct AtlasGlyph {
    int page = -1;  // -1: nothing to draw (a space, or a glyph the font lacks)
    glm::ivec4 rect{0};  // x, y, w, h in page pixels
    int left = 0;
    int top = 0;
};

class GlyphAtlas {
public:
    explicit GlyphAtlas(int pageSize = 1024) : _pageSize(pageSize) {}

    // Glyph `glyphIndex` of the font's face `face`, as the shaper names it.
    const AtlasGlyph& Get(text::Font& font, int face, std::uint32_t glyphIndex, int pixelSize, float outlineWidth);
    GLuint PageTexture(int page) const { return _pages[static_cast<std::size_t>(page)].texture.get(); }
    glm::vec2 PageSize() const { return glm::vec2(static_cast<float>(_pageSize)); }
    std::size_t PageCount() const { return _pages.size(); }
    // Sends the pages that gained glyphs to the GPU.
    void Upload();
    void Clear();

private:
    struct Page {
        std::vector<std::uint8_t> pixels;
        TextureHandle texture;
        int shelfX = 0, shelfY = 0, shelfHeight = 0;
        bool dirty = true;
    };
    bool Place(Page& page, int w, int h, glm::ivec2& at) const;
    void AddPage();

    const int _pageSize;
    std::vector<Page> _pages;
    std::unordered_map<std::uint64_t, AtlasGlyph> _glyphs;
};

}  // namespace platform::gl
