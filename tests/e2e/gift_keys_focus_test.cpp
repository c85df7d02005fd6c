// The gift screen played by the keys alone on the shipped game, from the home
// screen's Play to the first question. Whichever box the player opens, the
// match starts once the screen closes; a box with a character in it first
// shows the character arriving in the collection, and the player comes back
// from there with Escape.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/character.h"
#include "core/game.h"
#include "core/map.h"
#include "e2e/booted_game.h"
#include "engine/ui/focus.h"
#include "progression/gift_element.h"
#include "progression/inventory.h"
#include "progression/inventory_data_manager.h"
#include "progression/menu_home.h"
#include "progression/ui_keys.h"

namespace {

using namespace Pendra;

class GiftByKeys : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(booted_.Boot(11, error)) << error;
    }

    Game& game() { return booted_.game(); }
    TestWorld& world() { return booted_.world(); }
    engine::FocusNavigator& navigator() { return booted_.navigator(); }
    const engine::Object* Focused() { return booted_.Focused(); }
    void Key(const std::string& key) { booted_.Key(key); }

    // Arrows toward `button`, as a player looking at the screen would press them.
    void WalkTo(const engine::Button& button) {
        for (int i = 0; i < 12 && Focused() != &button; ++i) {
            const auto target = navigator().Focused();
            ASSERT_TRUE(target);
            const auto* rect = button.GetComponent<engine::RectTransform>();
            ASSERT_NE(rect, nullptr);
            const glm::vec2 d = rect->ScreenCenter() - target->box.center();
            Key(std::abs(d.x) > std::abs(d.y) ? (d.x < 0.0f ? "Left" : "Right") : (d.y < 0.0f ? "Up" : "Down"));
        }
        ASSERT_EQ(Focused(), &button) << "the arrows reach the box";
    }

    static engine::Button& ButtonOf(GiftElement& box) { return *box.gameObject().GetComponentInChildren<engine::Button>(true); }

    GiftElement* FirstWrapped(bool special) {
        for (GiftElement* box : game().uikeys->GetGifts()) {
            if (box->gameObject().activeSelf() && !box->opened() && box->special() == special) return box;
        }
        return nullptr;
    }

    e2e_test::BootedGame booted_;
};

TEST_P(GiftByKeys, TheMatchStartsAfterTheGiftScreenWhateverTheBoxHeld) {
    const bool openTheSpecialBox = GetParam();
    booted_.FirstFrame();
    ASSERT_EQ(game().state(), Game::States::Home);

    // The third key was found in the last match: the gift screen opens as the next one starts.
    booted_.settings().SetInt("UIKeysKEYS1", UIKeysDataManager::MAX_KEY);
    Key("Down");
    ASSERT_EQ(Focused(), game().menuHome->bPlay.get()) << booted_.FocusedName();
    Key("Return");
    world().StepSeconds(1.5f);
    UIKeys& keys = *game().uikeys;
    ASSERT_TRUE(keys.isOpen);
    const engine::Ref<Character> offered = game().specialChar();
    ASSERT_TRUE(offered) << "a fresh profile has a character to win";

    // Three keys, three boxes: the special one first or never.
    for (int opened = 0; opened < UIKeysDataManager::MAX_KEY; ++opened) {
        GiftElement* box = FirstWrapped(openTheSpecialBox && opened == 0);
        ASSERT_NE(box, nullptr);
        WalkTo(ButtonOf(*box));
        Key("Return");
        world().StepSeconds(1.0f);
        ASSERT_TRUE(box->opened()) << "Enter opened box " << opened;
    }
    EXPECT_EQ(keys.GetKeys(), 0);
    // Boxes are left, so the screen waits for "No thanks"; Escape presses it.
    world().StepSeconds(UIKeys::NO_THANKS_DELAY + 0.5f);
    Key("Escape");
    world().Step(2);
    EXPECT_FALSE(keys.isOpen);

    Inventory* collection = PDBehaviour::INVENTORY.get();
    ASSERT_NE(collection, nullptr);
    if (openTheSpecialBox) {
        ASSERT_TRUE(collection->gameObject().activeSelf()) << "the won character arrives in the collection";
        EXPECT_FALSE(game().gameObject().activeSelf()) << "the match waits behind the collection";
        // Escape does nothing while the card turns over, and goes back once it is done.
        world().StepSeconds(0.5f);
        ASSERT_TRUE(collection->isAnimate);
        Key("Escape");
        EXPECT_TRUE(collection->gameObject().activeSelf()) << "the show is not cut short";
        for (int i = 0; i < 300 && collection->gameObject().activeSelf(); ++i) {
            Key("Escape");
            world().StepSeconds(0.2f);
        }
        EXPECT_FALSE(collection->gameObject().activeSelf()) << "Escape leaves the collection";
        EXPECT_EQ(collection->unlockingCharacter(), offered);
        EXPECT_TRUE(InventoryDataManager().IsCardUnlocked(offered->characterName));
    } else {
        EXPECT_FALSE(collection->gameObject().activeSelf());
    }
    ASSERT_TRUE(game().gameObject().activeSelf());
    ASSERT_TRUE(game().map);
    Map& map = *game().map;
    for (int i = 0; i < 900 && !map.IsPlayersMove(); ++i) world().Step();
    EXPECT_EQ(game().state(), Game::States::Playing);
    EXPECT_TRUE(map.IsPlayersMove()) << "the first question is the player's, in state " << Map::StateName(map.state());
}

INSTANTIATE_TEST_SUITE_P(Boxes, GiftByKeys, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("TheSpecialBoxFirst") : std::string("OrdinaryBoxesOnly");
                         });

}  // namespace
