// The whole game on a disk that refuses writes, drawn for a person to look
// at: the win screen of a match won while nothing could be saved, with the
// banner that tells the player so (render_tests/unsaved_progress_win.png in
// the build folder). The checks make sure the banner is up and in the
// player's language, that the won coins count, and that the disk has them
// once it takes writes again.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/game.h"
#include "core/map.h"
#include "engine/data/resources.h"
#include "engine/render/scene_render.h"
#include "engine/scene3d/mesh.h"
#include "engine/ui/graphic.h"
#include "engine/ui/screen.h"
#include "progression/a_resources_manager.h"
#include "progression/content/content_factories.h"
#include "progression/daily_popup.h"
#include "progression/data_manager.h"
#include "progression/menu_win.h"
#include "scene/game_boot.h"
#include "services/pd_manager.h"
#include "services/progress_saver.h"
#include "support/flaky_settings_file.h"
#include "support/picture_window.h"
#include "support/test_world.h"

namespace {

using namespace Pendra;
using States = Game::States;

// Boots the complete game on a settings store whose writes can be switched off, then plays one won
// match through the real states. The test keeps the `disk` switches it gave to the store and flips
// them: writes work during boot, fail from before the match until after the picture, then work
// again. The balance is therefore checked twice, first in the running game while nothing can be
// saved and later in the file behind the store.
constexpr int WIDTH = 540;
constexpr int HEIGHT = 960;

TEST(UnsavedProgressPicture, TheWinScreenOfAMatchWonWhileNothingCanBeSaved) {
    std::string message;
    auto window = testing_support::OpenPictureWindow(WIDTH, HEIGHT, message);
    // A machine without a window skips the test, but a renderer that fails in an open window is a
    // real failure, so the next check asserts.
    if (!window) GTEST_SKIP() << "no OpenGL 3.3 window here: " << message;
    const std::filesystem::path content = std::filesystem::path(TRAPDOOR_SOURCE_DIR) / "content";
    auto renderer = testing_support::OpenPictureRenderer(content, message);
    ASSERT_TRUE(renderer) << message;
    const glm::ivec2 size = window->DrawableSize();
    // The screen takes the size the window really draws at, which can differ from the size asked
    // for on a scaled display.
    const engine::ScreenSizeScope screen(engine::ScreenSize{size.x, size.y});

    engine::NullDevices devices;
    devices.language = std::make_shared<engine::FixedLanguage>("de");
    auto world = std::make_unique<TestWorld>(devices.devices());
    auto resources = std::make_shared<engine::Resources>(content);
    engine::RegisterMeshLoader(*resources);
    RegisterContentFactories(*resources);
    AResourcesManager::SetDefaultResources(resources);
    testing_support::FlakySettingsFile::Switches disk;
    auto store = testing_support::FlakyGameStore(disk);
    GameUtils::ServicesSetup services;
    services.resources = resources;
    const GameScene scene = BootGame(world->world(), store, services);
    ASSERT_TRUE(scene.game);
    Game& game = *scene.game;

    world->Step();
    if (game.dailyPopup && game.dailyPopup->isDisplayed) game.dailyPopup->Hide();
    world->StepSeconds(1.5f);
    const int coinsBefore = PDBehaviour::DATAMANAGER->GetCoins();

    // Refusal starts only after boot and the daily popup, so whatever waits to be saved later
    // comes from the match.
    disk.refusing = true;
    game.SetState(States::Playing);
    world->StepSeconds(1.5f);
    ASSERT_TRUE(game.map);
    // The result has to be on the map before the two closing states run, because they end the
    // match with it.
    game.map->didWin = true;
    game.SetState(States::WillFinish);
    game.SetState(States::Finish);
    MenuWin& win = *game.menuWin;
    world->StepSeconds(0.5f);
    win.Take();
    // Long enough for the coins to land, yet short of the 2.5 s after which the closing panel
    // would cover the win screen.
    world->StepSeconds(2.2f);

    auto* saver = GameUtils::PDManager::Get()->GetComponent<GameUtils::ProgressSaver>();
    ASSERT_NE(saver, nullptr);
    ASSERT_TRUE(saver->IsShown());
    const auto* label = saver->banner()->GetComponentInChildren<engine::Text>(true);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text, "Der Fortschritt kann nicht gespeichert werden");
    EXPECT_EQ(PDBehaviour::DATAMANAGER->GetCoins(), coinsBefore + MenuWin::BASE_MONEY);

    engine::RenderList list;
    engine::BuildRenderList(world->world(), engine::Screen::size(), list);
    renderer->Render(list);
    const std::filesystem::path folder = std::filesystem::path(TRAPDOOR_BINARY_DIR) / "render_tests";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(renderer->SaveScreenshot((folder / "unsaved_progress_win.png").string()));

    disk.refusing = false;
    // The extra 0.1 s carries the clock past the saver's next retry; stopping exactly on it could
    // miss the write by a rounding error.
    world->StepSeconds(GameUtils::ProgressSaver::RETRY_SECONDS + 0.1f);
    EXPECT_EQ(store->UnsavedCount(), 0u);
    EXPECT_EQ(store->file().GetInt("COINS1", 0), coinsBefore + MenuWin::BASE_MONEY);

    // The world goes first, while the default resources and the settings store its objects may use
    // are still set. Both are static and would otherwise leak into the next test.
    world.reset();
    AResourcesManager::SetDefaultResources(nullptr);
    ADataManager::SetSettingsStore(nullptr);
}

}  // namespace
