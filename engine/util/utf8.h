#pragma once
// UTF-8 texts of the game: decoding for layout and the case mapping of
// translated texts, on utf8proc. Texts come from translation files, so a
// broken byte sequence is expected now and then and never stops a text.

#include <string>
#include <string_view>
#include <vector>

namespace engine::utf8 {

inline constexpr char32_t REPLACEMENT_CHAR = 0xFFFD;

// Code points. A broken sequence (a byte that cannot start one, or a start
// with the continuation bytes that follow it) becomes one U+FFFD, so a bad
// translation shows a visible mark instead of swallowing the rest of the line.
std::vector<char32_t> Decode(std::string_view text);

// Upper case, letter by letter: the Unicode mapping of each letter, and for a
// lower-case letter without a single capital its capital letters ("ß" gives
// "SS"). Broken bytes are kept as they are.
std::string ToUpper(std::string_view text);

// The first code point in upper case (as ToUpper), the rest as it is.
std::string ToUpperFirst(std::string_view text);

// Where a line of text may wrap: after a space between words, or after a dash
// inside a compound word ("Semi-final"). A no-break space keeps its words on
// one line. The letters of a word never part.
bool IsBreakingSpace(char32_t codepoint);
bool IsDash(char32_t codepoint);

}  // namespace engine::utf8
