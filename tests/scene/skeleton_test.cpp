/*
 * Checks the object graph that building the game leaves behind: singletons set and standing as
 * root objects, screens and trash parented to the game object, and a Home state once a cast and a
 * map template exist. Most tests go through GameFixture, whose BuildGame returns the GameScene the
 * assertions compare against. The boot test calls BootGame directly with its own world, settings
 * store and content folder, so it also has to clear the shared store and delete the folder itself.
 */
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "support/process_token.h"
#include "core/game.h"
#include "core/map.h"
#include "engine/data/resources.h"
#include "interface/menu_game.h"
#include "interface/my_card.h"
#include "interface/ui_bonuses.h"
#include "presentation/cam.h"
#include "progression/daily_popup.h"
#include "progression/data_manager.h"
#include "progression/inventory.h"
#include "progression/menu_home.h"
#include "progression/menu_lose.h"
#include "progression/menu_money.h"
#include "progression/menu_win.h"
#include "progression/resources_manager.h"
#include "progression/ui_keys.h"
#include "scene/game_boot.h"
#include "scene/game_scene.h"
#include "services/a_data_manager.h"
#include "services/pd_manager.h"
#include "support/game_fixture.h"

namespace {

using namespace Pendra;

TEST(SkeletonTest, EverySingletonIsFoundAmongTheRoots) {
    testing_support::GameFixture fixture;
    const GameScene& scene = fixture.BuildGame();
    EXPECT_TRUE(PDBehaviour::IsInit());
    EXPECT_EQ(PDBehaviour::GAME, scene.game);
    EXPECT_EQ(PDBehaviour::INVENTORY, scene.inventory);
    EXPECT_EQ(PDBehaviour::RESOURCESMANAGER, scene.resourcesManager);
    EXPECT_EQ(PDBehaviour::DATAMANAGER, scene.dataManager);
    EXPECT_EQ(PDBehaviour::CAM, scene.cam);
    // Each is a root object of its own.
    for (const engine::Component* c : std::vector<const engine::Component*>{
             scene.game.get(), scene.inventory.get(), scene.resourcesManager.get(), scene.dataManager.get(),
             scene.cam.get()}) {
        // An ASSERT, because the next line dereferences the pointer; a null one ends the test here
        // instead of crashing it.
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->gameObject().parent(), nullptr) << c->gameObject().name;
    }
}

TEST(SkeletonTest, GameHoldsEveryScreenAndTheTrash) {
    testing_support::GameFixture fixture;
    Game& game = *fixture.BuildGame().game;
    const std::vector<const engine::Component*> screens = {game.menuHome.get(), game.menuGame.get(),
                                                           game.menuWin.get(),  game.menuLose.get(),
                                                           game.menuMoney.get(), game.dailyPopup.get(),
                                                           game.uikeys.get()};
    for (const engine::Component* screen : screens) {
        ASSERT_NE(screen, nullptr);
        // Parents are compared by address, so a screen nested inside another screen fails just as
        // one left at the root does.
        EXPECT_EQ(screen->gameObject().parent(), &game.gameObject()) << screen->gameObject().name;
    }
    ASSERT_TRUE(game.trash);
    EXPECT_EQ(game.trash->parent(), &game.gameObject());
    EXPECT_TRUE(game.menuGame->myCard);
    EXPECT_TRUE(game.menuGame->bonuses);
    ASSERT_TRUE(fixture.scene().cam->pdCamera);
}

TEST(SkeletonTest, TheSceneStartsHomeWithoutGameErrorsOnceItHasAMap) {
    testing_support::GameFixture fixture;
    fixture.BuildGame();
    // The cast and the map template go in before the world is stepped, so they are there by the
    // time the game is expected to reach Home with a map.
    fixture.AddCast(10);
    fixture.AddMapTemplate(4);
    fixture.world().Step(2);
    EXPECT_EQ(PDBehaviour::GAME->state(), Game::States::Home);
    EXPECT_TRUE(PDBehaviour::GAME->map);
    // The fixture's map is a bare board; only the game's own set-up is judged here.
    for (const auto& line : fixture.world().logs()) {
        // With position 0, rfind can match only at the very start, so this is a prefix test:
        // "Game: x" counts, "Map: Game: x" does not.
        if (line.level == engine::LogLevel::Error && line.text.rfind("Game:", 0) == 0) ADD_FAILURE() << line.text;
    }
}

TEST(SkeletonTest, AScreenShownAndHiddenIsTraced) {
    testing_support::GameFixture fixture;
    Game& game = *fixture.BuildGame().game;
    game.menuWin->Display();
    game.menuWin->Hide();
    std::vector<std::pair<std::string, bool>> screens;
    for (const auto& e : fixture.world().TraceEvents()) {
        // Other kinds of event are dropped, but a screen event from any other screen stays in and
        // would break the exact comparison below.
        if (e["ev"] == "screen") screens.emplace_back(e["name"].get<std::string>(), e["shown"].get<bool>());
    }
    EXPECT_EQ(screens, (std::vector<std::pair<std::string, bool>>{{"MenuWin", true}, {"MenuWin", false}}));
    EXPECT_FALSE(game.menuWin->gameObject().activeSelf());
}

}  // namespace

namespace {

using namespace Pendra;

TEST(BootTest, FacadeComesFirstAndTheStoresUseTheGivenSettings) {
    testing_support::TestWorld world;
    auto settings = std::make_shared<engine::MemorySettingsStore>();
    // Written before BootGame, so that a numMap of 2 below ties the game to this store.
    settings->SetInt("NUM_MAP1", 2);
    const auto root = std::filesystem::temp_directory_path() / ("trapdoor-boot-" + testing_support::ProcessToken());
    std::filesystem::create_directories(root / "content");
    const GameScene scene = BootGame(world.world(), settings,
                                     {std::make_shared<engine::Resources>(root / "content"), std::filesystem::path()});
    ASSERT_NE(GameUtils::PDManager::Get(), nullptr);
    // The position matters, not mere presence: the facade's object has to be the first root.
    EXPECT_EQ(world->SceneRoots().front(), &GameUtils::PDManager::Get()->gameObject());
    EXPECT_EQ(scene.game->numMap, 2);
    scene.dataManager->AddCoins(5, "test");
    // The other direction: coins added through the data manager must land in the given store. The
    // default of 0 makes a missing key fail.
    EXPECT_EQ(settings->GetInt("COINS1", 0), 5);
    // Set on the class and not on an instance, so the store would otherwise stay in place for
    // later tests in the same process.
    ADataManager::SetSettingsStore(nullptr);
    std::filesystem::remove_all(root);
}

}  // namespace
