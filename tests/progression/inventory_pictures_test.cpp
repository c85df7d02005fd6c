// The collection and the daily popup of the real game on the shipped
// content, drawn through the OpenGL renderer at the phone size of 540 x 960
// and saved in the build folder (render_tests/) for a person to look at: the
// collection in the middle of a slide, a card being revealed, and the daily
// popup on the second day. The checks are the layout rules every picture
// keeps: the screen's controls lie on the screen and do not overlap, and the
// cards near the middle of the view are drawn on screen.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/character.h"
#include "core/game.h"
#include "engine/data/resources.h"
#include "engine/render/scene_render.h"
#include "engine/scene3d/camera.h"
#include "engine/scene3d/mesh.h"
#include "engine/ui/ui.h"
#include "platform/gl/gl_renderer.h"
#include "platform/sdl/sdl_window.h"
#include "progression/a_resources_manager.h"
#include "progression/content/content_factories.h"
#include "progression/daily_popup.h"
#include "progression/daily_popup_character.h"
#include "progression/data_manager.h"
#include "progression/inventory.h"
#include "progression/inventory_controller.h"
#include "progression/menu_inventory.h"
#include "progression/trap_inventory.h"
#include "progression/ui_keys.h"
#include "scene/game_boot.h"
#include "support/picture_window.h"
#include "support/test_world.h"
#include "support/ui_input.h"
#include "support/game_resources.h"

namespace progression_test {
namespace {

using namespace Pendra;

// Boots the real game inside a TestWorld, steps it to a chosen moment, saves one frame as a PNG
// and then checks positions on the 540 x 960 screen. Boot fills scene_, which the other helpers
// read, so it has to run before OpenCollection and the checks. Buttons are measured by their
// screen corners, cards by projecting their world position through the collection's camera. The
// saved picture is not compared with anything, so a test fails only on a failed boot or save, an
// unexpected game state or a broken layout rule.
constexpr int WIDTH = 540;
constexpr int HEIGHT = 960;

class CollectionPictures : public ::testing::Test {
protected:
    // A skip or a failed assertion here keeps the test body from running, so the tests can use the
    // window, renderer and resources without checking them again.
    void SetUp() override {
        std::string message;
        window_ = testing_support::OpenPictureWindow(WIDTH, HEIGHT, message);
        if (!window_) GTEST_SKIP() << "no OpenGL 3.3 window here: " << message;
        const std::filesystem::path content = std::filesystem::path(TRAPDOOR_SOURCE_DIR) / "content";
        renderer_ = testing_support::OpenPictureRenderer(content, message);
        ASSERT_TRUE(renderer_) << message;
        // Held by the fixture so that the size stays in force for the whole test; Shoot reads it
        // back through engine::Screen::size().
        screen_ = std::make_unique<engine::ScreenSizeScope>(engine::ScreenSize{WIDTH, HEIGHT});
        // A fixed seed makes draws from engine::Random repeat from run to run.
        engine::Random::SetSeed(5);
        resources_ = testing_support::DefaultGameResources(content);
    }
    // The default resources are static and would outlive the fixture, so they are cleared for the
    // next test. GoogleTest calls this even when SetUp skipped.
    void TearDown() override { AResourcesManager::SetDefaultResources(nullptr); }

    // Starts the game on `today` with the player's earlier progress in `store`.
    void Boot(std::shared_ptr<engine::MemorySettingsStore> store, engine::LocalDate today) {
        // The date has to be set before BootGame, because the daily popup depends on the day the
        // game finds while starting.
        world_.nulls().clock->SetToday(today);
        GameUtils::ServicesSetup services;
        services.resources = resources_;
        scene_ = BootGame(world_.world(), std::move(store), services);
        // A failed ASSERT in a helper leaves only that helper; the calling test runs on.
        ASSERT_TRUE(scene_.game);
        world_.Step();
    }
    // Swaps the active root object from the game to the collection, after closing the popup and
    // key hints that may be open over it.
    void OpenCollection() {
        if (scene_.game->dailyPopup) scene_.game->dailyPopup->Hide();
        if (scene_.game->uikeys) scene_.game->uikeys->isOpen = false;
        scene_.game->gameObject().SetActive(false);
        scene_.inventory->gameObject().SetActive(true);
        // Initialisation may take several steps. The limit of 10 turns a collection that never
        // gets ready into a failed assertion instead of an endless loop.
        for (int i = 0; i < 10 && !scene_.inventory->isInit(); ++i) world_.Step();
        ASSERT_TRUE(scene_.inventory->isInit());
        world_.Step();
    }

    // Draws the world as it stands, without stepping it, so checks made right after the call see
    // the same moment as the picture.
    void Shoot(const std::string& name) {
        engine::RenderList list;
        engine::BuildRenderList(world_.world(), engine::Screen::size(), list);
        renderer_->Render(list);
        const std::filesystem::path folder = std::filesystem::path(TRAPDOOR_BINARY_DIR) / "render_tests";
        std::filesystem::create_directories(folder);
        ASSERT_TRUE(renderer_->SaveScreenshot((folder / (name + ".png")).string()));
    }

    // The shown buttons under `root` lie on the screen and do not overlap.
    static void CheckButtons(engine::SceneObject& root) {
        std::vector<std::pair<std::string, glm::vec4>> shown;
        root.ForEachInSubtree([&](engine::SceneObject& object) {
            if (!object.activeInHierarchy() || !object.GetComponent<engine::Button>()) return;
            const auto* rect = object.GetComponent<engine::RectTransform>();
            if (!rect) return;
            const auto corners = rect->GetScreenCorners();
            // Corners 0 and 2 are opposite, giving left, low y, right, high y in x, y, z, w. The
            // comparisons below rely on that order.
            const glm::vec4 box{corners[0].x, corners[0].y, corners[2].x, corners[2].y};
            EXPECT_GE(box.x, -0.5f) << object.name;
            EXPECT_GE(box.y, -0.5f) << object.name;
            EXPECT_LE(box.z, WIDTH + 0.5f) << object.name;
            EXPECT_LE(box.w, HEIGHT + 0.5f) << object.name;
            for (const auto& [other, b] : shown) {
                // One separating side is enough, and touching edges count as apart: boxes spanning
                // x 10 to 100 and 100 to 200 pass because 100 <= 100.
                const bool apart = box.z <= b.x || b.z <= box.x || box.w <= b.y || b.w <= box.y;
                EXPECT_TRUE(apart) << object.name << " overlaps " << other;
            }
            // Added only after the comparison, so a button never meets itself and each pair is
            // tested once.
            shown.push_back({object.name, box});
        });
    }

    // The cards standing near the middle of the view are drawn on the screen,
    // between the title and the buttons.
    void CheckStandingCardsInView() {
        const engine::Camera* eye = scene_.inventory->GetComponentInChildren<engine::Camera>();
        ASSERT_NE(eye, nullptr);
        const float offset = scene_.inventory->inventoryController->offset();
        int checked = 0;
        for (TrapInventory* card : scene_.inventory->GetTrapInventory()) {
            // Keeps cards whose local x lies from offset - 0.1 to offset + 3.1. With an offset of
            // 3, a card at x 3 gives -1.5 and is checked, while one at x 7 gives 2.5 and is
            // skipped.
            if (std::abs(card->transform().localPosition().x - offset - 1.5f) > 1.6f) continue;
            const glm::vec3 p = eye->WorldToScreenPoint(card->transform().position());
            EXPECT_GT(p.z, 0.0f) << card->character->characterName;
            EXPECT_GT(p.x, 0.0f) << card->character->characterName;
            EXPECT_LT(p.x, WIDTH) << card->character->characterName;
            // The allowed band runs from y 115.2 to 787.2 on the 960 pixel height.
            EXPECT_GT(p.y, HEIGHT * 0.12f) << card->character->characterName;
            EXPECT_LT(p.y, HEIGHT * 0.82f) << card->character->characterName;
            ++checked;
        }
        // Without a minimum count, a view with no cards near its middle would pass unchecked.
        EXPECT_GE(checked, 8);
    }

    TestWorld world_;
    // Members are destroyed in reverse order, so the renderer goes before the window it draws
    // into.
    std::unique_ptr<platform::sdl::SdlWindow> window_;
    std::unique_ptr<platform::gl::GlRenderer> renderer_;
    std::unique_ptr<engine::ScreenSizeScope> screen_;
    std::shared_ptr<engine::Resources> resources_;
    GameScene scene_;
};

TEST_F(CollectionPictures, TheCollectionInTheMiddleOfASlide) {
    Boot(std::make_shared<engine::MemorySettingsStore>(), {2026, 3, 5});
    ASSERT_GE(scene_.inventory->elements.size(), 25u);
    OpenCollection();
    // Dragging 250 pixels to the left raises the offset.
    testing_support::PressAndDrag(world_, {420.0f, 500.0f}, {170.0f, 500.0f}, 3);
    world_.Step(3);
    const float offset = scene_.inventory->inventoryController->offset();
    EXPECT_GT(offset, 0.5f);
    Shoot("collection_mid_slide");
    world_.Step(40);
    // Further growth after the picture proves that it was taken during the slide and not at its
    // end.
    EXPECT_GT(scene_.inventory->inventoryController->offset(), offset) << "the grid was still gliding";
    CheckButtons(scene_.inventory->gameObject());
    CheckStandingCardsInView();
}

TEST_F(CollectionPictures, ACardBeingRevealed) {
    Boot(std::make_shared<engine::MemorySettingsStore>(), {2026, 3, 5});
    OpenCollection();
    // Exactly one price is added, so the balance of 0 checked below shows that the purchase took
    // all of it.
    scene_.dataManager->AddCoins(Inventory::SKIN_PRICE, "test");
    // The menu gets a step to react to the new coins before its button is read.
    world_.Step();
    MenuInventory& menu = *scene_.inventory->GetComponent<MenuInventory>();
    ASSERT_TRUE(menu.bBuy->interactable);
    menu.bBuy->Press();
    TrapInventory* revealed = nullptr;
    for (int i = 0; i < 200 && !revealed; ++i) {
        world_.Step();
        for (TrapInventory* card : scene_.inventory->GetTrapInventory()) {
            // Both conditions must hold in the same step, which stops the wait while the card is
            // still moving and its effect is showing.
            if (card->inTween && card->fxUnlocked->activeSelf()) revealed = card;
        }
    }
    ASSERT_NE(revealed, nullptr);
    Shoot("collection_unlock_reveal");
    EXPECT_EQ(scene_.dataManager->GetCoins(), 0);
    CheckButtons(scene_.inventory->gameObject());
    const engine::Camera* eye = scene_.inventory->GetComponentInChildren<engine::Camera>();
    const glm::vec3 p = eye->WorldToScreenPoint(revealed->transform().position());
    EXPECT_GT(p.x, 0.0f);
    EXPECT_LT(p.x, WIDTH);
}

TEST_F(CollectionPictures, TheDailyPopupOnTheSecondDay) {
    auto store = std::make_shared<engine::MemorySettingsStore>();
    // Saved progress as the first day would leave it; Boot then starts on the following day.
    store->SetInt("UIDailyPopupDAYS1", 0);
    store->SetString("UIDailyPopupDAY_NAME1", "03/05");
    Boot(store, {2026, 3, 6});
    DailyPopup& popup = *scene_.game->dailyPopup;
    ASSERT_TRUE(popup.isDisplayed);
    if (scene_.game->uikeys) scene_.game->uikeys->gameObject().SetActive(false);
    world_.StepSeconds(0.5f);
    const auto slots = popup.GetDailyPopupCharacter();
    // Has to stop the test on a wrong count, since slots[0] is read next.
    ASSERT_EQ(slots.size(), 7u);
    EXPECT_EQ(slots[0]->character()->characterName, "Baby");
    Shoot("daily_popup_day2");
    CheckButtons(popup.gameObject());
    // The slots lie inside the panel, apart from one another.
    std::vector<glm::vec4> boxes;
    for (DailyPopupCharacter* slot : slots) {
        const auto corners = slot->GetComponent<engine::RectTransform>()->GetScreenCorners();
        const glm::vec4 box{corners[0].x, corners[0].y, corners[2].x, corners[2].y};
        EXPECT_GE(box.x, 0.0f);
        EXPECT_LE(box.z, WIDTH);
        for (const glm::vec4& b : boxes) {
            // Unlike CheckButtons, this lets neighbours overlap by up to half a pixel: a slot
            // ending at 100.4 passes beside one starting at 100.
            EXPECT_TRUE(box.z <= b.x + 0.5f || b.z <= box.x + 0.5f || box.w <= b.y + 0.5f || b.w <= box.y + 0.5f);
        }
        boxes.push_back(box);
    }
}

}  // namespace
}  // namespace progression_test
