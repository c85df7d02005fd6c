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

// The window opens as the player left it, unless the command line says how
// (--windowed or --fullscreen). A stored size out of reason is left out.
Options WithRememberedWindow(Options options, const engine::ISettingsStore* settings);

// Keeps the window's size and fullscreen in `settings` as the player changes them.
void RememberWindow(platform::sdl::SdlWindow& window, const std::shared_ptr<engine::ISettingsStore>& settings);

}  // namespace app
