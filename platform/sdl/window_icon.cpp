#include "platform/sdl/window_icon.h"

#include <SDL.h>

#include <memory>

namespace platform::sdl {

bool SetWindowIcon(const SdlWindow& window, const engine::Image& icon) {
    const std::size_t bytes = static_cast<std::size_t>(icon.width) * static_cast<std::size_t>(icon.height) * 4;
    if (icon.width <= 0 || icon.height <= 0 || icon.rgba.size() != bytes) return false;
    // SDL reads the pixels while the icon is set and copies them; the surface only borrows them.
    const std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> surface(
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(icon.rgba.data()), icon.width, icon.height, 32,
                                           icon.width * 4, SDL_PIXELFORMAT_RGBA32),
        &SDL_FreeSurface);
    if (!surface) return false;
    SDL_SetWindowIcon(window.native(), surface.get());
    return true;
}

}  // namespace platform::sdl
