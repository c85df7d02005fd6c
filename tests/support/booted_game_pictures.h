#pragma once
// A booted game drawn into an offscreen window of 540 x 960, for the picture
// tests of the screens around a match: the shipped content, a settings store
// in memory, and helpers to pass the first frame, end a match either way and
// save what the window shows into render_tests/ in the build folder.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "core/game.h"
#include "core/map.h"
#include "engine/data/resources.h"
#include "engine/data/settings_store.h"
#include "engine/render/scene_render.h"
#include "engine/scene3d/mesh.h"
#include "engine/ui/screen.h"
#include "platform/gl/gl_renderer.h"
#include "platform/sdl/sdl_window.h"
#include "progression/a_resources_manager.h"
#include "progression/content/content_factories.h"
#include "progression/daily_popup.h"
#include "scene/game_boot.h"
#include "services/a_data_manager.h"
#include "support/picture_window.h"
#include "support/test_world.h"
#include "support/game_resources.h"

namespace testing_support {

class BootedGamePictures : public ::testing::Test {
protected:
    static constexpr int WIDTH = 540;
    static constexpr int HEIGHT = 960;
    static constexpr std::uint32_t SEED = 3;

    void SetUp() override {
        std::string message;
        window_ = testing_support::OpenPictureWindow(WIDTH, HEIGHT, message);
        if (!window_) GTEST_SKIP() << "no OpenGL 3.3 window here: " << message;
        const std::filesystem::path content = std::filesystem::path(TRAPDOOR_SOURCE_DIR) / "content";
        renderer_ = testing_support::OpenPictureRenderer(content, message);
        ASSERT_TRUE(renderer_) << message;
        const glm::ivec2 size = window_->DrawableSize();
        screen_ = std::make_unique<engine::ScreenSizeScope>(engine::ScreenSize{size.x, size.y});

        world_ = std::make_unique<TestWorld>();
        // The same deals, gifts and ads on every run, so the pictures and
        // the checks on them repeat.
        world_->world().random().SetSeed(Seed());
        resources_ = testing_support::DefaultGameResources(content);
        settings_ = std::make_shared<engine::MemorySettingsStore>();
        Pendra::GameUtils::ServicesSetup services;
        services.resources = resources_;
        scene_ = Pendra::BootGame(world_->world(), settings_, services);
        ASSERT_TRUE(scene_.game);
    }

    void TearDown() override {
        world_.reset();
        Pendra::AResourcesManager::SetDefaultResources(nullptr);
        Pendra::ADataManager::SetSettingsStore(nullptr);
    }

    // A suite may play the same screens on other deals.
    virtual std::uint32_t Seed() const { return SEED; }

    Pendra::Game& game() { return *scene_.game; }

    void FirstFrame() {
        world_->Step();
        if (game().dailyPopup && game().dailyPopup->isDisplayed) game().dailyPopup->Hide();
        world_->StepSeconds(1.5f);
    }

    void EndMatch(bool won) {
        if (game().state() != Pendra::Game::States::Playing) game().SetState(Pendra::Game::States::Playing);
        world_->StepSeconds(1.5f);
        ASSERT_TRUE(game().map);
        game().map->didWin = won;
        game().SetState(Pendra::Game::States::WillFinish);
        game().SetState(Pendra::Game::States::Finish);
        world_->Step();
    }

    // Draws what the window shows now.
    void Draw() {
        engine::RenderList list;
        engine::BuildRenderList(world_->world(), engine::Screen::size(), list);
        renderer_->Render(list);
    }

    void Shoot(const std::string& name) {
        Draw();
        const std::filesystem::path folder = std::filesystem::path(TRAPDOOR_BINARY_DIR) / "render_tests";
        std::filesystem::create_directories(folder);
        renderer_->SaveScreenshot((folder / (name + ".png")).string());
    }

    std::unique_ptr<platform::sdl::SdlWindow> window_;
    std::unique_ptr<platform::gl::GlRenderer> renderer_;
    std::unique_ptr<engine::ScreenSizeScope> screen_;
    std::unique_ptr<TestWorld> world_;
    std::shared_ptr<engine::Resources> resources_;
    std::shared_ptr<engine::MemorySettingsStore> settings_;
    Pendra::GameScene scene_;
};

}  // namespace testing_support
