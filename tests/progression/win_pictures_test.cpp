// Pictures of the screens around a match, for a person to look at: home, the
// win screen while its coins fly, the closing panel, the lose screen and the
// gift screen with some boxes open. They are drawn from the shipped content
// into render_tests/ in the build folder; the checks only make sure each
// screen was up when it was drawn.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/character.h"
#include "core/game.h"
#include "core/map.h"
#include "engine/data/resources.h"
#include "engine/render/scene_render.h"
#include "engine/scene3d/mesh.h"
#include "engine/ui/screen.h"
#include "platform/gl/gl_renderer.h"
#include "platform/sdl/sdl_window.h"
#include "progression/a_resources_manager.h"
#include "progression/content/content_factories.h"
#include "progression/daily_popup.h"
#include "progression/data_manager.h"
#include "progression/gift_element.h"
#include "progression/menu_home.h"
#include "progression/menu_lose.h"
#include "progression/menu_win.h"
#include "progression/pop_up.h"
#include "progression/resources_manager.h"
#include "progression/ui_keys.h"
#include "scene/game_boot.h"
#include "support/booted_game_pictures.h"
#include "support/picture_window.h"
#include "support/test_world.h"

namespace {

using namespace Pendra;
using States = Game::States;

class AroundPictures : public testing_support::BootedGamePictures {};

// One boot of the whole content for every picture: the hall is heavy to build.
TEST_F(AroundPictures, HomeGiftWinClosingPanelAndLose) {
    settings_->SetInt("TOURNAMENTUNLOCK1", 2);
    settings_->SetInt("COINS1", 12345);
    settings_->SetInt("UIKeysKEYS1", 2);
    FirstFrame();
    world_->StepSeconds(2.0f);
    EXPECT_TRUE(game().menuHome->gameObject().activeSelf());
    Shoot("around_home");

    // A third key: the next start of play opens the gift screen.
    UIKeys& keys = *game().uikeys;
    settings_->SetInt("UIKeysKEYS1", 3);
    game().SetState(States::Playing);
    world_->StepSeconds(0.6f);
    if (keys.isOpen) {
        // Ordinary boxes only: a won special character would leave for the
        // collection and take the rest of the pictures with it.
        int opened = 0;
        for (GiftElement* box : keys.GetGifts()) {
            if (box->special() || opened == 3) continue;
            box->GetComponent<engine::Button>()->Press();
            ++opened;
        }
        world_->StepSeconds(1.0f);
        Shoot("around_gift_screen");
        keys.Hide();
    } else {
        ADD_FAILURE() << "no locked special character in the shipped content for the gift screen";
    }
    world_->StepSeconds(0.5f);

    EndMatch(true);
    MenuWin& win = *game().menuWin;
    ASSERT_TRUE(win.gameObject().activeSelf());
    world_->StepSeconds(1.0f);
    Shoot("around_win_offer");
    win.Take();
    world_->StepSeconds(1.3f);
    Shoot("around_win_coins");
    world_->StepSeconds(2.5f);
    EXPECT_TRUE(win.popUp->gameObject().activeSelf());
    Shoot("around_win_closing_panel");

    game().SetState(States::Home);
    world_->StepSeconds(0.5f);
    EndMatch(false);
    world_->StepSeconds(0.5f);
    EXPECT_TRUE(game().menuLose->gameObject().activeSelf());
    Shoot("around_lose");
}

}  // namespace
