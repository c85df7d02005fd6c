/*
 * Checks the bonus bar from the tap to the stored count: a tap spends one use, plays the take
 * animation and then calls the bar's action, whose result decides whether the use stands or is
 * given back. An empty bonus offers an advertisement instead, and a finished one refills the
 * count. The fixture puts the bar up by hand and clears canUse, so a test that needs a handler or
 * a refusal installs its own before tapping. Counts live in the settings store, and the buttons
 * only mirror them, so tests compare the two and the traced "bonus" events.
 */
#include "interface/ui_bonuses.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interface/ui_bonuses_bonus.h"
#include "interface/ui_bonuses_data_manager.h"
#include "services/translated_text.h"
#include "tests/interface/hud_fixture.h"

namespace interface_test {
namespace {

using Pendra::UIBonuses;
using Pendra::UIBonusesBonus;

class UIBonusesTest : public ::testing::Test {
protected:
    // The flag decides whether the screen comes with an ad network; only the ads fixture below
    // asks for one, and only its tests may use screen.ads().
    explicit UIBonusesTest(bool withAds = false) : screen(withAds) {
        // The bar shows only during the player's turn.
        bar().gameObject().SetActive(true);
        screen.world().Step();
        // No match here: a bonus may always be taken.
        bar().canUse = nullptr;
    }
    UIBonuses& bar() { return *screen.hud().bonuses; }
    UIBonusesBonus& Button(const std::string& key) {
        for (UIBonusesBonus* b : bar().GetBonuses()) {
            if (b->resource().key == key) return *b;
        }
        // A reference has to be returned even for an unknown key, so the test is marked failed and
        // goes on with the first button.
        ADD_FAILURE() << "no button " << key;
        return *bar().GetBonuses().front();
    }
    // What the button shows: its count, or "ad" for the advertisement icon.
    std::string Face(const std::string& key) {
        // Each call is also a check: exactly one of the icon and the number may be active,
        // whatever the test compares afterwards.
        UIBonusesBonus& b = Button(key);
        const bool ad = b.imageAds->activeSelf();
        const bool number = b.tNumber->gameObject().activeSelf();
        EXPECT_NE(ad, number) << key;
        return ad ? "ad" : b.tNumber->text;
    }
    std::vector<std::string> Faces() { return {Face("life"), Face("half"), Face("reload")}; }
    void Spend(const std::string& key) {
        // Empties the count straight in the store, with no tap, animation or handler. The button
        // is not told by the store, hence the explicit UpdateIHM after it.
        for (int left = bar().GetBonus(key); left > 0; --left) bar().bonusesDataManager->ConsumeBonus(key);
        Button(key).UpdateIHM();
    }
    void Tap(const std::string& key) { testing_support::TapButton(screen.world(), *Button(key).bt); }
    // Takes the full key as stored, such as "UIBonusesBONUSlife1", not the bonus's short key. The
    // default of -1 tells a key that was never written from a stored 0.
    int Stored(const std::string& storedKey) { return Pendra::ADataManager::settingsStore().GetInt(storedKey, -1); }

    HudScreen screen;
    // Filled by the handlers the tests install, one key a call in order, so its size is the number
    // of times the bar's action ran.
    std::vector<std::string> applied;
};

class UIBonusesAdsTest : public UIBonusesTest {
protected:
    UIBonusesAdsTest() : UIBonusesTest(true) {}
};

TEST_F(UIBonusesTest, TheFirstRunGivesOneOfEachWithoutTheAdIcon) {
    ASSERT_EQ(bar().GetBonuses().size(), 3u);
    EXPECT_EQ(Faces(), (std::vector<std::string>{"1", "1", "1"}));
    EXPECT_EQ(Stored("UIBonusesBONUSlife1"), 1);
    EXPECT_EQ(Stored("UIBonusesBONUShalf1"), 1);
    EXPECT_EQ(Stored("UIBonusesBONUSreload1"), 1);
    EXPECT_EQ(Button("half").tName->text, "Half");
    EXPECT_FALSE(bar().debugInfinit);
}

// What each bonus does is said beside it while the player first has the
// move with the bar up, and never again once read.
TEST_F(UIBonusesTest, EachBonusSaysWhatItDoesOnTheFirstTurnOnly) {
    bool playersMove = false;
    // Captured by reference, so flipping playersMove later changes the answer without a new
    // handler.
    bar().canUse = [&playersMove](const UIBonusesBonus&) { return playersMove; };
    const auto hintsUp = [this] {
        int shown = 0;
        for (const UIBonusesBonus* b : bar().GetBonuses()) shown += b->hint && b->hint->alpha > 0.0f ? 1 : 0;
        return shown;
    };
    // A turn is seen by the bar only as being hidden and shown again; the frame after it lets the
    // hints settle before they are counted.
    const auto newTurn = [this] {
        bar().gameObject().SetActive(false);
        bar().gameObject().SetActive(true);
        screen.world().Step();
    };
    // As long as the wait that later marks the hints as seen, so this would fail if time without
    // the move counted as reading time.
    screen.world().StepSeconds(2.0f);
    EXPECT_EQ(hintsUp(), 0) << "not before the player's move";
    newTurn();
    EXPECT_EQ(Stored("UIBonusesHINTS_SEEN1"), -1) << "the wait before the move is no sight of them";

    playersMove = true;
    screen.world().Step();
    EXPECT_EQ(hintsUp(), 3);
    const auto* translated = Button("half").tHint->GetComponent<Pendra::GameUtils::TranslatedText>();
    ASSERT_NE(translated, nullptr);
    EXPECT_EQ(translated->key, "Half of the characters fall");
    // Half a second with the hints up is not enough to count as read, so the flag is not yet set
    // and the next turn shows them again.
    screen.world().StepSeconds(0.5f);
    newTurn();
    EXPECT_EQ(hintsUp(), 3) << "a turn too short to read them shows them again";

    screen.world().StepSeconds(2.0f);
    // The flag is written while the hints are still up; it holds back the next turn's hints and
    // does not cut this one short.
    EXPECT_EQ(Stored("UIBonusesHINTS_SEEN1"), 1);
    EXPECT_EQ(hintsUp(), 3) << "up for the rest of the turn";
    newTurn();
    screen.world().StepSeconds(1.0f);
    EXPECT_EQ(hintsUp(), 0);
}

// The hints stand together in the bar's place for them, in the buttons'
// order, each with its bonus's picture; building the bar again leaves one
// hint a button, none left over from the old buttons.
TEST_F(UIBonusesTest, TheHintsStandInTheirPlaceInTheButtonsOrderAndGoWithTheirButtons) {
    ASSERT_TRUE(bar().hints) << "the match's bar has a place for its hints";
    // The first pass looks at the bar as built with the HUD, the second at one built over it. The
    // buttons are fetched anew in each pass because the rebuild replaces them.
    for (int build = 0; build < 2; ++build) {
        if (build == 1) {
            bar().EditorGenerate();
            screen.world().Step();
        }
        const std::vector<UIBonusesBonus*> buttons = bar().GetBonuses();
        ASSERT_EQ(buttons.size(), 3u);
        ASSERT_EQ(bar().hints->childCount(), buttons.size()) << "build " << build;
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            ASSERT_TRUE(buttons[i]->hint);
            // Compares addresses, so child i must be the very object button i points to, not
            // merely one that looks alike.
            EXPECT_EQ(&bar().hints->GetChild(i), &buttons[i]->hint->gameObject()) << buttons[i]->resource().key;
            EXPECT_EQ(buttons[i]->iHint->sprite, buttons[i]->resource().imageBt) << buttons[i]->resource().key;
            EXPECT_EQ(buttons[i]->tHint->text, buttons[i]->resource().hint);
        }
    }
    bar().Clear();
    EXPECT_TRUE(bar().GetBonuses().empty());
    // The button list is empty at once, but the hint objects are counted only after a frame has
    // passed.
    screen.world().Step();
    EXPECT_EQ(bar().hints->childCount(), 0u) << "a cleared bar leaves no hint behind";
}

TEST_F(UIBonusesTest, ACountAlreadyStoredIsKeptAtStart) {
    // Written before the bar is built again, since that is when starting counts are given. A
    // stored 0 counts as a value: "life" stays empty and shows the ad icon, while the untouched
    // "reload" keeps its 1.
    Pendra::ADataManager::settingsStore().SetInt("UIBonusesBONUSlife1", 0);
    Pendra::ADataManager::settingsStore().SetInt("UIBonusesBONUShalf1", 7);
    bar().EditorGenerate();
    screen.world().Step();
    EXPECT_EQ(Faces(), (std::vector<std::string>{"ad", "7", "1"}));
}

TEST_F(UIBonusesTest, TheStoreNeverGoesBelowZeroAndReadsZeroWhenEmpty) {
    Pendra::UIBonusesDataManager& store = *bar().bonusesDataManager;
    // A key with no button will do, as the store keeps counts by name alone. The count goes 0,
    // still 0 after a spend, then 0 + 3 - 1 = 2, and InitBonus leaves that 2 alone because a count
    // is already there.
    EXPECT_EQ(store.GetBonus("shield"), 0);
    store.ConsumeBonus("shield");
    EXPECT_EQ(store.GetBonus("shield"), 0);
    store.AddBonus("shield", 3, "gift");
    store.ConsumeBonus("shield");
    EXPECT_EQ(store.GetBonus("shield"), 2);
    store.InitBonus("shield", 9);
    EXPECT_EQ(store.GetBonus("shield"), 2);
}

TEST_F(UIBonusesTest, ATakenBonusIsSpentAtThePressAndAppliedWhenItsAnimationEnds) {
    // Returning true tells the bar that the use was accepted; false would have it given back.
    bar().action = [&](UIBonusesBonus& b) {
        applied.push_back(b.resource().key);
        return true;
    };
    Tap("reload");
    EXPECT_EQ(bar().GetBonus("reload"), 0);
    EXPECT_EQ(Face("reload"), "ad");
    engine::ui::Image& take = *bar().iTake;
    EXPECT_TRUE(take.gameObject().activeSelf());
    EXPECT_EQ(take.sprite, Button("reload").resource().image);
    // The use lands at about half a second: nothing at 0.3 s, applied by 0.55 s. The picture
    // outlasts it and is gone by 0.95 s.
    screen.world().StepSeconds(0.3f);
    EXPECT_TRUE(applied.empty());
    screen.world().StepSeconds(0.25f);
    EXPECT_EQ(applied, std::vector<std::string>{"reload"});
    screen.world().StepSeconds(0.4f);
    EXPECT_FALSE(take.gameObject().activeSelf());
    const auto events = Events(screen.world(), "bonus");
    ASSERT_FALSE(events.empty());
    // The spend is still the last event after the handler has run, so an accepted use changes the
    // count just once.
    EXPECT_EQ(events.back()["key"], "reload");
    EXPECT_EQ(events.back()["count"], 0);
    EXPECT_EQ(events.back()["reason"], "spend");
}

// Quick taps during the take animation used to start a use each: one
// "life" with five taps gave five.
TEST_F(UIBonusesTest, TapsDuringTheTakeAnimationAreNoFurtherUses) {
    bar().AddBonus("life", 4, "gift");
    bar().action = [&](UIBonusesBonus& b) {
        applied.push_back(b.resource().key);
        return true;
    };
    // With the gift the count is 1 + 4 = 5, and four taps may take only one, leaving 4. Had each
    // tap counted, 1 would be left. The tap after the animation is a new use and leaves 3.
    for (int tap = 0; tap < 4; ++tap) {
        Tap("life");
        screen.world().Step();
    }
    screen.world().StepSeconds(1.0f);
    EXPECT_EQ(applied, std::vector<std::string>{"life"});
    EXPECT_EQ(bar().GetBonus("life"), 4);
    Tap("life");
    screen.world().StepSeconds(1.0f);
    EXPECT_EQ(applied, (std::vector<std::string>{"life", "life"}));
    EXPECT_EQ(bar().GetBonus("life"), 3);
}

// A use the match could no longer take is given back; one that was never
// spent (a debug use at 0) gives nothing back.
TEST_F(UIBonusesTest, AUseTheMatchRefusesIsGivenBackOnlyWhenItWasSpent) {
    bar().action = [&](UIBonusesBonus& b) {
        applied.push_back(b.resource().key);
        return false;
    };
    Tap("half");
    EXPECT_EQ(bar().GetBonus("half"), 0);
    screen.world().StepSeconds(1.0f);
    EXPECT_EQ(bar().GetBonus("half"), 1);
    const auto events = Events(screen.world(), "bonus");
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back()["reason"], "refund");

    Spend("half");
    // Lets the tap at 0 start a use without spending anything. The handler still runs and refuses,
    // which is why applied reaches 2, but a refund here would create a bonus out of nothing.
    bar().debugInfinit = true;
    Tap("half");
    screen.world().StepSeconds(1.0f);
    EXPECT_EQ(applied.size(), 2u);
    EXPECT_EQ(bar().GetBonus("half"), 0);
}

TEST_F(UIBonusesTest, ABonusTheMatchCannotTakeNowIsNotTaken) {
    bar().action = [&](UIBonusesBonus& b) {
        applied.push_back(b.resource().key);
        return true;
    };
    // Asked before anything is spent, so a refusal here leaves the count at 1 and starts no
    // animation, unlike a refusal by the action, which comes after the spend and needs a refund.
    bar().canUse = [](const UIBonusesBonus&) { return false; };
    Tap("life");
    screen.world().StepSeconds(1.0f);
    EXPECT_TRUE(applied.empty());
    EXPECT_EQ(bar().GetBonus("life"), 1);
    EXPECT_FALSE(bar().iTake->gameObject().activeSelf());
}

TEST_F(UIBonusesTest, WithoutAHandlerABonusWithACountDoesNothing) {
    // With nobody to apply it, a spent bonus would simply be lost, so the tap must leave the count
    // alone.
    bar().action = nullptr;
    Tap("life");
    screen.world().StepSeconds(1.0f);
    EXPECT_EQ(bar().GetBonus("life"), 1);
    EXPECT_FALSE(bar().iTake->gameObject().activeSelf());
}

TEST_F(UIBonusesTest, AGiftRefreshesEveryButton) {
    Spend("reload");
    EXPECT_EQ(Face("reload"), "ad");
    // No UpdateIHM from the test this time: AddBonus itself has to bring the buttons up to date
    // with the store.
    bar().AddBonus("reload", 1);
    EXPECT_EQ(Faces(), (std::vector<std::string>{"1", "1", "1"}));
    const auto events = Events(screen.world(), "bonus");
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back()["count"], 1);
    EXPECT_EQ(events.back()["key"], "reload");
}

TEST_F(UIBonusesTest, WithTheAdOfferAtZeroAnEmptyBonusShowsZeroAndItsButtonDoesNothing) {
    // Set before Spend, whose UpdateIHM picks the face: with no reward on offer an empty bonus
    // shows its 0 in place of the ad icon.
    bar().adsNumberRewards = 0;
    bar().action = [&](UIBonusesBonus& b) {
        applied.push_back(b.resource().key);
        return true;
    };
    Spend("half");
    EXPECT_EQ(Face("half"), "0");
    Tap("half");
    screen.world().StepSeconds(1.0f);
    EXPECT_TRUE(applied.empty());
    EXPECT_EQ(Face("half"), "0");
    EXPECT_TRUE(Events(screen.world(), "ad").empty());
}

TEST_F(UIBonusesTest, WithNoAdReadyAnEmptyBonusStaysEmpty) {
    Spend("life");
    Tap("life");
    screen.world().StepSeconds(1.0f);
    // The icon stays although this screen has no ad to play; the face follows the count and the
    // offer, not whether an ad is ready.
    EXPECT_EQ(Face("life"), "ad");
    EXPECT_EQ(bar().GetBonus("life"), 0);
}

TEST_F(UIBonusesAdsTest, AWatchedAdGivesTwoAndARefusedOneNothing) {
    // At a count of 0 a tap asks for an ad rather than a use, so the bonus has to be emptied
    // first.
    Spend("half");
    ASSERT_TRUE(screen.ads().Ready());
    Tap("half");
    ASSERT_TRUE(screen.ads().network().IsShowing());
    screen.world().StepSeconds(1.0f);
    screen.ads().network().CloseAd();  // left early: no reward
    EXPECT_EQ(Face("half"), "ad");
    EXPECT_EQ(bar().GetBonus("half"), 0);

    // Gives the network time to have another ad ready after the one closed early; the second tap
    // depends on it.
    screen.world().StepSeconds(0.5f);
    ASSERT_TRUE(screen.ads().Ready());
    Tap("half");
    ASSERT_TRUE(screen.ads().network().IsShowing());
    screen.ads().network().FinishAndCloseAd();
    // The finished ad adds two to the 0 left by the refused one, on the button and in the store
    // alike.
    EXPECT_EQ(Face("half"), "2");
    EXPECT_EQ(Stored("UIBonusesBONUShalf1"), 2);
    // Refilled, not used: the player taps again to take one.
    EXPECT_FALSE(bar().iTake->gameObject().activeSelf());
}

}  // namespace
}  // namespace interface_test
