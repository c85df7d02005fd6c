#pragma once
// Draws UI texts: finds the font (a content path, or the game's own font),
// lays the text out in its rect and appends one quad per glyph, outline ring
// first so the fill sits on top of it.

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "engine/render/render_list.h"
#include "platform/gl/glyph_atlas.h"
#include "platform/gl/text/font.h"
#include "platform/gl/vertex_batch.h"

namespace platform::gl {

struct FontFiles {
    std::filesystem::path contentRoot;
    std::string gameFont = "Fonts/Comfortaa-Bold.ttf";
    std::string fallbackFont = "Fonts/DejaVuSans-Bold.ttf";  // glyphs the game font lacks
    // The same fonts as the system's font packages install them, by content
    // path: read from there when the file is present, so an installed game can
    // leave its own copies out; the content copy is the fallback. Set by the
    // program, never by content.
    std::map<std::string, std::filesystem::path> systemCopies;
};

// `contentPath` under `root`, or none when it would leave the folder.
std::optional<std::filesystem::path> ResolveContentPath(const std::filesystem::path& root,
                                                        const std::string& contentPath);
// The file to read for the font at `contentPath`: its system copy when there
// is one, else the content file; none when the path would leave the folder.
std::optional<std::filesystem::path> FindFontFile(const FontFiles& files, const std::string& contentPath);

// Where a UI text's glyphs go: its layout inside the rect (the rect less the
// outline's reach), and that rect on the screen. What is drawn and what the
// layout tests measure, alike.
struct PlacedUiText {
    text::TextLayout layout;
    glm::vec2 origin{0.0f};  // screen point of the layout's top-left
    glm::vec2 xUnit{1.0f, 0.0f};
    glm::vec2 yUnit{0.0f, 1.0f};
    glm::vec2 rectSize{0.0f};  // what the text was laid out in
    float outline = 0.0f;      // the outline's reach at the size laid out, pixels
};
// None for an empty text or a rect of no size.
std::optional<PlacedUiText> PlaceUiText(const engine::UiText& text, text::IFontMetrics& font);

class TextDrawer {
public:
    explicit TextDrawer(FontFiles files) : _files(std::move(files)) {}

    void Append(const engine::UiText& text, VertexBatch& batch);
    void UploadAtlases();
    // Between frames: an atlas that grew past its page budget starts over.
    void TrimAtlases();
    std::size_t AtlasPages() const;

private:
    struct LoadedFont {
        std::unique_ptr<text::Font> font;
        GlyphAtlas atlas;
    };
    LoadedFont* FontFor(const std::string& contentPath);

    const FontFiles _files;
    std::unordered_map<std::string, std::unique_ptr<LoadedFont>> _fonts;  // null = could not load (said once)
};

}  // namespace platform::gl
