/*
 * Decodes UTF-8 by reading a lead byte, gathering the continuation bytes it promises and checking
 * the value, with one U+FFFD for a sequence that fails.
 */
#include "platform/gl/text/utf8.h"

namespace platform::text {

namespace {

bool IsContinuation(unsigned char c) { return (c & 0xC0u) == 0x80u; }

}  // namespace

std::vector<char32_t> DecodeUtf8(std::string_view utf8) {
    std::vector<char32_t> out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        int length = 0;
        char32_t cp = 0;
        char32_t minimum = 0;
        if (lead < 0x80u) {
            out.push_back(lead);
            ++i;
            continue;
        } else if ((lead & 0xE0u) == 0xC0u) {
            length = 2; cp = lead & 0x1Fu; minimum = 0x80;
        } else if ((lead & 0xF0u) == 0xE0u) {
            length = 3; cp = lead & 0x0Fu; minimum = 0x800;
        } else if ((lead & 0xF8u) == 0xF0u) {
            length = 4; cp = lead & 0x07u; minimum = 0x10000;
        } else {
            out.push_back(kReplacementChar);
            ++i;
            continue;
        }
        int taken = 1;
        // Stops at the first byte that is not a continuation, so a cut sequence does not swallow
        // what follows: E2 82 41 gives one U+FFFD and then 'A'.
        while (taken < length && i + static_cast<std::size_t>(taken) < utf8.size() &&
               IsContinuation(static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(taken)]))) {
            cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(taken)]) & 0x3Fu);
            ++taken;
        }
        i += static_cast<std::size_t>(taken);
        const bool complete = taken == length;
        // `minimum` turns away overlong forms: C0 80 decodes to 0, below 0x80, and becomes U+FFFD,
        // as do surrogates and values above 0x10FFFF.
        const bool valid = complete && cp >= minimum && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
        out.push_back(valid ? cp : kReplacementChar);
    }
    return out;
}

}  // namespace platform::text
