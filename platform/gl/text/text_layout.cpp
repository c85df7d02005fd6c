#include "platform/gl/text/text_layout.h"

#include <algorithm>
#include <cmath>

#include "engine/util/utf8.h"

namespace platform::text {

namespace {

// Slack for rounding: a line exactly as wide as its rect still fits.
constexpr float kFitTolerance = 0.5f;

// The glyphs of one cluster: what the line breaker keeps together.
struct Cluster {
    std::size_t firstGlyph = 0;
    std::size_t endGlyph = 0;
    char32_t codepoint = 0;
    float width = 0.0f;
    bool space = false;  // a space a line may wrap at
};

std::vector<Cluster> Clusters(std::span<const char32_t> paragraph, const std::vector<ShapedGlyph>& shaped) {
    std::vector<Cluster> clusters;
    for (std::size_t g = 0; g < shaped.size(); ++g) {
        if (clusters.empty() || shaped[g].cluster != shaped[clusters.back().firstGlyph].cluster) {
            Cluster cluster;
            cluster.firstGlyph = g;
            cluster.codepoint = shaped[g].cluster < paragraph.size() ? paragraph[shaped[g].cluster] : U' ';
            cluster.space = engine::utf8::IsBreakingSpace(cluster.codepoint);
            clusters.push_back(cluster);
        }
        clusters.back().endGlyph = g + 1;
        clusters.back().width += shaped[g].advance;
    }
    return clusters;
}

// The end of the piece of a word that starts at `start`: the next space, or
// just after a dash inside a compound word. A line wraps only between pieces.
std::size_t PieceEnd(const std::vector<Cluster>& clusters, std::size_t start) {
    std::size_t end = start;
    while (end < clusters.size() && !clusters[end].space) {
        const bool dash = engine::utf8::IsDash(clusters[end].codepoint);
        ++end;
        if (dash && end > start + 1 && end < clusters.size() && !clusters[end].space) break;
    }
    return end;
}

struct Line {
    std::vector<PlacedGlyph> glyphs;  // pen from the line's start, fractional; spaces left out
    int clusters = 0;                 // spaces included
    float width = 0.0f;               // up to the end of the last cluster that is not a space
    std::size_t start = 0;            // index in the text of its first code point
};

class LineBreaker {
public:
    LineBreaker(IFontMetrics& metrics, int size, float maxWidth, bool wrap)
        : _metrics(metrics), _size(size), _maxWidth(maxWidth), _wrap(wrap) {}

    std::vector<Line> Break(const std::vector<char32_t>& text) {
        const std::span<const char32_t> all(text);
        std::size_t i = 0;
        while (i <= text.size()) {
            const std::size_t end = static_cast<std::size_t>(
                std::find(text.begin() + static_cast<std::ptrdiff_t>(i), text.end(), U'\n') - text.begin());
            _paragraphStart = i;
            BreakParagraph(all.subspan(i, end - i));
            i = end + 1;
        }
        return std::move(_lines);
    }

private:
    void NewLine(std::size_t start) {
        _lines.emplace_back();
        _lines.back().start = start;
        _pen = 0.0f;
    }

    // Appends a cluster's glyphs at the pen; the shaped advances carry the kerning.
    void Append(const Cluster& cluster, const std::vector<ShapedGlyph>& shaped) {
        Line& line = _lines.back();
        for (std::size_t g = cluster.firstGlyph; g < cluster.endGlyph; ++g) {
            const ShapedGlyph& glyph = shaped[g];
            if (!cluster.space) {
                const glm::vec2 pen{_pen + glyph.offset.x, glyph.offset.y};
                line.glyphs.push_back({glyph.glyph, glyph.face, cluster.codepoint, pen, 0});
            }
            _pen += glyph.advance;
        }
        ++line.clusters;
        if (!cluster.space) line.width = _pen;
    }

    void BreakParagraph(std::span<const char32_t> paragraph) {
        NewLine(_paragraphStart);
        const std::vector<ShapedGlyph> shaped =
            paragraph.empty() ? std::vector<ShapedGlyph>() : _metrics.Shape(paragraph, _size);
        const std::vector<Cluster> clusters = Clusters(paragraph, shaped);
        bool wrapped = false;
        std::size_t i = 0;
        while (i < clusters.size()) {
            if (clusters[i].space) {
                // Spaces at the start of a wrapped line are dropped; others kept.
                if (!(wrapped && _lines.back().clusters == 0)) Append(clusters[i], shaped);
                ++i;
                continue;
            }
            const std::size_t end = PieceEnd(clusters, i);
            float width = 0.0f;
            for (std::size_t k = i; k < end; ++k) width += clusters[k].width;
            // A piece wider than the whole line stays whole on a line of its
            // own and overflows it: best fit then shrinks the text instead of
            // cutting a word in two.
            if (_wrap && _lines.back().width > 0.0f && _pen + width > _maxWidth + kFitTolerance) {
                NewLine(_paragraphStart + shaped[clusters[i].firstGlyph].cluster);
                wrapped = true;
            }
            for (std::size_t k = i; k < end; ++k) Append(clusters[k], shaped);
            i = end;
        }
    }

    IFontMetrics& _metrics;
    const int _size;
    const float _maxWidth;
    const bool _wrap;
    std::vector<Line> _lines;
    float _pen = 0.0f;
    std::size_t _paragraphStart = 0;
};

float HorizontalFactor(engine::TextAlign align) {
    switch (align) {
        case engine::TextAlign::UpperLeft:
        case engine::TextAlign::MiddleLeft:
        case engine::TextAlign::LowerLeft: return 0.0f;
        case engine::TextAlign::UpperCenter:
        case engine::TextAlign::MiddleCenter:
        case engine::TextAlign::LowerCenter: return 0.5f;
        default: return 1.0f;
    }
}

float VerticalFactor(engine::TextAlign align) {
    switch (align) {
        case engine::TextAlign::UpperLeft:
        case engine::TextAlign::UpperCenter:
        case engine::TextAlign::UpperRight: return 0.0f;
        case engine::TextAlign::MiddleLeft:
        case engine::TextAlign::MiddleCenter:
        case engine::TextAlign::MiddleRight: return 0.5f;
        default: return 1.0f;
    }
}

TextLayout LayoutAtSize(const std::vector<char32_t>& text, const LayoutRequest& request, IFontMetrics& metrics,
                        int size) {
    LineBreaker breaker(metrics, size, request.rectSize.x, request.wrap);
    const std::vector<Line> lines = breaker.Break(text);

    TextLayout layout;
    layout.pixelSize = size;
    const float lineHeight = metrics.LineHeight(size);
    layout.blockHeight = lineHeight * static_cast<float>(lines.size());
    const float top = (request.rectSize.y - layout.blockHeight) * VerticalFactor(request.align);
    const float ascender = metrics.Ascender(size);
    const float hFactor = HorizontalFactor(request.align);
    float widest = 0.0f;
    for (std::size_t l = 0; l < lines.size(); ++l) {
        const Line& line = lines[l];
        layout.lineWidths.push_back(line.width);
        layout.lineStarts.push_back(line.start);
        widest = std::max(widest, line.width);
        const float left = std::round((request.rectSize.x - line.width) * hFactor);
        const float baseline = std::round(top + ascender + lineHeight * static_cast<float>(l));
        for (PlacedGlyph glyph : line.glyphs) {
            // Whole pixels keep the letters sharp; the fractional pen keeps the kerning.
            glyph.pen = {std::round(left + glyph.pen.x), std::round(baseline + glyph.pen.y)};
            glyph.line = static_cast<int>(l);
            layout.glyphs.push_back(glyph);
        }
    }
    layout.fits = widest <= request.rectSize.x + kFitTolerance &&
                  layout.blockHeight <= request.rectSize.y + kFitTolerance;
    return layout;
}

}  // namespace

TextLayout LayoutText(const std::vector<char32_t>& text, const LayoutRequest& request, IFontMetrics& metrics) {
    const int maxSize = std::max(1, static_cast<int>(std::lround(request.fontSize)));
    if (!request.bestFit) return LayoutAtSize(text, request, metrics, maxSize);

    const int minSize = std::clamp(static_cast<int>(std::lround(request.minSize)), 1, maxSize);
    TextLayout best = LayoutAtSize(text, request, metrics, maxSize);
    if (best.fits) return best;
    // The largest size that fits; the smallest allowed one when none does.
    int lo = minSize;
    int hi = maxSize - 1;
    TextLayout found = LayoutAtSize(text, request, metrics, minSize);
    if (!found.fits) return found;
    while (lo < hi) {
        const int mid = lo + (hi - lo + 1) / 2;
        TextLayout candidate = LayoutAtSize(text, request, metrics, mid);
        if (candidate.fits) {
            lo = mid;
            found = std::move(candidate);
        } else {
            hi = mid - 1;
        }
    }
    if (found.pixelSize != lo) found = LayoutAtSize(text, request, metrics, lo);
    return found;
}

}  // namespace platform::text
