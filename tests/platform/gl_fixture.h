#pragma once
// A hidden window with an OpenGL 3.3 context and the renderer on it. Tests
// skip, saying why, on a machine whose display cannot give such a context.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/render/render_list.h"
#include "platform/gl/gl_renderer.h"
#include "platform/sdl/sdl_window.h"

namespace platform::testing {

inline std::filesystem::path ContentRoot() { return std::filesystem::path(TRAPDOOR_SOURCE_DIR) / "content"; }

inline glm::u8vec4 Pixel(const engine::Image& image, int x, int y) {
    const std::size_t i =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) + static_cast<std::size_t>(x)) * 4u;
    return {image.rgba[i], image.rgba[i + 1], image.rgba[i + 2], image.rgba[i + 3]};
}

class GlFixture : public ::testing::Test {
protected:
    static constexpr int kWidth = 256;
    static constexpr int kHeight = 256;

    void SetUp() override {
        sdl::WindowOptions options;
        options.width = kWidth;
        options.height = kHeight;
        options.hidden = true;
        options.vsync = false;
        options.msaaSamples = 0;  // exact pixels for the checks
        sdl::WindowError kind = sdl::WindowError::None;
        std::string message;
        window = sdl::SdlWindow::Create(options, kind, message);
        if (!window) GTEST_SKIP() << "no OpenGL 3.3 window here: " << message;
        gl::RendererOptions rendererOptions;
        rendererOptions.fonts.contentRoot = ContentRoot();
        rendererOptions.msaaSamples = 0;
        renderer = gl::GlRenderer::Create(rendererOptions, message);
        ASSERT_TRUE(renderer) << message;
    }

    engine::RenderList EmptyList() const {
        const glm::ivec2 size = window->DrawableSize();
        engine::RenderList list;
        list.screenWidth = size.x;
        list.screenHeight = size.y;
        return list;
    }

    // Renders and reads back; the picture also goes to the build folder for a person to look at.
    engine::Image RenderAndRead(const engine::RenderList& list, const std::string& pictureName) {
        renderer->Render(list);
        const std::filesystem::path folder = std::filesystem::path(TRAPDOOR_BINARY_DIR) / "render_tests";
        std::filesystem::create_directories(folder);
        renderer->SaveScreenshot((folder / (pictureName + ".png")).string());
        return renderer->ReadScreen();
    }

    std::unique_ptr<sdl::SdlWindow> window;
    std::unique_ptr<gl::GlRenderer> renderer;
};

}  // namespace platform::testing
