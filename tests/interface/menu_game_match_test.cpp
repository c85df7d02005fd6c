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
#include "presentation/cam.h"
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

// The "half" drop is an exchange of its own: while its cards fall, no
// question or card acts, and once they are down the player moves again with
// offers for the thinned board.
TEST_F(MatchHudTest, HalfHoldsTheMatchWhileItsCardsFallThenGivesThePlayerTheMoveAgain) {
    StartMatch(match);
    Pendra::UIBonuses& bar = *hud().bonuses;
    Pendra::UIBonusesBonus& half = *bar.GetBonuses()[1];
    ASSERT_EQ(half.resource().key, "half");
    const std::size_t standing = match.playerBoard().GetCharacters().size();
    const std::size_t offers = match.Events("offers").size();
    testing_support::TapButton(match.world(), *half.bt);
    match.world().StepSeconds(Pendra::UIBonuses::TAKE_SCALE_TIME + 0.05f);
    EXPECT_EQ(map().state(), Map::States::Showing);
    AskFirstOffer();
    Press("1");
    map().ValidateQuestion(map().boardPlayer->characterAnswer->Attributes().front().name);
    map().CharacterSelected(*map().boardPlayer->characterAnswer);
    EXPECT_TRUE(match.Events("ask").empty());
    EXPECT_TRUE(match.Events("guess").empty());
    ASSERT_TRUE(match.StepUntil([&] { return map().state() == Map::States::Answering; }, 10.0f));
    EXPECT_EQ(match.playerBoard().GetCharacters().size(), standing - standing / 2);
    EXPECT_EQ(match.Events("offers").size(), offers + 1);
    EXPECT_FALSE(map().isChallengerTurn);
    // Nothing of the half drop is left to cut into the next exchange.
    AskFirstOffer();
    EXPECT_EQ(map().state(), Map::States::Showing);
    ASSERT_TRUE(match.StepUntil([&] { return map().isChallengerTurn && YesScale() == 1.0f; }, 20.0f));
    EXPECT_EQ(match.Events("ask").size(), 2u);  // the player's, then the challenger's
}

// Quick taps on "life" during its take animation gave a choice each.
TEST_F(MatchHudTest, QuickTapsOnABonusUseItOnce) {
    StartMatch(match);
    Pendra::UIBonuses& bar = *hud().bonuses;
    bar.AddBonus("life", 4);
    const int before = map().numberOfChoices;
    // Four taps inside the half second the take animation lasts.
    const float start = match.Now();
    for (int tap = 0; tap < 4; ++tap) {
        testing_support::TapButton(match.world(), *bar.GetBonuses()[0]->bt);
        match.world().Step();
    }
    ASSERT_LT(match.Now() - start, Pendra::UIBonuses::TAKE_SCALE_TIME);
    match.world().StepSeconds(1.0f);
    EXPECT_EQ(map().numberOfChoices, before + 1);
    EXPECT_EQ(bar.GetBonus("life"), 4);
    EXPECT_EQ(match.Events("bonus_use").size(), 1u);
}

// At no choice left only a name can be said; "life" brings the questions back.
TEST_F(MatchHudTest, LifeAtNoChoiceLeftOffersTheQuestionsAgain) {
    StartMatch(match);
    map().numberOfChoices = 0;
    hud().MapStateUpdate(Map::States::Answering);
    ASSERT_TRUE(map().QuestionWhoIsIt());
    ASSERT_TRUE(panel().questionWhoIsIt->activeSelf());
    ASSERT_FALSE(panel().questions->activeSelf());
    testing_support::TapButton(match.world(), *hud().bonuses->GetBonuses()[0]->bt);
    match.world().StepSeconds(0.6f);
    EXPECT_EQ(map().numberOfChoices, 1);
    EXPECT_TRUE(panel().questions->activeSelf());
    EXPECT_FALSE(panel().questionWhoIsIt->activeSelf());
    AskFirstOffer();
    EXPECT_EQ(map().state(), Map::States::Showing);
}

// After an accepted answer the buttons shrink for 0.3 s; skip pressed then
// played an ad that skipped nothing, and its End landed in the next turn.
TEST_F(MatchHudTest, SkipCannotBePressedOnceTheAnswerIsAccepted) {
    AdsNetwork ads(match.world().world());
    StartMatch(match);
    match.world().StepSeconds(0.5f);
    ASSERT_TRUE(ReachChallengerQuestion());
    match.world().Step();
    ASSERT_TRUE(hud().bSkip->interactable);
    ASSERT_TRUE(Press(map().IsALie(true) ? "N" : "Y"));
    match.world().Step();
    EXPECT_FALSE(hud().bSkip->interactable);
    hud().bSkip->Press();
    hud().Skip();
    EXPECT_FALSE(ads.network().IsShowing());
    ASSERT_TRUE(match.StepUntil([&] { return map().state() == Map::States::Answering; }, 20.0f));
    const std::size_t answering = match.Events("offers").size();
    match.world().StepSeconds(5.0f);
    EXPECT_EQ(map().state(), Map::States::Answering);
    EXPECT_EQ(match.Events("offers").size(), answering);
}

// The overlay of a full-screen ad blocks the pointer; the keys went through.
TEST_F(MatchHudTest, KeysDoNothingUnderAFullScreenAd) {
    AdsNetwork ads(match.world().world());
    StartMatch(match);
    match.world().StepSeconds(0.5f);
    ASSERT_TRUE(ReachChallengerQuestion());
    match.world().Step();
    testing_support::TapButton(match.world(), *hud().bSkip);
    ASSERT_TRUE(ads.network().IsShowing());
    engine::InputFrame input;
    for (const char* key : {"Y", "N", "Escape", "1"}) input.keys.push_back({key, true});
    match.world().StepWithInput(input);
    EXPECT_TRUE(match.Events("answer").empty());
    EXPECT_EQ(match.game().state(), Pendra::Game::States::Playing);
    ads.network().FinishAndCloseAd();
    EXPECT_EQ(map().state(), Map::States::Answering);
    // The skip alone acted: the challenger's question is gone unanswered.
    match.world().StepSeconds(3.0f);
    EXPECT_TRUE(match.Events("answer").empty());
    EXPECT_EQ(map().state(), Map::States::Answering);
}

// Each refused answer shakes the rig from where it rests, so quick lies do
// not leave it (and every tap after) off.
TEST_F(MatchHudTest, RepeatedLiesLeaveTheCameraWhereItRests) {
    StartMatch(match);
    ASSERT_TRUE(ReachChallengerQuestion());
    const glm::vec3 rest = Pendra::PDBehaviour::CAM->transform().position();
    const bool lie = map().IsALie(true);
    for (int i = 0; i < 4; ++i) {
        EXPECT_FALSE(map().PickAnswer(lie));
        match.world().StepSeconds(0.07f);
    }
    match.world().StepSeconds(1.0f);
    EXPECT_LT(glm::distance(Pendra::PDBehaviour::CAM->transform().position(), rest), 1e-4f);
}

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
