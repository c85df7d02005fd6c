// Pictures of the screens around a match as a newcomer meets them, drawn
// from the shipped content at 540 x 960 into render_tests/ in the build
// folder for a person to look at: the panels and gauges, the collection
// (locked cards, the far end of the grid, a short purse, the day's card),
// the win screen counting up and its next-round panel, the lose screen, the
// first day's daily popup, the match's bonuses and skip, the settings with
// every switch off, and the keys beside the gift screen and the rescue
// offer. Each picture also checks the thing a player would look for in it.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/character.h"
#include "core/game.h"
#include "core/map.h"
#include "engine/data/resources.h"
#include "engine/render/scene_render.h"
#include "engine/scene3d/camera.h"
#include "engine/scene3d/mesh.h"
#include "engine/ui/screen.h"
#include "engine/ui/ui.h"
#include "interface/menu_game.h"
#include "interface/ui_questions.h"
#include "interface/ui_questions_button.h"
#include "interface/ui_rescue.h"
#include "platform/gl/gl_renderer.h"
#include "platform/sdl/sdl_window.h"
#include "progression/a_resources_manager.h"
#include "progression/content/content_factories.h"
#include "progression/daily_popup.h"
#include "progression/data_manager.h"
#include "progression/inventory.h"
#include "progression/inventory_controller.h"
#include "progression/menu_inventory.h"
#include "progression/menu_lose.h"
#include "progression/menu_win.h"
#include "progression/pop_up.h"
#include "progression/trap_inventory.h"
#include "progression/ui_keys.h"
#include "scene/game_boot.h"
#include "services/a_data_manager.h"
#include "services/pd_manager.h"
#include "services/setting_manager.h"
#include "support/picture_window.h"
#include "support/test_world.h"
#include "support/ui_input.h"
#include "support/game_resources.h"

namespace progression_test {
namespace {

using namespace Pendra;
using States = Game::States;

// The window and the engine's screen size are both set from this pair, so layout and picture
// match. The drag points used in the collection test, such as {480, 500}, lie within it.
constexpr int WIDTH = 540;
constexpr int HEIGHT = 960;

// A test first puts the player's earlier progress in `store_`, then calls Boot, steps the world to
// the moment it wants and calls Shoot. Progress written after Boot would come too late for
// whatever the game reads while it starts.
class AroundMatchPictures : public ::testing::Test {
protected:
    void SetUp() override {
        std::string message;
        window_ = testing_support::OpenPictureWindow(WIDTH, HEIGHT, message);
        // A machine without a window skips the test, while a renderer that fails in an existing
        // window is a real failure, hence the ASSERT further down.
        if (!window_) GTEST_SKIP() << "no OpenGL 3.3 window here: " << message;
        const std::filesystem::path content = std::filesystem::path(TRAPDOOR_SOURCE_DIR) / "content";
        renderer_ = testing_support::OpenPictureRenderer(content, message);
        ASSERT_TRUE(renderer_) << message;
        screen_ = std::make_unique<engine::ScreenSizeScope>(engine::ScreenSize{WIDTH, HEIGHT});
        // A fixed seed makes the world's random draws repeat, so a picture can be compared with
        // the one from the run before.
        world_.world().random().SetSeed(3);
        resources_ = testing_support::DefaultGameResources(content);
    }
    // Both settings live outside the fixture and would otherwise reach into the next test.
    // GoogleTest calls this after a skipped SetUp as well, when nothing has been booted.
    void TearDown() override {
        AResourcesManager::SetDefaultResources(nullptr);
        ADataManager::SetSettingsStore(nullptr);
    }

    // Starts the game on `today` with the player's earlier progress in `store_`.
    void Boot(engine::LocalDate today = {2026, 3, 5}) {
        // The day is set before the game is built, so that the first frame already decides on the
        // daily popup with it.
        world_.nulls().clock->SetToday(today);
        GameUtils::ServicesSetup services;
        services.resources = resources_;
        scene_ = BootGame(world_.world(), store_, services);
        ASSERT_TRUE(scene_.game);
        world_.Step();
    }
    Game& game() { return *scene_.game; }

    // Does nothing when there is no popup or it is not displayed, so a test can call it whatever
    // the day brought.
    void CloseDailyPopup() {
        if (game().dailyPopup && game().dailyPopup->isDisplayed) game().dailyPopup->Hide();
    }
    // Swaps the game for the collection by switching the two objects. Popup and keys are dealt
    // with first, while the game object is still active.
    void OpenCollection() {
        CloseDailyPopup();
        if (game().uikeys) game().uikeys->isOpen = false;
        game().gameObject().SetActive(false);
        scene_.inventory->gameObject().SetActive(true);
        // The collection may need several frames to get ready. The limit of 10 turns a start that
        // hangs into a failed ASSERT instead of an endless loop.
        for (int i = 0; i < 10 && !scene_.inventory->isInit(); ++i) world_.Step();
        ASSERT_TRUE(scene_.inventory->isInit());
        world_.Step();
    }
    // Takes a match to its end from any state; one already in Playing is not started anew. The
    // result is written to the map before WillFinish and Finish, so it is there when the end of
    // the match is handled.
    void EndMatch(bool won) {
        if (game().state() != States::Playing) game().SetState(States::Playing);
        world_.StepSeconds(1.5f);
        ASSERT_TRUE(game().map);
        game().map->didWin = won;
        game().SetState(States::WillFinish);
        game().SetState(States::Finish);
        world_.Step();
    }

    // Draws the world as it stands and does not advance time, so the caller's last step decides
    // what is seen. A second picture of the same name would overwrite the first.
    void Shoot(const std::string& name) {
        engine::RenderList list;
        engine::BuildRenderList(world_.world(), engine::Screen::size(), list);
        renderer_->Render(list);
        const std::filesystem::path folder = std::filesystem::path(TRAPDOOR_BINARY_DIR) / "render_tests";
        std::filesystem::create_directories(folder);
        ASSERT_TRUE(renderer_->SaveScreenshot((folder / (name + ".png")).string()));
    }

    TestWorld world_;
    std::shared_ptr<engine::MemorySettingsStore> store_ = std::make_shared<engine::MemorySettingsStore>();
    // Members are destroyed in reverse order, so the renderer goes while its window still exists.
    // Keep the window declared first.
    std::unique_ptr<platform::sdl::SdlWindow> window_;
    std::unique_ptr<platform::gl::GlRenderer> renderer_;
    std::unique_ptr<engine::ScreenSizeScope> screen_;
    std::shared_ptr<engine::Resources> resources_;
    GameScene scene_;
};

TEST_F(AroundMatchPictures, CollectionLockedCardsTheFarEndAndAShortPurse) {
    Boot();
    OpenCollection();
    Shoot("around_collection_start");
    // Slide to the far end of the grid and let it settle.
    for (int i = 0; i < 6; ++i) testing_support::PressAndDrag(world_, {480.0f, 500.0f}, {60.0f, 500.0f}, 3);
    // The six drags each pull 420 to the left, from 480 to 60. The offset is compared with the
    // board's length only after these frames, once the movement has ended.
    world_.Step(60);
    EXPECT_NEAR(scene_.inventory->inventoryController->offset(), scene_.inventory->GetBoardLenght(), 0.01f);
    Shoot("around_collection_far_end");

    MenuInventory& menu = *scene_.inventory->GetComponent<MenuInventory>();
    // With an empty store the purse must hold less than a skin costs; otherwise the press below
    // would buy one and the picture would show something else.
    ASSERT_LT(scene_.dataManager->GetCoins(), Inventory::SKIN_PRICE);
    menu.bBuy->Press();
    world_.StepSeconds(0.4f);
    Shoot("around_collection_short_purse");
}

TEST_F(AroundMatchPictures, TheDaysCardInItsSlot) {
    // The stored date 03/05 is the day before the boot date, so a new day has begun and the popup
    // must come up by itself.
    store_->SetInt("UIDailyPopupDAYS1", 0);
    store_->SetString("UIDailyPopupDAY_NAME1", "03/05");
    Boot({2026, 3, 6});
    ASSERT_TRUE(game().dailyPopup->isDisplayed);
    game().dailyPopup->Hide();
    // The game hands the day's card to the collection, which shows it won.
    for (int i = 0; i < 400 && !(scene_.inventory->gameObject().activeInHierarchy() && scene_.inventory->isInit() &&
                                 !scene_.inventory->isAnimate);
         ++i) {
        world_.Step();
    }
    // The wait above stops as soon as the collection is active, ready and no longer animating, or
    // after 400 frames; the ASSERT below catches a collection that never opened.
    world_.StepSeconds(1.0f);
    ASSERT_TRUE(scene_.inventory->gameObject().activeInHierarchy());
    Shoot("around_collection_daily_card");
}

TEST_F(AroundMatchPictures, TheFirstDaysDailyPopup) {
    Boot();
    ASSERT_TRUE(game().dailyPopup->isDisplayed);
    world_.StepSeconds(0.5f);
    Shoot("around_daily_first_day");
}

TEST_F(AroundMatchPictures, PanelsWinCountUpNextRoundAndLose) {
    store_->SetInt("COINS1", 12345);
    store_->SetInt("TOURNAMENTUNLOCK1", 1);
    Boot();
    CloseDailyPopup();
    world_.StepSeconds(1.5f);
    Shoot("around_panels_home");

    EndMatch(true);
    MenuWin& win = *game().menuWin;
    ASSERT_TRUE(win.gameObject().activeSelf());
    world_.StepSeconds(1.0f);
    Shoot("around_win_explained");
    // The tripled reward: the 200 more float up over the amount.
    win.AddMoney(200);
    // Short on purpose: the picture has to catch the amount while it is still counting. The 3.5
    // seconds after it let the count finish and the next-round panel open without a press.
    world_.StepSeconds(0.15f);
    Shoot("around_win_count_up");
    world_.StepSeconds(3.5f);
    ASSERT_TRUE(win.popUp->gameObject().activeSelf());
    world_.StepSeconds(0.6f);
    Shoot("around_win_next_round");

    // Leaving through Home means EndMatch no longer finds the game in Playing, so it starts a new
    // match for the lose screen.
    game().SetState(States::Home);
    world_.StepSeconds(0.5f);
    EndMatch(false);
    world_.StepSeconds(0.5f);
    ASSERT_TRUE(game().menuLose->gameObject().activeSelf());
    Shoot("around_lose_retry");
}

TEST_F(AroundMatchPictures, BonusesAndSkipInAMatch) {
    Boot();
    CloseDailyPopup();
    world_.StepSeconds(0.5f);
    game().SetState(States::Playing);
    for (int i = 0; i < 300 && game().map->state() != Map::States::Answering; ++i) world_.Step();
    ASSERT_EQ(game().map->state(), Map::States::Answering);
    world_.StepSeconds(2.5f);
    Shoot("around_match_bonuses");

    // The player asks; the challenger's turn brings the yes / no buttons and the skip.
    UIQuestions& questions = *game().menuGame->uiQuestion;
    const auto offers = questions.GetUIQuestionsButton();
    ASSERT_FALSE(offers.empty());
    offers.front()->GetComponent<engine::Button>()->Press();
    for (int i = 0; i < 900 && !game().map->isChallengerTurn; ++i) world_.Step();
    ASSERT_TRUE(game().map->isChallengerTurn);
    // The skip button grows into view. Comparing with 0.99 rather than 1 keeps a rounding error in
    // the scale from holding up the loop.
    for (int i = 0; i < 300 && game().menuGame->bSkip->transform().localScale().x < 0.99f; ++i) world_.Step();
    world_.StepSeconds(0.3f);
    Shoot("around_match_skip");
}

TEST_F(AroundMatchPictures, SettingsWithEverySwitchOff) {
    Boot();
    CloseDailyPopup();
    GameUtils::SettingManager& settings = *GameUtils::PDManager::Get()->settingManager;
    settings.Show();
    world_.Step();
    for (auto* button : {settings.bSoundEffect.get(), settings.bSoundMusic.get(), settings.bVibration.get()}) {
        ASSERT_NE(button, nullptr);
        button->Press();
    }
    world_.StepSeconds(0.3f);
    Shoot("around_settings_off");
}

TEST_F(AroundMatchPictures, KeysBesideTheGiftScreenAndTheRescue) {
    // Keys stored before the boot are what make the gift screen open once the match starts below.
    store_->SetInt("UIKeysKEYS1", 3);
    Boot();
    CloseDailyPopup();
    world_.StepSeconds(1.0f);
    game().SetState(States::Playing);
    world_.StepSeconds(0.8f);
    UIKeys& keys = *game().uikeys;
    ASSERT_TRUE(keys.isOpen) << "no locked special character in the shipped content for the gift screen";
    Shoot("around_keys_gift_screen");
    keys.Hide();
    for (int i = 0; i < 300 && game().map->state() != Map::States::Answering; ++i) world_.Step();
    // The offer is opened directly instead of by losing a match, and its answer goes to an empty
    // callback because only the picture matters.
    game().menuGame->rescue->Show([](bool) {});
    world_.StepSeconds(1.0f);
    Shoot("around_keys_rescue");
}

}  // namespace
}  // namespace progression_test
