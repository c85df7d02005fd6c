#pragma once
// The system language from the locale variables (LC_ALL, LC_MESSAGES, LANG:
// the first one set and not empty).

#include <string>

#include "engine/device/devices.h"

namespace platform::sdl {

// "fr_FR.UTF-8" gives "fr"; "C" and "POSIX" give "en"; "" gives "".
std::string LanguageFromLocale(const std::string& locale);

class LocaleLanguage : public engine::ISystemLanguage {
public:
    std::string LanguageCode() const override;
};

}  // namespace platform::sdl
