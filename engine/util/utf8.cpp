#include "engine/util/utf8.h"

#include <utf8proc.h>

#include <array>

namespace engine::utf8 {

namespace {

bool IsContinuation(unsigned char byte) { return (byte & 0xC0u) == 0x80u; }

// The code point at `at` and its length in bytes. A broken sequence reads as
// -1 and covers its start and the continuation bytes after it (up to four
// bytes in all); a stray continuation byte is one broken sequence of its own.
std::ptrdiff_t Next(std::string_view text, std::size_t at, utf8proc_int32_t& codepoint) {
    const auto* bytes = reinterpret_cast<const utf8proc_uint8_t*>(text.data()) + at;
    const auto left = static_cast<utf8proc_ssize_t>(text.size() - at);
    const utf8proc_ssize_t length = utf8proc_iterate(bytes, left, &codepoint);
    if (length > 0) return length;
    codepoint = -1;
    std::ptrdiff_t skipped = 1;
    if (IsContinuation(bytes[0])) return skipped;
    while (skipped < 4 && skipped < left && IsContinuation(bytes[skipped])) ++skipped;
    return skipped;
}

void Append(utf8proc_int32_t codepoint, std::string& out) {
    std::array<utf8proc_uint8_t, 4> bytes{};
    const utf8proc_ssize_t length = utf8proc_encode_char(codepoint, bytes.data());
    out.append(reinterpret_cast<const char*>(bytes.data()), static_cast<std::size_t>(length));
}

// A lower-case letter whose capital is more than one letter ("ß" is "SS")
// has it spelled out by its case folding ("ß" folds to "ss"); the others take
// their single capital.
void AppendUpper(utf8proc_int32_t codepoint, std::string& out) {
    if (utf8proc_category(codepoint) == UTF8PROC_CATEGORY_LL) {
        std::array<utf8proc_int32_t, 8> folded{};
        int boundClass = UTF8PROC_BOUNDCLASS_START;
        const utf8proc_ssize_t count =
            utf8proc_decompose_char(codepoint, folded.data(), static_cast<utf8proc_ssize_t>(folded.size()),
                                    UTF8PROC_CASEFOLD, &boundClass);
        if (count > 1 && count <= static_cast<utf8proc_ssize_t>(folded.size())) {
            for (utf8proc_ssize_t i = 0; i < count; ++i) {
                Append(utf8proc_toupper(folded[static_cast<std::size_t>(i)]), out);
            }
            return;
        }
    }
    Append(utf8proc_toupper(codepoint), out);
}

// Upper case of the code points of `text` from `from`, up to `count` of them.
std::string UpperCase(std::string_view text, std::size_t count) {
    std::string out;
    out.reserve(text.size());
    std::size_t at = 0;
    for (std::size_t done = 0; at < text.size() && done < count; ++done) {
        utf8proc_int32_t codepoint = -1;
        const auto length = static_cast<std::size_t>(Next(text, at, codepoint));
        if (codepoint < 0) {
            out.append(text.substr(at, length));
        } else {
            AppendUpper(codepoint, out);
        }
        at += length;
    }
    out.append(text.substr(at));
    return out;
}

}  // namespace

std::vector<char32_t> Decode(std::string_view text) {
    std::vector<char32_t> out;
    out.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        utf8proc_int32_t codepoint = -1;
        at += static_cast<std::size_t>(Next(text, at, codepoint));
        out.push_back(codepoint < 0 ? REPLACEMENT_CHAR : static_cast<char32_t>(codepoint));
    }
    return out;
}

std::string ToUpper(std::string_view text) { return UpperCase(text, text.size()); }

std::string ToUpperFirst(std::string_view text) { return UpperCase(text, 1); }

bool IsBreakingSpace(char32_t codepoint) {
    const auto cp = static_cast<utf8proc_int32_t>(codepoint);
    if (codepoint == U'\t') return true;
    if (utf8proc_category(cp) != UTF8PROC_CATEGORY_ZS) return false;
    // U+00A0, U+2007 and U+202F are spaces that hold their words together.
    return utf8proc_get_property(cp)->decomp_type != UTF8PROC_DECOMP_TYPE_NOBREAK;
}

bool IsDash(char32_t codepoint) {
    return utf8proc_category(static_cast<utf8proc_int32_t>(codepoint)) == UTF8PROC_CATEGORY_PD;
}

}  // namespace engine::utf8
