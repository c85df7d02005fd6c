/*
 * Reduces a locale name to a short lower-case language code, or an empty string when it has no
 * usable one.
 */
#include "platform/sdl/locale_language.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace platform::sdl {

std::string LanguageFromLocale(const std::string& locale) {
    // Without a separator this is npos and the whole name is kept.
    const std::size_t end = locale.find_first_of("_.@-");
    std::string code = locale.substr(0, end);
    std::transform(code.begin(), code.end(), code.begin(), [](unsigned char c) { return std::tolower(c); });
    if (code == "c" || code == "posix") return "en";
    const bool letters = !code.empty() && std::all_of(code.begin(), code.end(), [](unsigned char c) {
        return std::isalpha(c) != 0;
    });
    // Up to three letters pass; "english" gives "".
    return letters && code.size() <= 3 ? code : "";
}

std::string LocaleLanguage::LanguageCode() const {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        // The first non-empty variable decides, even when its value yields "".
        if (value != nullptr && value[0] != '\0') return LanguageFromLocale(value);
    }
    return "";
}

}  // namespace platform::sdl
