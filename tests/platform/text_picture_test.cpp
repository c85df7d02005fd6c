// A line of the game font with the letter pairs that need kerning most, drawn
// into a PNG in the build folder for a person to look at.

#include <gtest/gtest.h>

#include "gl_fixture.h"

namespace platform::testing {
namespace {

// The returned pointer is null when the renderer cannot be made, and message then carries the
// reason for the caller's assert. The caller opens its window first, because OpenGL calls need a
// current context.
std::unique_ptr<gl::GlRenderer> OpenRenderer(std::string& message) {
    gl::RendererOptions options;
    options.fonts.contentRoot = ContentRoot();
    return gl::GlRenderer::Create(options, message);
}

TEST(TextPicture, KerningPairsLineIsDrawnInsideItsRect) {
    constexpr int kWidth = 900, kHeight = 160;
    sdl::WindowOptions options;
    options.width = kWidth;
    options.height = kHeight;
    options.hidden = true;
    options.vsync = false;
    options.msaaSamples = 0;
    sdl::WindowError kind = sdl::WindowError::None;
    std::string message;
    const auto window = sdl::SdlWindow::Create(options, kind, message);
    if (!window) GTEST_SKIP() << "no OpenGL 3.3 window here: " << message;
    const auto renderer = OpenRenderer(message);
    ASSERT_TRUE(renderer) << message;

    engine::RenderList list;
    list.screenWidth = window->DrawableSize().x;
    list.screenHeight = window->DrawableSize().y;
    engine::UiQuad background;
    // White over the whole window, and first in the list, so a dark pixel in the picture can only
    // come from the text.
    background.corners = {glm::vec2(0, 0), glm::vec2(kWidth, 0), glm::vec2(kWidth, kHeight), glm::vec2(0, kHeight)};
    background.color = {1, 1, 1, 1};
    list.ui.push_back(background);
    engine::UiText text;
    text.utf8 = "AVATAR Yes? Wo To";
    text.corners = {glm::vec2(10, 10), glm::vec2(kWidth - 10, 10), glm::vec2(kWidth - 10, kHeight - 10),
                    glm::vec2(10, kHeight - 10)};
    text.fontSize = 72;
    text.align = engine::TextAlign::MiddleLeft;
    text.wrap = false;
    text.color = {0, 0, 0, 1};
    list.ui.push_back(text);
    renderer->Render(list);
    const std::filesystem::path folder = std::filesystem::path(TRAPDOOR_BINARY_DIR) / "render_tests";
    std::filesystem::create_directories(folder);
    // The picture is written before the column checks, so a failed check still leaves it there to
    // look at.
    ASSERT_TRUE(renderer->SaveScreenshot((folder / "text_kerning_pairs.png").string()));

    // Ink on the left, where the line starts, and none past the rect.
    const engine::Image image = renderer->ReadScreen();
    int inkColumns = 0;
    for (int x = 0; x < image.width; ++x) {
        bool ink = false;
        // The scan stops at a column's first dark pixel, so a column counts once however tall its
        // letters are. Black on white gives greys, so red alone is enough: 100 is ink, 200 is a
        // faint edge and is not.
        for (int y = 0; y < image.height && !ink; ++y) ink = Pixel(image, x, y).r < 128;
        if (ink) {
            ++inkColumns;
            EXPECT_GE(x, 10);
            EXPECT_LT(x, kWidth - 10);
        }
    }
    // On a blank picture the checks in the loop never run; this count is what makes it fail.
    EXPECT_GT(inkColumns, 200);
}

}  // namespace
}  // namespace platform::testing
