/*
 * Turns UI texts into textured quads. Append gets the font from the cache FontFor fills on first
 * use, has PlaceUiText lay the text out in its rect, then asks that font's atlas for each glyph
 * and adds six vertices to the batch. The quads hold page textures and coordinates taken from the
 * atlas, so trimming has to wait until a frame's quads are done with.
 */
#include "platform/gl/text_drawer.h"

#include <algorithm>
#include <cmath>
#include <system_error>

#include "engine/util/utf8.h"
#include "platform/gl/text/text_layout.h"
#include "platform/platform_log.h"

namespace platform::gl {

namespace {

constexpr std::size_t kMaxAtlasPages = 8;

}  // namespace

std::optional<std::filesystem::path> ResolveContentPath(const std::filesystem::path& root,
                                                        const std::string& contentPath) {
    const std::filesystem::path relative = std::filesystem::path(contentPath).lexically_normal();
    if (relative.empty() || relative.is_absolute() || relative.has_root_name() || relative.has_root_directory()) {
        return std::nullopt;
    }
    const auto first = relative.begin();
    // Normalising has already folded inner "..", so a path that climbs out can only show it at the
    // front: "Fonts/../../x" becomes "../x" and gives none.
    if (first != relative.end() && *first == "..") return std::nullopt;
    return root / relative;
}

std::optional<std::filesystem::path> FindFontFile(const FontFiles& files, const std::string& contentPath) {
    if (const auto system = files.systemCopies.find(contentPath); system != files.systemCopies.end()) {
        std::error_code error;
        // The overload with an error code does not throw; a failed check counts as no system copy
        // and the content path is used.
        if (std::filesystem::is_regular_file(system->second, error)) return system->second;
    }
    return ResolveContentPath(files.contentRoot, contentPath);
}

// An empty path is looked up under the game font's own name, so both spellings share one entry and
// one atlas. A failure is stored as null, which stops the load and its log line from repeating for
// every text. The returned pointer stays good as the map grows, because the map holds the fonts by
// unique_ptr.
TextDrawer::LoadedFont* TextDrawer::FontFor(const std::string& contentPath) {
    const std::string& key = contentPath.empty() ? _files.gameFont : contentPath;
    if (auto found = _fonts.find(key); found != _fonts.end()) return found->second.get();

    std::unique_ptr<LoadedFont> loaded;
    const auto path = FindFontFile(_files, key);
    if (!path) {
        LogError("font path leaves the content folder: " + key + "; its texts are not drawn");
    } else {
        const auto fallback = FindFontFile(_files, _files.fallbackFont);
        std::string error;
        // When the requested font is itself the fallback, an empty path goes in its place, since a
        // second copy of the same face would add no glyphs.
        auto font = text::Font::Load(*path, fallback && *path != *fallback ? *fallback : std::filesystem::path(),
                                     error);
        if (font) {
            loaded = std::make_unique<LoadedFont>();
            loaded->font = std::move(font);
        } else {
            LogError(error + "; texts in this font are not drawn");
        }
    }
    return _fonts.emplace(key, std::move(loaded)).first->second.get();
}

std::optional<PlacedUiText> PlaceUiText(const engine::UiText& text, text::IFontMetrics& font) {
    if (text.utf8.empty()) return std::nullopt;
    const glm::vec2 xAxis = text.corners[1] - text.corners[0];
    const glm::vec2 yAxis = text.corners[3] - text.corners[0];
    const glm::vec2 fullSize{glm::length(xAxis), glm::length(yAxis)};
    // Both lengths are divisors just below, so a collapsed rect has to leave here.
    if (fullSize.x <= 0.0f || fullSize.y <= 0.0f) return std::nullopt;
    PlacedUiText placed;
    placed.xUnit = xAxis / fullSize.x;
    placed.yUnit = yAxis / fullSize.y;
    // The outline ring is part of the letters: it has to fit inside the rect too.
    const float inset = std::clamp(text.outlineWidth, 0.0f, std::min(fullSize.x, fullSize.y) * 0.25f);
    // The inset is at most a quarter of the shorter side, so at least half of that side is left
    // for the text. A 100 by 20 rect with outline 8 gets inset 5 and lays out in 90 by 10.
    placed.origin = text.corners[0] + (placed.xUnit + placed.yUnit) * inset;
    placed.rectSize = fullSize - glm::vec2(2.0f * inset);

    text::LayoutRequest request;
    request.fontSize = text.fontSize;
    request.rectSize = placed.rectSize;
    request.align = text.align;
    request.wrap = text.wrap;
    request.bestFit = text.bestFit;
    request.minSize = text.minSize;
    placed.layout = text::LayoutText(engine::utf8::Decode(text.utf8), request, font);
    // The outline keeps its width as best fit shrinks the letters.
    placed.outline = text.outlineWidth > 0.0f ? text.outlineWidth * static_cast<float>(placed.layout.pixelSize) /
                                                    std::max(1.0f, text.fontSize)
                                              : 0.0f;
    return placed;
}

void TextDrawer::Append(const engine::UiText& text, VertexBatch& batch) {
    if (text.utf8.empty()) return;
    LoadedFont* loaded = FontFor(text.font);
    if (loaded == nullptr) return;
    const std::optional<PlacedUiText> where = PlaceUiText(text, *loaded->font);
    if (!where) return;
    const text::TextLayout& layout = where->layout;
    const glm::vec2 origin = where->origin, xUnit = where->xUnit, yUnit = where->yUnit;
    // Scaled with the laid-out size: an outline of 4 at font size 40 becomes 2 when best fit
    // settles on 20.
    const float outline = where->outline;
    const glm::vec2 pageSize = loaded->atlas.PageSize();
    auto emit = [&](float outlineWidth, const glm::vec4& color) {
        for (const text::PlacedGlyph& placed : layout.glyphs) {
            const AtlasGlyph& glyph =
                loaded->atlas.Get(*loaded->font, placed.face, placed.glyph, layout.pixelSize, outlineWidth);
            // A negative page has no texture to draw from, so the glyph adds no quad.
            if (glyph.page < 0) continue;
            const std::size_t first = batch.vertices().size();
            const float x0 = placed.pen.x + static_cast<float>(glyph.left);
            // `top` counts up from the baseline while layout y runs down, hence the minus: pen 30
            // and top 12 put the edge at 18.
            const float y0 = placed.pen.y - static_cast<float>(glyph.top);
            const float x1 = x0 + static_cast<float>(glyph.rect.z), y1 = y0 + static_cast<float>(glyph.rect.w);
            const auto at = [&](float x, float y) { return glm::vec3(origin + xUnit * x + yUnit * y, 0.0f); };
            const glm::vec2 uv0 = glm::vec2(glyph.rect.x, glyph.rect.y) / pageSize;
            const glm::vec2 uv1 = glm::vec2(glyph.rect.x + glyph.rect.z, glyph.rect.y + glyph.rect.w) / pageSize;
            const Vertex a{at(x0, y0), {uv0.x, uv0.y}, color}, b{at(x1, y0), {uv1.x, uv0.y}, color};
            const Vertex c{at(x1, y1), {uv1.x, uv1.y}, color}, d{at(x0, y1), {uv0.x, uv1.y}, color};
            batch.vertices().insert(batch.vertices().end(), {a, b, c, a, c, d});
            batch.CloseRun(loaded->atlas.PageTexture(glyph.page), first);
        }
    };
    // The whole text's rings go in before its first fill; done letter by letter, a ring could
    // cover the fill of the letter before it.
    if (outline > 0.0f) emit(outline, text.outlineColor);
    emit(0.0f, text.color);
}

void TextDrawer::UploadAtlases() {
    for (auto& [path, loaded] : _fonts) {
        if (loaded) loaded->atlas.Upload();
    }
}

void TextDrawer::TrimAtlases() {
    for (auto& [path, loaded] : _fonts) {
        // The whole atlas is cleared, not single pages: 8 pages stay, a ninth empties it. Later
        // calls to Append ask for their glyphs again.
        if (loaded && loaded->atlas.PageCount() > kMaxAtlasPages) loaded->atlas.Clear();
    }
}

std::size_t TextDrawer::AtlasPages() const {
    std::size_t pages = 0;
    for (const auto& [path, loaded] : _fonts) {
        if (loaded) pages += loaded->atlas.PageCount();
    }
    return pages;
}

}  // namespace platform::gl
