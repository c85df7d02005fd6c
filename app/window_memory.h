#pragma once
// The window as the player left it, kept in the profile's settings: its size
// outside fullscreen, and whether it was fullscreen.

#include <memory>

#include "app/options.h"
#include "engine/data/settings_store.h"
#include "platform/sdl/sdl_window.h"

namespace app {

inline constexpr const char* kWindowWidthKey = "trapdoor.window.width";
inline constexpr const char* kWindowHeightKey = "trapdoor.window.height";
inline constexpr const char* kWindowFullscreenKey = "trapdoor.window.fullscreen";  // 1 = fullscreen
inline constexpr const char* kMsaaKey = "trapdoor.render.msaa";  // antialiasing samples: 0, 2 or 4

// The window opens as the player left it, unless the command line says how
// (--windowed or --fullscreen). A stored size out of reason is left out.
Options WithRememberedWindow(Options options, const engine::ISettingsStore* settings);

// The antialiasing of --msaa is kept in `settings` for later runs; without
// it, the kept value applies. A kept value other than 0, 2 or 4 is reported,
// naming the setting, and left out: the renderer then picks its own.
Options WithKeptMsaa(Options options, engine::ISettingsStore* settings);

// Keeps the window's size and fullscreen in `settings` as the player changes them.
void RememberWindow(platform::sdl::SdlWindow& window, const std::shared_ptr<engine::ISettingsStore>& settings);

}  // namespace app
