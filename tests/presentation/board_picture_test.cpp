// Pictures of the board for a person to look at: a board of 24 cards seen
// from the player's seat, and a trapdoor in the middle of its fall. They are
// written to render_tests/ in the build folder; the checks only make sure the
// cards were drawn where the camera says they are.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/render/scene_render.h"
#include "engine/scene3d/camera.h"
#include "platform/gl/gl_renderer.h"
#include "platform/sdl/sdl_window.h"
#include "presentation/board_scene.h"
#include "scene/camera_rig.h"

namespace {

using Pendra::Board;
using Pendra::Trap;
using presentation_test::BoardScene;

constexpr int WIDTH = 540;
constexpr int HEIGHT = 960;

// SetUp opens a hidden window, its renderer and a scene with a 24-card board seen by the player's
// camera. Shoot draws that scene and returns its pixels, and OnScreen tells where a world point
// should appear in them, so a test can compare the two.
class BoardPicture : public ::testing::Test {
protected:
    void SetUp() override {
        platform::sdl::WindowOptions options;
        options.width = WIDTH;
        options.height = HEIGHT;
        options.hidden = true;
        options.vsync = false;
        platform::sdl::WindowError kind = platform::sdl::WindowError::None;
        std::string message;
        window_ = platform::sdl::SdlWindow::Create(options, kind, message);
        if (!window_) GTEST_SKIP() << "no OpenGL 3.3 window here: " << message;
        platform::gl::RendererOptions rendererOptions;
        rendererOptions.fonts.contentRoot = presentation_test::ContentRoot();
        renderer_ = platform::gl::GlRenderer::Create(rendererOptions, message);
        ASSERT_TRUE(renderer_) << message;
        const glm::ivec2 size = window_->DrawableSize();
        // Set before the scene is built, so that the scene and the render list in Shoot work with
        // the same size, the window's drawable one.
        screen_ = std::make_unique<engine::ScreenSizeScope>(engine::ScreenSize{size.x, size.y});
        scene_ = std::make_unique<BoardScene>();
        board_ = &scene_->MakeBoard(24);
        board_->gameObject().transform().SetLocalPosition(BoardScene::PLAYER_BOARD_POSITION);
        scene_->map().boardPlayer = engine::Ref<Board>(*board_);
        scene_->game().HideAllMenu();
        scene_->cam().transform().SetPosition(glm::vec3(0.0f));
        scene_->cam().LookBoard();
        // Lets the world run on after the camera was moved, so the tests do not start from the
        // frame of the move itself.
        scene_->world().StepSeconds(0.6f);
    }

    // The pixels returned are read back from the renderer, not from the saved file, so the checks
    // do not depend on PNG encoding.
    engine::Image Shoot(const std::string& name) {
        engine::RenderList list;
        engine::BuildRenderList(scene_->world().world(), engine::Screen::size(), list);
        renderer_->Render(list);
        const std::filesystem::path folder = std::filesystem::path(TRAPDOOR_BINARY_DIR) / "render_tests";
        std::filesystem::create_directories(folder);
        renderer_->SaveScreenshot((folder / (name + ".png")).string());
        return renderer_->ReadScreen();
    }

    // The depth in z is dropped. The result goes into Pixel as it is, so both must count rows from
    // the same edge.
    glm::vec2 OnScreen(const glm::vec3& world) {
        const glm::vec3 p = scene_->cam().camera()->WorldToScreenPoint(world);
        return {p.x, p.y};
    }

    // Destroyed from the last to the first: the scene goes before the screen size it uses, and the
    // renderer before the window.
    std::unique_ptr<platform::sdl::SdlWindow> window_;
    std::unique_ptr<platform::gl::GlRenderer> renderer_;
    std::unique_ptr<engine::ScreenSizeScope> screen_;
    std::unique_ptr<BoardScene> scene_;
    Board* board_ = nullptr;
};

// Points outside are clamped to the edge: x 600.7 in a picture 540 wide reads column 539. A caller
// that cares must check the range itself. Pixels lie row by row, four bytes each, so x 3, y 2
// starts at byte (2 * 540 + 3) * 4 = 4332.
glm::u8vec4 Pixel(const engine::Image& image, glm::vec2 at) {
    const int x = std::clamp(static_cast<int>(at.x), 0, image.width - 1);
    const int y = std::clamp(static_cast<int>(at.y), 0, image.height - 1);
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) + static_cast<std::size_t>(x)) * 4u;
    return {image.rgba[i], image.rgba[i + 1], image.rgba[i + 2], image.rgba[i + 3]};
}

TEST_F(BoardPicture, TwentyFourCardsFromThePlayersSeat) {
    const engine::Image image = Shoot("board_24_player_seat");
    ASSERT_EQ(image.width, WIDTH);
    // Every card is on the screen and drawn: its face is not the background.
    const glm::vec4 background = scene_->cam().camera()->backgroundColor * 255.0f;
    for (const auto& trap : board_->GetTraps()) {
        // The offset is in the pivot's own space, so the point follows each card's place and tilt.
        const glm::vec2 face = OnScreen(trap->pivot->transform().TransformPoint({0.0f, 0.45f, -0.55f}));
        EXPECT_TRUE(face.x > 0 && face.x < WIDTH && face.y > 0 && face.y < HEIGHT) << trap->gameObject().name;
        const glm::u8vec4 p = Pixel(image, face);
        // The differences of red, green and blue are added up: 10 in each gives 30 and still
        // counts as background, 11 in each passes.
        EXPECT_GT(std::abs(p.r - background.r) + std::abs(p.g - background.g) + std::abs(p.b - background.b), 30.0f)
            << trap->gameObject().name << " is not drawn";
    }
}

TEST_F(BoardPicture, ATrapdoorInTheMiddleOfItsFall) {
    // With six columns, tile 13 is in row 13 / 6 = 2 and column 13 % 6 = 1, both counted from
    // zero.
    Trap& trap = *board_->GetTraps()[13];
    trap.Down();
    scene_->world().StepSeconds(Trap::ROTATION_TIME * 0.25f);
    Shoot("trap_mid_fall");
    const float angle = trap.pivot->transform().localEulerAngles().x;
    // A downward turn of 60 degrees may read as -60 or 300, and both become 300 here. An upward
    // one gives 60 and a door that has not moved gives 0, so both of those fail.
    EXPECT_GT(std::fmod(angle + 360.0f, 360.0f), 180.0f) << "the door has swung down, not up";
}

}  // namespace
