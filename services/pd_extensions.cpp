/*
 * Turns names, numbers and durations into display text and finds a scene object's descendant by
 * name. Nothing here keeps state, so calls need no order. EnumToString and ToCamelCase both start
 * from AddSpacesToSentence, whose spaces mark the word borders for their later steps. Only ASCII
 * letters change case; other bytes pass through as they are.
 */
#include "services/pd_extensions.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/core/log.h"

namespace Pendra::GameUtils {

namespace {
bool IsLowerAscii(char c) { return c >= 'a' && c <= 'z'; }
bool IsUpperAscii(char c) { return c >= 'A' && c <= 'Z'; }
char ToUpperAscii(char c) { return IsLowerAscii(c) ? static_cast<char>(c - 'a' + 'A') : c; }
char ToLowerAscii(char c) { return IsUpperAscii(c) ? static_cast<char>(c - 'A' + 'a') : c; }
}  // namespace

std::string PdStringExtensions::AddSpacesToSentence(std::string_view s) {
    std::string out;
    out.reserve(s.size() + s.size() / 4);
    for (std::size_t i = 0; i < s.size(); ++i) {
        out.push_back(s[i]);
        // The pairs do not overlap: "aBc" and "aBC" each gain one space.
        if (IsLowerAscii(s[i]) && i + 1 < s.size() && IsUpperAscii(s[i + 1])) {
            out.push_back(' ');
            out.push_back(s[i + 1]);
            ++i;
        }
    }
    return out;
}

std::string PdStringExtensions::EnumToString(std::string_view s) {
    if (s.empty()) return "";
    std::string out = AddSpacesToSentence(s);
    // "BlondHair" arrives here as "Blond Hair"; lower-casing it all before raising the first
    // letter removes the inner capital.
    for (char& c : out) c = ToLowerAscii(c);
    out[0] = ToUpperAscii(out[0]);
    return out;
}

std::string PdStringExtensions::ToCapitalize(std::string_view s) {
    if (s.empty()) return "";
    std::string out(s);
    out[0] = ToUpperAscii(out[0]);
    return out;
}

std::string PdStringExtensions::ToCamelCase(std::string_view s) {
    if (s.empty()) return "";
    const std::string spaced = AddSpacesToSentence(s);
    std::string out;
    out.reserve(spaced.size());
    std::size_t start = 0;
    while (start <= spaced.size()) {
        // With no further space, find gives npos, which is cut to the size: the last piece runs to
        // the end and start then passes it, ending the loop. Two spaces in a row give an empty
        // piece that adds nothing.
        const std::size_t end = std::min(spaced.find(' ', start), spaced.size());
        std::string piece = spaced.substr(start, end - start);
        if (!piece.empty()) piece[0] = ToUpperAscii(piece[0]);
        out += piece;
        start = end + 1;
    }
    if (!out.empty()) out[0] = ToLowerAscii(out[0]);
    return out;
}

std::string PdIntegerExtensions::ToDisplay(long long value) {
    // Through unsigned so the most negative value has a magnitude too.
    const bool negative = value < 0;
    unsigned long long magnitude =
        negative ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    const std::string digits = std::to_string(magnitude);
    std::string out;
    out.reserve(digits.size() + digits.size() / 3 + 1);
    if (negative) out.push_back('-');
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma precedes a digit when the count of digits from it to the end divides by three:
        // in 1234567 at i = 1 (6 left) and i = 4 (3 left).
        if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back(',');
        out.push_back(digits[i]);
    }
    return out;
}

std::string PdFloatExtensions::ToStringTime(float seconds) {
    if (!std::isfinite(seconds)) seconds = 0.0f;
    // Whole seconds: a countdown shows 00:59 until the 59th second has passed.
    const long long whole = static_cast<long long>(std::floor(std::fabs(seconds)));
    const long long minutes = whole / 60;
    const long long rest = whole % 60;
    char buffer[48];
    // A value under one whole second loses its sign: -0.5 gives "00:00", -75.5 gives "-01:15".
    // Minutes do not roll over into hours, so 3600 gives "60:00".
    std::snprintf(buffer, sizeof buffer, "%s%02lld:%02lld", seconds < 0.0f && whole > 0 ? "-" : "", minutes, rest);
    return buffer;
}

engine::SceneObject* PdTransformExtensions::FindDeepChild(const engine::SceneObject& parent, const std::string& name,
                                                          bool assert) {
    engine::SceneObject* found = parent.FindDescendant(name);
    // A miss returns nullptr with or without the log line.
    if (!found && assert) engine::Log::Error(parent.name + " do not have object " + name);
    return found;
}

}  // namespace Pendra::GameUtils
