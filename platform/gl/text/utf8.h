#pragma once
// UTF-8 to code points. Broken sequences become U+FFFD so a bad translation
// shows a visible mark instead of swallowing the rest of the line.

#include <string_view>
#include <vector>

namespace platform::text {

inline constexpr char32_t kReplacementChar = 0xFFFD;

std::vector<char32_t> DecodeUtf8(std::string_view utf8);

}  // namespace platform::text
