/*
 * Shapes text with HarfBuzz and rasterises single glyphs with FreeType, from a main face and an
 * optional fallback. Shape splits text into runs by face, stores the result in font units and
 * scales a copy to the pixel size; the face and glyph index in it are what Rasterize takes. The
 * faces' current size, the shaping buffer and the stored texts are shared by the calls and changed
 * without a lock, so one Font must not be used from two threads at once.
 */
#include "platform/gl/text/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H

#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>

#include "platform/platform_log.h"

namespace platform::text {

namespace {

// FreeType measures in 64ths of a pixel: 96 is 1.5 pixels.
float FromFixed(FT_Pos value) { return static_cast<float>(value) / 64.0f; }

// This deleter and those below let unique_ptr release the libraries' objects on every early
// return; for a null pointer they are not called.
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

struct HbFaceDeleter {
    void operator()(hb_face_t* face) const { hb_face_destroy(face); }
};
using HbFacePtr = std::unique_ptr<hb_face_t, HbFaceDeleter>;

struct HbFontDeleter {
    void operator()(hb_font_t* font) const { hb_font_destroy(font); }
};
using HbFontPtr = std::unique_ptr<hb_font_t, HbFontDeleter>;

struct HbBufferDeleter {
    void operator()(hb_buffer_t* buffer) const { hb_buffer_destroy(buffer); }
};
using HbBufferPtr = std::unique_ptr<hb_buffer_t, HbBufferDeleter>;

// Shaped texts kept before the store starts over: a screen's worth many times over.
constexpr std::size_t kMaxShapedTexts = 4096;

// Expects one byte of coverage per pixel, as FT_RENDER_MODE_NORMAL gives. Source rows lie pitch
// bytes apart, which can be more than the width; the copy has no gaps between rows.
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
    struct Face {
        FacePtr ft;    // rasterises, at the size last set
        int size = 0;
        HbFacePtr hbFace;  // the same font file's tables, for shaping
        // Shapes in font units from the font's own metrics: unhinted, so a
        // text is shaped once and scaled to every size best fit tries.
        HbFontPtr hbFont;
        float unitsPerEm = 1000.0f;
    };
    // Declared before the faces so that it is destroyed after them: closing FreeType frees its
    // faces too, and releasing them later would free them twice.
    LibraryPtr library;
    std::vector<Face> faces;  // main first, then the fallback
    HbBufferPtr buffer{hb_buffer_create()};
    // Texts shaped in font units, by text.
    std::unordered_map<std::u32string, std::vector<ShapedGlyph>> shaped;

    // Glyph index 0 is the font's mark for a missing character.
    bool Covers(int face, char32_t cp) const {
        return FT_Get_Char_Index(faces[static_cast<std::size_t>(face)].ft.get(), cp) != 0;
    }

    // The first face that has `cp`; the main one when none has.
    int FaceFor(char32_t cp) const {
        for (std::size_t i = 0; i < faces.size(); ++i) {
            if (Covers(static_cast<int>(i), cp)) return static_cast<int>(i);
        }
        return 0;
    }

    // The main face draws all it has. A space between two fallback letters
    // stays in their run, so a word gap keeps the fallback's own spacing.
    int RunFaceFor(char32_t cp, int current) const {
        // 0x00A0 is the no-break space. When the current face has no such space, the usual search
        // below decides.
        if ((cp == U' ' || cp == 0x00A0) && Covers(current, cp)) return current;
        return FaceFor(cp);
    }

    // FreeType keeps one size per face, so whatever depends on size has to come through here
    // first. The width of 0 means the same as the height. The face returned still belongs to Impl.
    FT_Face SetSize(int index, int size) {
        Face& face = faces[static_cast<std::size_t>(index)];
        if (face.size != size) {
            FT_Set_Pixel_Sizes(face.ft.get(), 0, static_cast<FT_UInt>(size));
            face.size = size;
        }
        return face.ft.get();
    }


    // Shapes text[start, end) with `face`, the whole text as context, onto
    // `out`, in the face's units.
    void ShapeRun(const std::vector<std::uint32_t>& text, std::size_t start, std::size_t end, int face,
                  std::vector<ShapedGlyph>& out) {
        hb_buffer_t* run = buffer.get();
        // Clearing also forgets the last run's direction, script and language, so they are set
        // again for each run.
        hb_buffer_clear_contents(run);
        // Clusters are indices into the whole text, not the run: a run that starts at 2 reports
        // clusters from 2 up.
        hb_buffer_add_utf32(run, text.data(), static_cast<int>(text.size()), static_cast<unsigned>(start),
                            static_cast<int>(end - start));
        // The game's languages all run left to right; script and language come from the text.
        hb_buffer_set_direction(run, HB_DIRECTION_LTR);
        // Fills in only what is still unset, so the direction has to be set before it.
        hb_buffer_guess_segment_properties(run);
        hb_shape(faces[static_cast<std::size_t>(face)].hbFont.get(), run, nullptr, 0);
        unsigned count = 0;
        const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(run, &count);
        const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(run, &count);
        for (unsigned i = 0; i < count; ++i) {
            // After shaping, codepoint holds a glyph index, not a character. HarfBuzz counts y
            // upwards, so the offset changes sign to count downwards. There may be fewer or more
            // glyphs than characters, as with ligatures.
            out.push_back({infos[i].codepoint, face, infos[i].cluster, static_cast<float>(positions[i].x_advance),
                           {static_cast<float>(positions[i].x_offset), -static_cast<float>(positions[i].y_offset)}});
        }
    }
};

Font::Font(std::unique_ptr<Impl> impl) : _impl(std::move(impl)) {}
// Defined here because destroying the unique_ptr needs the complete Impl.
Font::~Font() = default;

// Null with `error` set when FreeType or the main face fails. A fallback that fails only costs a
// warning, and the font works with one face.
std::unique_ptr<Font> Font::Load(const std::filesystem::path& mainFace, const std::filesystem::path& fallbackFace,
                                 std::string& error) {
    FT_Library raw = nullptr;
    if (FT_Init_FreeType(&raw) != 0) {
        error = "FreeType could not start";
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    // From here on Impl owns the library, and the returns below release it.
    impl->library.reset(raw);
    auto open = [&](const std::filesystem::path& path, std::string& why) -> bool {
        FT_Face face = nullptr;
        const FT_Error result = FT_New_Face(impl->library.get(), path.string().c_str(), 0, &face);
        if (result != 0) {
            why = std::filesystem::exists(path) ? "not a readable font file: " + path.string()
                                                : "font file not found: " + path.string();
            return false;
        }
        // Shaping in font units and stroking outlines both need a scalable font. No handle owns
        // the face yet, so it is released by hand.
        if (!FT_IS_SCALABLE(face)) {
            FT_Done_Face(face);
            why = "not a scalable font: " + path.string();
            return false;
        }
        Impl::Face entry;
        entry.ft.reset(face);
        // HarfBuzz takes a reference of its own to the face, so the order in which the two are
        // released does not matter.
        entry.hbFace.reset(hb_ft_face_create_referenced(face));
        entry.hbFont.reset(hb_font_create(entry.hbFace.get()));
        // Shape divides by this, so it is at least 1.
        entry.unitsPerEm = static_cast<float>(std::max(1u, hb_face_get_upem(entry.hbFace.get())));
        impl->faces.push_back(std::move(entry));
        return true;
    };
    // The main face must be opened first: index 0 is where FaceFor ends up when no face has a
    // character, and where the line metrics come from.
    if (!open(mainFace, error)) return nullptr;
    std::string fallbackError;
    if (!fallbackFace.empty() && !open(fallbackFace, fallbackError)) {
        LogWarning("fallback font left out: " + fallbackError);
    }
    return std::unique_ptr<Font>(new Font(std::move(impl)));
}

// The key is the text alone, since stored advances and offsets do not depend on size. An empty
// text gives an empty list.
std::vector<ShapedGlyph> Font::Shape(std::span<const char32_t> text, int pixelSize) {
    std::u32string key(text.begin(), text.end());
    auto found = _impl->shaped.find(key);
    if (found == _impl->shaped.end()) {
        // Emptied before the lookup result is assigned anew below, so no iterator into the old
        // contents is used.
        if (_impl->shaped.size() >= kMaxShapedTexts) _impl->shaped.clear();
        const std::vector<std::uint32_t> codepoints(text.begin(), text.end());
        std::vector<ShapedGlyph> units;
        units.reserve(text.size());
        std::size_t start = 0;
        while (start < text.size()) {
            // Extends the run while the face stays the same. If only the fallback has the third
            // letter of four, the runs are letters 1 to 2, letter 3 and letter 4, each shaped on
            // its own.
            const int face = _impl->FaceFor(text[start]);
            std::size_t end = start + 1;
            while (end < text.size() && _impl->RunFaceFor(text[end], face) == face) ++end;
            _impl->ShapeRun(codepoints, start, end, face, units);
            start = end;
        }
        found = _impl->shaped.emplace(std::move(key), std::move(units)).first;
    }
    // A copy, so that scaling leaves the stored units untouched for the next size.
    std::vector<ShapedGlyph> glyphs = found->second;
    for (ShapedGlyph& glyph : glyphs) {
        const float unitsPerEm = _impl->faces[static_cast<std::size_t>(glyph.face)].unitsPerEm;
        // At 32 pixels with 2048 units per em, an advance of 1024 units becomes 16 pixels.
        const float scale = static_cast<float>(pixelSize) / unitsPerEm;
        glyph.advance *= scale;
        glyph.offset *= scale;
    }
    return glyphs;
}

// Taken from the main face alone, so fallback letters do not change the line spacing.
float Font::LineHeight(int pixelSize) { return FromFixed(_impl->SetSize(0, pixelSize)->size->metrics.height); }

float Font::Ascender(int pixelSize) { return FromFixed(_impl->SetSize(0, pixelSize)->size->metrics.ascender); }

// Gives an empty bitmap for an unknown face and whenever a FreeType step fails. With an outline
// the result is the thickened letter, filled, not a hollow rim.
GlyphBitmap Font::Rasterize(int faceIndex, std::uint32_t glyphIndex, int pixelSize, float outlineWidth) {
    if (faceIndex < 0 || static_cast<std::size_t>(faceIndex) >= _impl->faces.size()) return {};
    FT_Face face = _impl->SetSize(faceIndex, pixelSize);
    // Bitmaps embedded in the font are passed over, because the stroker needs an outline.
    if (FT_Load_Glyph(face, glyphIndex, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0) return {};
    FT_Glyph rawGlyph = nullptr;
    // Takes a copy out of the face's glyph slot, which the next load overwrites.
    if (FT_Get_Glyph(face->glyph, &rawGlyph) != 0) return {};
    GlyphPtr glyph(rawGlyph);
    if (outlineWidth > 0.0f && glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
        FT_Stroker rawStroker = nullptr;
        if (FT_Stroker_New(_impl->library.get(), &rawStroker) != 0) return {};
        StrokerPtr stroker(rawStroker);
        // The radius is in 64ths of a pixel: a width of 1.5 gives 96, and the letter grows by that
        // much on each side.
        FT_Stroker_Set(stroker.get(), static_cast<FT_Fixed>(std::lround(outlineWidth * 64.0f)),
                       FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND, 0);
        // The handle lets go first, because a successful stroke destroys the old glyph and puts a
        // new one in the pointer. On failure the old one is still there and is freed by hand.
        FT_Glyph stroked = glyph.release();
        if (FT_Glyph_StrokeBorder(&stroked, stroker.get(), false, true) != 0) {
            FT_Done_Glyph(stroked);
            return {};
        }
        glyph.reset(stroked);
    }
    // The same exchange of ownership as with the stroke: success replaces the outline glyph by a
    // bitmap glyph.
    FT_Glyph bitmapGlyph = glyph.release();
    if (FT_Glyph_To_Bitmap(&bitmapGlyph, FT_RENDER_MODE_NORMAL, nullptr, true) != 0) {
        FT_Done_Glyph(bitmapGlyph);
        return {};
    }
    glyph.reset(bitmapGlyph);
    // The cast holds because the conversion succeeded. The bitmap belongs to the glyph, so its
    // pixels are copied before the handle frees it.
    const auto* bitmap = reinterpret_cast<FT_BitmapGlyph>(glyph.get());
    return CopyBitmap(bitmap->bitmap, bitmap->left, bitmap->top);
}

}  // namespace platform::text
