// The focus ring on the screens around a match, drawn for a person to look
// at (render_tests/focus_*.png in the build folder), and the focus's order on
// each: where it starts, where Tab takes it, what going back does. The home
// screen, its "Quit the game?" prompt, the gift screen, the board with the
// card highlight, and the win screen.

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
#include "progression/inventory.h"
#include "progression/menu_home.h"
#include "progression/menu_lose.h"
#include "progression/menu_win.h"
#include "progression/pop_up.h"
#include "progression/resources_manager.h"
#include "progression/ui_keys.h"
#include "progression/quit_prompt.h"
#include "engine/ui/focus.h"
#include "interface/input_hint.h"
#include "interface/menu_game.h"
#include "interface/ui_bonuses.h"
#include "interface/ui_questions.h"
#include "interface/ui_questions_button.h"
#include "core/board.h"
#include "scene/game_boot.h"
#include "support/booted_game_pictures.h"
#include "support/picture_window.h"
#include "support/test_world.h"

namespace {

using namespace Pendra;
using States = Game::States;

// A seed whose gift screen puts the character in the box the test opens (1;
// 2 and 7 do too) and one that does not (3): the way to the board differs.
class AroundFocusPictures : public testing_support::BootedGamePictures,
                            public ::testing::WithParamInterface<std::uint32_t> {
protected:
    std::uint32_t Seed() const override { return GetParam(); }
    // The pictures are the fixture's own deal; the other deals are drawn, not saved.
    void Picture(const std::string& name) {
        if (GetParam() == SEED) {
            Shoot(name);
        } else {
            Draw();
        }
    }

    engine::FocusNavigator& navigator() { return engine::FocusNavigator::For(world_->world()); }

    void PlugPad() {
        engine::InputFrame plugged;
        plugged.pads.push_back(engine::PadEvent{engine::PadEvent::Kind::Added, 0});
        world_->StepWithInput(plugged);
    }

    void Pad(engine::PadButton button) {
        engine::InputFrame frame;
        frame.pads.push_back(engine::PadEvent{engine::PadEvent::Kind::Button, 0, button, true});
        frame.pads.push_back(engine::PadEvent{engine::PadEvent::Kind::Button, 0, button, false});
        world_->StepWithInput(frame);
        world_->Step();
    }

    void Key(const std::string& key, bool shift = false) {
        engine::InputFrame frame;
        frame.keys.push_back(engine::KeyEvent{key, true, false, false, shift});
        world_->StepWithInput(frame);
        world_->Step();
    }

    std::string FocusedName() {
        const auto target = navigator().Focused();
        const auto* component = target ? dynamic_cast<const engine::Component*>(target->owner.get()) : nullptr;
        std::string name = component ? component->gameObject().name : "none";
        if (engine::FocusScope* owner = navigator().Owner()) name += " in " + owner->gameObject().name;
        return name;
    }

    const engine::Object* Focused() {
        const auto target = navigator().Focused();
        return target ? target->owner.get() : nullptr;
    }

    // Where Tab takes the focus, `count` times, as the objects it rests on.
    std::vector<const engine::Object*> TabWalk(int count) {
        std::vector<const engine::Object*> walk;
        for (int i = 0; i < count; ++i) {
            Key("Tab");
            walk.push_back(Focused());
        }
        return walk;
    }
};

const engine::Object* Of(const engine::Ref<engine::Button>& button) { return button.get(); }

TEST_P(AroundFocusPictures, HomeQuitPromptGiftBoardAndWin) {
    settings_->SetInt("TOURNAMENTUNLOCK1", 2);
    settings_->SetInt("UIKeysKEYS1", 2);
    FirstFrame();
    world_->StepSeconds(1.0f);
    MenuHome& home = *game().menuHome;

    // Home: the focus starts on Play; the first key only shows it.
    Key("Down");
    EXPECT_EQ(Focused(), Of(home.bPlay)) << FocusedName();
    EXPECT_EQ(TabWalk(3), (std::vector<const engine::Object*>{Of(home.bSetting), Of(home.bInventory), Of(home.bPlay)}));
    Key("Left");
    EXPECT_EQ(Focused(), Of(home.bSetting)) << "left of Play is the settings button";
    Key("Right");
    Key("Right");
    EXPECT_EQ(Focused(), Of(home.bInventory)) << "the collection lies right of them";
    Key("Tab");
    Picture("focus_home");

    // A pad picked up on home (a shoulder button, which moves nothing here):
    // Start's picture shows on the settings button it presses.
    PlugPad();
    Pad(engine::PadButton::LeftShoulder);
    EXPECT_EQ(Focused(), Of(home.bPlay));
    const auto* settingsHint = home.bSetting->GetComponent<InputHint>();
    ASSERT_TRUE(settingsHint && settingsHint->padGlyphs);
    EXPECT_TRUE(settingsHint->padGlyphs->activeInHierarchy());
    Picture("focus_home_pad");

    // Escape on home asks before quitting; No (where the focus starts) and Escape keep playing.
    QuitPrompt* prompt = world_->world().FindObjectOfType<QuitPrompt>(true);
    ASSERT_NE(prompt, nullptr);
    Key("Escape");
    ASSERT_TRUE(prompt->isShown());
    EXPECT_EQ(Focused(), Of(prompt->bNo));
    Picture("focus_quit_prompt");
    Key("Left");
    EXPECT_EQ(Focused(), Of(prompt->bYes));
    Key("Escape");
    EXPECT_FALSE(prompt->isShown());
    EXPECT_FALSE(world_->world().quitRequested());
    EXPECT_EQ(Focused(), Of(home.bPlay)) << "home gets its focus back";

    // Play by Enter: a third key opens the gift screen first.
    settings_->SetInt("UIKeysKEYS1", 3);
    Key("Return");
    world_->StepSeconds(0.6f);
    UIKeys& keys = *game().uikeys;
    ASSERT_TRUE(keys.isOpen);
    world_->StepSeconds(1.0f);
    std::vector<GiftElement*> boxes = keys.GetGifts();
    ASSERT_FALSE(boxes.empty());
    const auto* firstBox = boxes.front()->gameObject().GetComponentInChildren<engine::Button>(true);
    EXPECT_EQ(Focused(), firstBox) << "the gift screen starts on its first box";
    Key("Right");
    Key("Down");
    Picture("focus_gift_screen");
    const auto* chosen = Focused();
    ASSERT_NE(chosen, nullptr);
    ASSERT_NE(chosen, firstBox);
    Key("Return");
    world_->StepSeconds(1.0f);
    int opened = 0;
    for (GiftElement* box : keys.GetGifts()) {
        if (box->opened()) {
            ++opened;
            EXPECT_EQ(box->gameObject().GetComponentInChildren<engine::Button>(true), chosen)
                << "Enter opened the focused box";
        }
    }
    EXPECT_EQ(opened, 1);
    keys.Hide();
    world_->StepSeconds(0.5f);
    // When the opened box held the character, the collection shows it arriving
    // first and the match waits behind it; Escape comes back once the show is over.
    Inventory* collection = PDBehaviour::INVENTORY.get();
    ASSERT_NE(collection, nullptr);
    for (int i = 0; i < 60 && collection->gameObject().activeSelf(); ++i) {
        world_->StepSeconds(0.2f);
        Key("Escape");
    }
    ASSERT_FALSE(collection->gameObject().activeSelf());
    ASSERT_TRUE(game().gameObject().activeSelf());

    // The board: up from the questions, the highlight goes over the player's standing cards only.
    ASSERT_TRUE(game().map);
    Map& map = *game().map;
    for (int i = 0; i < 600 && !map.IsPlayersMove(); ++i) world_->Step();
    ASSERT_TRUE(map.IsPlayersMove());
    world_->StepSeconds(1.0f);
    const std::vector<UIQuestionsButton*> questions = game().menuGame->uiQuestion->GetUIQuestionsButton();
    ASSERT_FALSE(questions.empty());
    Key("Tab");
    // Down from wherever Tab put the focus (the first in reading order may be
    // a card of the far row) to the questions, then up from them.
    for (int i = 0; i < 8 && FocusedName().find("Question") == std::string::npos; ++i) Key("Down");
    int onCards = 0;
    for (const char* key : {"Up", "Up", "Up", "Left", "Up", "Right", "Right", "Up", "Left"}) {
        Key(key);
        const auto target = navigator().Focused();
        ASSERT_TRUE(target);
        if (!target->inWorld) continue;
        ++onCards;
        bool standing = false;
        for (const auto& character : map.boardPlayer->GetCharacters()) standing |= character.get() == target->owner.get();
        EXPECT_TRUE(standing) << "the highlight is on one of the player's standing cards";
    }
    EXPECT_GT(onCards, 0) << "the arrows reach the cards";
    for (int i = 0; i < 8; ++i) {
        const auto target = navigator().Focused();
        if (target && target->inWorld) break;
        Key("Down");
    }
    const auto onCard = navigator().Focused();
    ASSERT_TRUE(onCard && onCard->inWorld) << FocusedName();
    Picture("focus_board");

    // The pad again: its buttons' pictures take the place of the text hints.
    Pad(engine::PadButton::DPadDown);
    world_->Step();
    const MenuGame& hud = *game().menuGame;
    const engine::SceneObject* startHint = hud.gameObject().FindDescendant("PadSettingsHint");
    ASSERT_NE(startHint, nullptr);
    for (const engine::SceneObject* holder :
         std::vector<const engine::SceneObject*>{&hud.bBack->gameObject(), &hud.bonuses->gameObject(), startHint}) {
        const auto* hint = holder->GetComponent<InputHint>();
        ASSERT_NE(hint, nullptr) << holder->name;
        ASSERT_TRUE(hint->padGlyphs) << holder->name << " has the pad's pictures";
        EXPECT_TRUE(hint->padGlyphs->activeInHierarchy()) << holder->name;
        EXPECT_FALSE(hint->badge && hint->badge->activeSelf()) << holder->name << ": the text badge gives way";
    }
    const engine::SceneObject* ring = world_->world().FindObjectOfType<engine::ui::FocusRing>(true)
                                          ? &world_->world().FindObjectOfType<engine::ui::FocusRing>(true)->gameObject()
                                          : nullptr;
    ASSERT_NE(ring, nullptr);
    const engine::SceneObject* glyph = ring->FindDescendant("Glyph");
    ASSERT_NE(glyph, nullptr);
    EXPECT_TRUE(glyph->activeSelf()) << "the ring shows the pad's A";
    Picture("focus_board_pad");
    Key("Down");
    EXPECT_FALSE(hud.bBack->GetComponent<InputHint>()->padGlyphs->activeSelf()) << "the keys bring the text back";

    // The win screen starts on its claim.
    EndMatch(true);
    world_->StepSeconds(1.5f);
    MenuWin& win = *game().menuWin;
    ASSERT_TRUE(win.gameObject().activeSelf());
    // The focus shows already (the keys played the board). Claiming needs an ad; with none to watch the claim is locked and the focus starts on "No thanks".
    EXPECT_EQ(Focused(), win.bClaim->IsInteractable() ? Of(win.bClaim) : Of(win.bNoThanks)) << FocusedName();
    Picture("focus_win");
}

// No prefix: the serial group of the test run finds the suite by its name.
INSTANTIATE_TEST_SUITE_P(, AroundFocusPictures, ::testing::Values(3u, 1u),
                         [](const ::testing::TestParamInfo<std::uint32_t>& info) {
                             return "Seed" + std::to_string(info.param);
                         });

}  // namespace
