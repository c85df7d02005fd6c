// The HUD's controls during a real match: quit, skip, the bonus handler and
// the keyboard.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/board.h"
#include "e2e/match_fixture.h"
#include "interface/match_keys.h"
#include "interface/menu_game.h"
#include "interface/my_card.h"
#include "interface/ui_bonuses.h"
#include "interface/ui_bonuses_bonus.h"
#include "interface/ui_questions.h"
#include "interface/ui_questions_button.h"
#include "interface/ui_steps.h"
#include "support/ui_input.h"
#include "tests/interface/hud_fixture.h"

namespace interface_test {
namespace {

using Pendra::Map;
using testing_support::MatchFixture;

class MatchHudTest : public ::testing::Test {
protected:
    Pendra::MenuGame& hud() { return *match.game().menuGame; }
    Pendra::UIQuestions& panel() { return *hud().uiQuestion; }
    Map& map() { return match.map(); }
    float YesScale() { return panel().answerPlayerYes->transform().localScale().x; }
    void AskFirstOffer() {
        testing_support::TapButton(match.world(), *panel().GetUIQuestionsButton().front()->button());
    }
    bool ReachChallengerQuestion() {
        AskFirstOffer();
        return match.StepUntil([&] { return map().isChallengerTurn && YesScale() == 1.0f; }, 20.0f);
    }
    // Applies the bonus `key` through the handler the HUD installed.
    void Apply(const std::string& key) {
        Pendra::UIBonuses& bar = *hud().bonuses;
        for (Pendra::UIBonusesBonus* b : bar.GetBonuses()) {
            if (b->resource().key == key) {
                ASSERT_TRUE(bar.action);
                bar.action(*b);
                return;
            }
        }
        FAIL() << "no bonus " << key;
    }
    bool Press(const std::string& key) {
        auto* keys = hud().GetComponent<Pendra::MatchKeys>();
        return keys && keys->PressKey(key);
    }

    MatchFixture match;
};

TEST_F(MatchHudTest, QuitIsOnlyPressableWhileThePlayerChoosesAQuestion) {
    StartMatch(match);
    match.world().Step();
    EXPECT_TRUE(hud().bBack->interactable);
    AskFirstOffer();
    match.world().Step();
    EXPECT_EQ(map().state(), Map::States::Showing);
    EXPECT_FALSE(hud().bBack->interactable);
    ASSERT_TRUE(match.StepUntil([&] { return map().isChallengerTurn; }, 20.0f));
    match.world().Step();
    EXPECT_FALSE(hud().bBack->interactable);
}

TEST_F(MatchHudTest, QuittingGoesHomeAndTheNextMatchStartsFresh) {
    StartMatch(match);
    match.world().Step();
    testing_support::TapButton(match.world(), *hud().bBack);
    EXPECT_EQ(match.game().state(), Pendra::Game::States::Home);
    EXPECT_FALSE(hud().gameObject().activeSelf());
    match.world().Step();
    EXPECT_EQ(map().state(), Map::States::None);
}

TEST_F(MatchHudTest, TheRoundIndicatorLightsOnePipPerRoundReached) {
    StartMatch(match, 1);
    match.world().Step();
    EXPECT_EQ(hud().uiSteps->activeSteps(), 2);
}

TEST_F(MatchHudTest, LifeGivesOneMoreChoice) {
    StartMatch(match);
    const int before = map().numberOfChoices;
    Apply("life");
    EXPECT_EQ(map().numberOfChoices, before + 1);
}

// One match at a time: the scene's singletons belong to the first game alive.
TEST(MatchHudBonusTest, HalfDropsHalfTheStandingButNeverTheSecret) {
    struct Case {
        int standing;
        int falls;
    };
    for (const Case& c : {Case{12, 6}, Case{7, 3}, Case{2, 1}}) {
        MatchFixture fresh;
        StartMatch(fresh);
        Pendra::Board& board = fresh.playerBoard();
        int drop = static_cast<int>(board.GetCharacters().size()) - c.standing;
        MatchFixture::DropNow(board, [&](const Pendra::Character& ch) {
            return &ch != &*board.characterAnswer && drop-- > 0;
        });
        ASSERT_EQ(static_cast<int>(board.GetCharacters().size()), c.standing);
        Pendra::UIBonuses& bar = *fresh.game().menuGame->bonuses;
        bar.action(*bar.GetBonuses()[1]);
        ASSERT_EQ(bar.GetBonuses()[1]->resource().key, "half");
        // Each blinks, then they fall 0.3 s apart.
        fresh.world().StepSeconds(0.3f * static_cast<float>(c.falls) + 2.5f);
        EXPECT_EQ(static_cast<int>(board.GetCharacters().size()), c.standing - c.falls) << c.standing;
        const auto standing = board.GetCharacters();
        EXPECT_NE(std::find(standing.begin(), standing.end(), board.characterAnswer), standing.end());
    }
}

TEST_F(MatchHudTest, ReloadOffersNewQuestions) {
    StartMatch(match);
    const std::size_t offers = match.Events("offers").size();
    Apply("reload");
    EXPECT_EQ(match.Events("offers").size(), offers + 1);
}

TEST_F(MatchHudTest, UsingABonusFromTheBarSpendsItAndPlaysItsEffect) {
    StartMatch(match);
    Pendra::UIBonuses& bar = *hud().bonuses;
    EXPECT_TRUE(bar.gameObject().activeSelf());
    const int before = map().numberOfChoices;
    testing_support::TapButton(match.world(), *bar.GetBonuses()[0]->bt);
    match.world().StepSeconds(0.6f);
    EXPECT_EQ(map().numberOfChoices, before + 1);
    EXPECT_EQ(bar.GetBonus("life"), 0);
}

TEST_F(MatchHudTest, KeysChooseQuestionsAnswerAndQuitOnlyWhenATapCould) {
    StartMatch(match);
    match.world().Step();
    EXPECT_FALSE(Press("Y"));  // the answer buttons are shrunk away
    EXPECT_FALSE(Press("7"));
    const std::string second = panel().GetUIQuestionsButton()[1]->attribute().name;
    EXPECT_TRUE(Press("2"));
    EXPECT_EQ(match.Events("ask").front()["question"], second);
    EXPECT_FALSE(Press("1"));  // asked: the panel is locked
    ASSERT_TRUE(match.StepUntil([&] { return map().isChallengerTurn && YesScale() == 1.0f; }, 20.0f));
    EXPECT_FALSE(Press("Escape"));
    const bool yesIsTrue = !map().IsALie(true);
    EXPECT_TRUE(Press(yesIsTrue ? "Y" : "N"));
    EXPECT_EQ(match.Events("answer").back()["accepted"], true);
}

TEST_F(MatchHudTest, KeysArriveThroughTheFramesInput) {
    StartMatch(match);
    match.world().Step();
    engine::InputFrame input;
    input.keys.push_back({"Escape", true});
    match.world().StepWithInput(input);
    EXPECT_EQ(match.game().state(), Pendra::Game::States::Home);
}

TEST_F(MatchHudTest, WithoutAnAdSkipDoesNothing) {
    StartMatch(match);
    ASSERT_TRUE(ReachChallengerQuestion());
    match.world().Step();
    EXPECT_FALSE(hud().bSkip->interactable);
    EXPECT_FLOAT_EQ(hud().bSkip->transform().localScale().x, 1.0f);  // it grew with the answer buttons
    hud().Skip();
    EXPECT_TRUE(map().isChallengerTurn);
    EXPECT_FLOAT_EQ(YesScale(), 1.0f);
}

TEST_F(MatchHudTest, AWatchedAdSkipsTheChallengersQuestion) {
    AdsNetwork ads(match.world().world());
    StartMatch(match);
    match.world().StepSeconds(0.5f);
    ASSERT_TRUE(ReachChallengerQuestion());
    match.world().Step();
    ASSERT_TRUE(ads.Ready());
    EXPECT_TRUE(hud().bSkip->interactable);
    testing_support::TapButton(match.world(), *hud().bSkip);
    ASSERT_TRUE(ads.network().IsShowing());
    ads.network().FinishAndCloseAd();
    EXPECT_FALSE(map().isChallengerTurn);
    EXPECT_EQ(map().state(), Map::States::Answering);
    EXPECT_FALSE(hud().myCard->displayed());
    match.world().StepSeconds(0.4f);
    EXPECT_FLOAT_EQ(YesScale(), 0.0f);
    EXPECT_FLOAT_EQ(hud().bSkip->transform().localScale().x, 0.0f);
    EXPECT_TRUE(panel().questions->activeSelf());
}

}  // namespace
}  // namespace interface_test

namespace interface_test {
namespace {

TEST_F(MatchHudTest, ABonusWhoseAnimationEndsAfterThePlayersTurnIsGivenBack) {
    StartMatch(match);
    Pendra::UIBonuses& bar = *hud().bonuses;
    Pendra::UIBonusesBonus& half = *bar.GetBonuses()[1];
    ASSERT_EQ(half.resource().key, "half");
    const std::size_t standing = match.playerBoard().GetCharacters().size();
    testing_support::TapButton(match.world(), *half.bt);
    AskFirstOffer();  // within the half second the bonus takes to show
    ASSERT_EQ(map().state(), Map::States::Showing);
    match.world().StepSeconds(0.6f);
    EXPECT_EQ(bar.GetBonus("half"), 1);
    EXPECT_TRUE(match.world().HasLog("the bonus half came after the player's turn; given back"));
    // The exchange goes on as if no bonus had been tapped.
    EXPECT_TRUE(match.StepUntil([&] { return map().isChallengerTurn && YesScale() == 1.0f; }, 20.0f));
    EXPECT_LT(match.playerBoard().GetCharacters().size(), standing);
}

}  // namespace
}  // namespace interface_test
