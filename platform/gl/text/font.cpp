#include "platform/gl/text/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H

#include <cmath>

#include "platform/gl/text/utf8.h"
#include "platform/platform_log.h"

namespace platform::text {

namespace {

float FromFixed(FT_Pos value) { return static_cast<float>(value) / 64.0f; }

struct FaceDeleter {
    void operator()(FT_Face face) const { FT_Done_Face(face); }
};
using FacePtr = std::unique_ptr<std::remove_pointer_t<FT_Face>, FaceDeleter>;

struct LibraryDeleter {
    void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};
using LibraryPtr = std::unique_ptr<std::remove_pointer_t<FT_Library>, LibraryDeleter>;

struct GlyphDeleter {
    void operator()(FT_Glyph glyph) const { FT_Done_Glyph(glyph); }
};
using GlyphPtr = std::unique_ptr<std::remove_pointer_t<FT_Glyph>, GlyphDeleter>;

struct StrokerDeleter {
    void operator()(FT_Stroker stroker) const { FT_Stroker_Done(stroker); }
};
using StrokerPtr = std::unique_ptr<std::remove_pointer_t<FT_Stroker>, StrokerDeleter>;

std::uint64_t AdvanceKey(char32_t cp, int size) {
    return (static_cast<std::uint64_t>(cp) << 16) | static_cast<std::uint64_t>(size & 0xFFFF);
}

GlyphBitmap CopyBitmap(const FT_Bitmap& bitmap, int left, int top) {
    GlyphBitmap out;
    out.width = static_cast<int>(bitmap.width);
    out.height = static_cast<int>(bitmap.rows);
    out.left = left;
    out.top = top;
    out.coverage.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height));
    for (int y = 0; y < out.height; ++y) {
        const unsigned char* row = bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
        for (int x = 0; x < out.width; ++x) {
            out.coverage[static_cast<std::size_t>(y * out.width + x)] = row[x];
        }
    }
    return out;
}

}  // namespace

struct Font::Impl {
    LibraryPtr library;
    std::vector<FacePtr> faces;  // main first, then the fallback
    std::vector<int> currentSize;
    std::unordered_map<std::uint64_t, float> advances;

    FT_Face FaceFor(char32_t cp) const {
        for (const FacePtr& face : faces) {
            if (FT_Get_Char_Index(face.get(), cp) != 0) return face.get();
        }
        return faces.front().get();
    }

    void SetSize(FT_Face face, int size) {
        for (std::size_t i = 0; i < faces.size(); ++i) {
            if (faces[i].get() != face) continue;
            if (currentSize[i] != size) {
                FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size));
                currentSize[i] = size;
            }
        }
    }
};

Font::Font(std::unique_ptr<Impl> impl) : _impl(std::move(impl)) {}
Font::~Font() = default;

std::unique_ptr<Font> Font::Load(const std::filesystem::path& mainFace, const std::filesystem::path& fallbackFace,
                                 std::string& error) {
    FT_Library raw = nullptr;
    if (FT_Init_FreeType(&raw) != 0) {
        error = "FreeType could not start";
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->library.reset(raw);
    auto open = [&](const std::filesystem::path& path, std::string& why) -> bool {
        FT_Face face = nullptr;
        const FT_Error result = FT_New_Face(impl->library.get(), path.string().c_str(), 0, &face);
        if (result != 0) {
            why = std::filesystem::exists(path) ? "not a readable font file: " + path.string()
                                                : "font file not found: " + path.string();
            return false;
        }
        if (!FT_IS_SCALABLE(face)) {
            FT_Done_Face(face);
            why = "not a scalable font: " + path.string();
            return false;
        }
        impl->faces.emplace_back(face);
        impl->currentSize.push_back(0);
        return true;
    };
    if (!open(mainFace, error)) return nullptr;
    std::string fallbackError;
    if (!fallbackFace.empty() && !open(fallbackFace, fallbackError)) {
        LogWarning("fallback font left out: " + fallbackError);
    }
    return std::unique_ptr<Font>(new Font(std::move(impl)));
}

bool Font::HasGlyph(char32_t codepoint) const {
    for (const FacePtr& face : _impl->faces) {
        if (FT_Get_Char_Index(face.get(), codepoint) != 0) return true;
    }
    return false;
}

float Font::Advance(char32_t codepoint, int pixelSize) {
    const std::uint64_t key = AdvanceKey(codepoint, pixelSize);
    if (auto found = _impl->advances.find(key); found != _impl->advances.end()) return found->second;
    FT_Face face = _impl->FaceFor(codepoint);
    _impl->SetSize(face, pixelSize);
    float advance = 0.0f;
    if (FT_Load_Char(face, codepoint, FT_LOAD_DEFAULT) == 0) advance = FromFixed(face->glyph->advance.x);
    _impl->advances.emplace(key, advance);
    return advance;
}

float Font::Kerning(char32_t left, char32_t right, int pixelSize) {
    FT_Face face = _impl->FaceFor(left);
    if (!FT_HAS_KERNING(face) || face != _impl->FaceFor(right)) return 0.0f;
    _impl->SetSize(face, pixelSize);
    FT_Vector delta{};
    FT_Get_Kerning(face, FT_Get_Char_Index(face, left), FT_Get_Char_Index(face, right), FT_KERNING_DEFAULT, &delta);
    return FromFixed(delta.x);
}

float Font::LineHeight(int pixelSize) {
    FT_Face face = _impl->faces.front().get();
    _impl->SetSize(face, pixelSize);
    return FromFixed(face->size->metrics.height);
}

float Font::Ascender(int pixelSize) {
    FT_Face face = _impl->faces.front().get();
    _impl->SetSize(face, pixelSize);
    return FromFixed(face->size->metrics.ascender);
}

GlyphBitmap Font::Rasterize(char32_t codepoint, int pixelSize, float outlineWidth) {
    FT_Face face = _impl->FaceFor(codepoint);
    _impl->SetSize(face, pixelSize);
    if (FT_Load_Char(face, codepoint, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0) return {};
    FT_Glyph rawGlyph = nullptr;
    if (FT_Get_Glyph(face->glyph, &rawGlyph) != 0) return {};
    GlyphPtr glyph(rawGlyph);
    if (outlineWidth > 0.0f && glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
        FT_Stroker rawStroker = nullptr;
        if (FT_Stroker_New(_impl->library.get(), &rawStroker) != 0) return {};
        StrokerPtr stroker(rawStroker);
        FT_Stroker_Set(stroker.get(), static_cast<FT_Fixed>(std::lround(outlineWidth * 64.0f)),
                       FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND, 0);
        FT_Glyph stroked = glyph.release();
        if (FT_Glyph_StrokeBorder(&stroked, stroker.get(), false, true) != 0) {
            FT_Done_Glyph(stroked);
            return {};
        }
        glyph.reset(stroked);
    }
    FT_Glyph bitmapGlyph = glyph.release();
    if (FT_Glyph_To_Bitmap(&bitmapGlyph, FT_RENDER_MODE_NORMAL, nullptr, true) != 0) {
        FT_Done_Glyph(bitmapGlyph);
        return {};
    }
    glyph.reset(bitmapGlyph);
    const auto* bitmap = reinterpret_cast<FT_BitmapGlyph>(glyph.get());
    return CopyBitmap(bitmap->bitmap, bitmap->left, bitmap->top);
}

}  // namespace platform::text
