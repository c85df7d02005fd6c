#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/game.h"
#include "core/map.h"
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
#include "scene/game_scene.h"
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
        EXPECT_EQ(screen->gameObject().parent(), &game.gameObject()) << screen->gameObject().name;
    }
    ASSERT_TRUE(game.trash);
    EXPECT_EQ(game.trash->parent(), &game.gameObject());
    EXPECT_TRUE(game.menuGame->myCard);
    EXPECT_TRUE(game.menuGame->bonuses);
    ASSERT_TRUE(fixture.scene().cam->pdCamera);
}

TEST(SkeletonTest, TheSceneStartsHomeWithoutErrorsOnceItHasAMap) {
    testing_support::GameFixture fixture;
    fixture.BuildGame();
    fixture.AddCast(10);
    fixture.AddMapTemplate(4);
    fixture.world().Step(2);
    EXPECT_EQ(PDBehaviour::GAME->state(), Game::States::Home);
    EXPECT_TRUE(PDBehaviour::GAME->map);
    EXPECT_EQ(fixture.world().ErrorCount(), 0);
}

TEST(SkeletonTest, AScreenShownAndHiddenIsTraced) {
    testing_support::GameFixture fixture;
    Game& game = *fixture.BuildGame().game;
    game.menuWin->Display();
    game.menuWin->Hide();
    std::vector<std::pair<std::string, bool>> screens;
    for (const auto& e : fixture.world().TraceEvents()) {
        if (e["ev"] == "screen") screens.emplace_back(e["name"].get<std::string>(), e["shown"].get<bool>());
    }
    EXPECT_EQ(screens, (std::vector<std::pair<std::string, bool>>{{"MenuWin", true}, {"MenuWin", false}}));
    EXPECT_FALSE(game.menuWin->gameObject().activeSelf());
}

}  // namespace
