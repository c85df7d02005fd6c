#include "platform/gl/text/text_layout.h"

#include <algorithm>
#include <cmath>

namespace platform::text {

namespace {

// Slack for rounding: a line exactly as wide as its rect still fits.
constexpr float kFitTolerance = 0.5f;

bool IsSpace(char32_t c) { return c == U' ' || c == U'\t' || c == 0x00A0; }

struct Line {
    std::vector<char32_t> chars;
    std::vector<float> offsets;  // pen x of each char
    float width = 0.0f;          // up to the end of the last non-space char
};

class LineBreaker {
public:
    LineBreaker(IFontMetrics& metrics, int size, float maxWidth, bool wrap)
        : _metrics(metrics), _size(size), _maxWidth(maxWidth), _wrap(wrap) {}

    std::vector<Line> Break(const std::vector<char32_t>& text) {
        std::size_t i = 0;
        while (i <= text.size()) {
            const std::size_t end = static_cast<std::size_t>(
                std::find(text.begin() + static_cast<std::ptrdiff_t>(i), text.end(), U'\n') - text.begin());
            BreakParagraph(text, i, end);
            i = end + 1;
        }
        return std::move(_lines);
    }

private:
    float Advance(char32_t c) { return _metrics.Advance(c, _size); }

    void StartLine() { _lines.emplace_back(); }

    // Appends `c` to the current line at its pen position, kerning against the previous char.
    void Append(char32_t c) {
        Line& line = _lines.back();
        float pen = _pen;
        if (!line.chars.empty()) pen += _metrics.Kerning(line.chars.back(), c, _size);
        line.chars.push_back(c);
        line.offsets.push_back(pen);
        _pen = pen + Advance(c);
        if (!IsSpace(c)) line.width = _pen;
    }

    float WordWidth(const std::vector<char32_t>& text, std::size_t from, std::size_t to) {
        float w = 0.0f;
        for (std::size_t k = from; k < to; ++k) {
            if (k > from) w += _metrics.Kerning(text[k - 1], text[k], _size);
            w += Advance(text[k]);
        }
        return w;
    }

    void NewLine() {
        StartLine();
        _pen = 0.0f;
    }

    void BreakParagraph(const std::vector<char32_t>& text, std::size_t begin, std::size_t end) {
        NewLine();
        std::size_t i = begin;
        while (i < end) {
            if (IsSpace(text[i])) {
                // Spaces at the start of a wrapped line are dropped; others kept.
                if (!(_wrapped && _lines.back().chars.empty())) Append(text[i]);
                ++i;
                continue;
            }
            std::size_t wordEnd = i;
            while (wordEnd < end && !IsSpace(text[wordEnd])) ++wordEnd;
            const float wordWidth = WordWidth(text, i, wordEnd);
            if (_wrap && !_lines.back().chars.empty() && _pen + wordWidth > _maxWidth + kFitTolerance) {
                NewLine();
                _wrapped = true;
            }
            for (std::size_t k = i; k < wordEnd; ++k) {
                // A word longer than the whole line is broken between letters.
                if (_wrap && !_lines.back().chars.empty() && _pen + Advance(text[k]) > _maxWidth + kFitTolerance &&
                    _lines.back().width > 0.0f && wordWidth > _maxWidth) {
                    NewLine();
                    _wrapped = true;
                }
                Append(text[k]);
            }
            i = wordEnd;
        }
        _wrapped = false;
    }

    IFontMetrics& _metrics;
    const int _size;
    const float _maxWidth;
    const bool _wrap;
    std::vector<Line> _lines;
    float _pen = 0.0f;
    bool _wrapped = false;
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
        widest = std::max(widest, line.width);
        const float left = std::round((request.rectSize.x - line.width) * hFactor);
        const float baseline = std::round(top + ascender + lineHeight * static_cast<float>(l));
        for (std::size_t c = 0; c < line.chars.size(); ++c) {
            if (IsSpace(line.chars[c])) continue;
            layout.glyphs.push_back({line.chars[c], {left + line.offsets[c], baseline}, static_cast<int>(l)});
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
