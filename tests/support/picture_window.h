#pragma once
// A hidden window and the real renderer, for tests that draw a screen into a
// PNG for a person to look at.

#include <filesystem>
#include <memory>
#include <string>

#include "platform/gl/gl_renderer.h"
#include "platform/sdl/sdl_window.h"

namespace testing_support {

// None, with the reason in `message`, when this machine cannot give an OpenGL 3.3 window.
std::unique_ptr<platform::sdl::SdlWindow> OpenPictureWindow(int width, int height, std::string& message);

// The renderer of the current window, with the game's fonts from `contentRoot`.
std::unique_ptr<platform::gl::GlRenderer> OpenPictureRenderer(const std::filesystem::path& contentRoot,
                                                              std::string& message);

}  // namespace testing_support
