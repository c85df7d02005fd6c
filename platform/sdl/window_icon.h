#pragma once
// The game's icon on its own window. Desktops that match a window to its
// desktop entry (by the program's name, "trapdoor") take the installed icon;
// the others (plain X11 window managers, the task switcher of some) show the
// one the window carries.

#include "engine/render/render_list.h"
#include "platform/sdl/sdl_window.h"

namespace platform::sdl {

// False when the pixels are empty or the window refuses them.
bool SetWindowIcon(const SdlWindow& window, const engine::Image& icon);

}  // namespace platform::sdl
