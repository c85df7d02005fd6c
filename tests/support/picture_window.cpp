/*
 * Fills in the options for a hidden window and for a renderer with fonts, and leaves creation and
 * failure messages to the platform classes.
 */
#include "support/picture_window.h"

namespace testing_support {

// Open the window before the renderer, which draws to the current one.
std::unique_ptr<platform::sdl::SdlWindow> OpenPictureWindow(int width, int height, std::string& message) {
    platform::sdl::WindowOptions options;
    options.width = width;
    options.height = height;
    options.hidden = true;
    options.vsync = false;
    // Create asks for this, but callers get only `message`.
    platform::sdl::WindowError kind = platform::sdl::WindowError::None;
    return platform::sdl::SdlWindow::Create(options, kind, message);
}

std::unique_ptr<platform::gl::GlRenderer> OpenPictureRenderer(const std::filesystem::path& contentRoot,
                                                              std::string& message) {
    platform::gl::RendererOptions options;
    options.fonts.contentRoot = contentRoot;
    return platform::gl::GlRenderer::Create(options, message);
}

}  // namespace testing_support
