#pragma once
// Whether a windowed run has a screen to open its window on. Without one the
// video library would quietly pick an offscreen driver and the game would
// play to nobody; the player is told instead.

#include <functional>
#include <string>

namespace app {

// Reads one environment variable; none (nullptr) when it is not set.
using EnvironmentReader = std::function<const char*(const char* name)>;

// "" when a display is there (DISPLAY or WAYLAND_DISPLAY set) or a video
// driver is asked for by name (SDL_VIDEODRIVER); else the message to print.
std::string MissingDisplay(const EnvironmentReader& environment);

}  // namespace app
