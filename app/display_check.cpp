/*
 * Asks the caller's reader for three variables in turn and returns an error text only when none of
 * them has a value.
 */
#include "app/display_check.h"

namespace app {

namespace {

// A variable set to an empty string counts as not set.
bool IsSet(const EnvironmentReader& environment, const char* name) {
    const char* value = environment(name);
    return value != nullptr && value[0] != '\0';
}

}  // namespace

std::string MissingDisplay(const EnvironmentReader& environment) {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
        if (IsSet(environment, name)) return "";
    }
    return "trapdoor: no display to open the window on: neither DISPLAY nor WAYLAND_DISPLAY is set "
           "(--headless runs without one; SDL_VIDEODRIVER names a video driver to use instead)";
}

}  // namespace app
