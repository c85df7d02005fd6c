/*
 * Runs a match through MatchFixture and checks what the question panel and the card do in it.
 * Every test begins with StartMatch, directly or through ReachChallengerQuestion, because the
 * panel's questions come from the attribute list of the player board's characterAnswer. Some tests
 * then hand the panel indexes into that list, or a map state; others tap buttons and step the
 * world until the map moves on. The results are read from the panel, the map and the recorded
 * events. The card tests call Display and Hide themselves and follow the card's scale over time.
 */
#include "interface/ui_questions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/challenger.h"
#include "e2e/match_fixture.h"
#include "interface/menu_game.h"
#include "interface/my_card.h"
#include "interface/ui_questions_button.h"
#include "support/ui_input.h"
#include "tests/interface/hud_fixture.h"

namespace interface_test {
namespace {

using Pendra::AtributeInfo;
using Pendra::Character;
using Pendra::Map;
using Pendra::UIQuestions;
using Pendra::UIQuestionsButton;
using testing_support::MatchFixture;

// The helpers look the panel up through the match on each call, so the fixture keeps no pointers
// of its own into the screen.
class UIQuestionsTest : public ::testing::Test {
protected:
    Pendra::MenuGame& hud() { return *match.game().menuGame; }
    UIQuestions& panel() { return *hud().uiQuestion; }
    std::vector<UIQuestionsButton*> Buttons() { return panel().GetUIQuestionsButton(); }
    // Counts the buttons' own active flags, so the result does not depend on whether the panel
    // around them is shown.
    int ShownButtons() {
        int shown = 0;
        for (const UIQuestionsButton* b : Buttons()) shown += b->gameObject().activeSelf() ? 1 : 0;
        return shown;
    }
    static bool Active(const engine::SceneObject& object) { return object.activeSelf(); }
    // The yes and no buttons are hidden by scale, not by their active flag: 0 is out of sight, 1
    // is fully grown.
    float YesScale() { return panel().answerPlayerYes->transform().localScale().x; }
    float NoScale() { return panel().answerPlayerNo->transform().localScale().x; }

    // From the player's turn to the challenger's question with the yes and no buttons grown.
    void ReachChallengerQuestion() {
        StartMatch(match);
        Map& map = match.map();
        const std::vector<UIQuestionsButton*> buttons = Buttons();
        ASSERT_TRUE(buttons.front()->gameObject().activeSelf());
        testing_support::TapButton(match.world(), *buttons.front()->button());
        // Waits for the turn and the scale together, because the turn flag alone does not say that
        // the buttons are ready to be tapped. It gives up after 20 seconds of game time.
        ASSERT_TRUE(match.StepUntil([&] { return map.isChallengerTurn && YesScale() == 1.0f; }, 20.0f));
    }

    MatchFixture match;
};

TEST_F(UIQuestionsTest, TheAnswerButtonsArePresentButInvisibleAtStart) {
    StartMatch(match);
    // The buttons' own flags are on from the start; it is the zero scale that keeps them out of
    // sight.
    EXPECT_TRUE(Active(panel().answerPlayerYes->gameObject()));
    EXPECT_TRUE(Active(panel().answerPlayerNo->gameObject()));
    EXPECT_FLOAT_EQ(YesScale(), 0.0f);
    EXPECT_FLOAT_EQ(NoScale(), 0.0f);
    EXPECT_FALSE(Active(*panel().answerPlayer));
}

TEST_F(UIQuestionsTest, FourOffersShowFourButtonsAndFewerShowTwo) {
    StartMatch(match);
    struct Case {
        std::vector<int> offers;
        int shown;
    };
    // The panel shows either four buttons or two, so of the three offers 4, 5 and 6 the last is
    // dropped. The final case goes back to four, which proves that buttons hidden by the earlier
    // cases return.
    for (const Case& c : {Case{{0, 1, 2, 3}, 4}, Case{{4, 5, 6}, 2}, Case{{7, 8}, 2}, Case{{9, 10, 11, 12}, 4}}) {
        panel().SetQuestions(c.offers);
        EXPECT_EQ(ShownButtons(), c.shown) << c.offers.size();
        const auto& attributes = match.playerBoard().characterAnswer->Attributes();
        for (int i = 0; i < c.shown; ++i) {
            const UIQuestionsButton& b = *Buttons()[static_cast<std::size_t>(i)];
            // Buttons take the offers in order, and attributeIndex is the place in the card's
            // list, not on the panel: with offers 9 to 12 the second button holds 10.
            EXPECT_EQ(b.attributeIndex(), c.offers[static_cast<std::size_t>(i)]);
            EXPECT_EQ(b.attribute().name, attributes[static_cast<std::size_t>(b.attributeIndex())].name);
        }
    }
}

TEST_F(UIQuestionsTest, AButtonShowsItsQuestionWithAFirstCapitalAndItsPicture) {
    StartMatch(match);
    const auto& attributes = match.playerBoard().characterAnswer->Attributes();
    panel().SetQuestions({0, 1});
    const UIQuestionsButton& b = *Buttons().front();
    std::string expected = attributes[0].name;
    // toupper is undefined for negative values, so the char goes through unsigned char first.
    expected[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(expected[0])));
    EXPECT_EQ(b.text()->text, expected);
    // Without this check a missing picture would let the comparison below pass as null equal to
    // null.
    ASSERT_TRUE(attributes[0].sprite);
    EXPECT_TRUE(Active(b.image->gameObject()));
    EXPECT_EQ(b.image->sprite, attributes[0].sprite);
}

TEST_F(UIQuestionsTest, AQuestionWithoutAPictureShowsItsTextAlone) {
    StartMatch(match);
    // The card's list built again without the beard's picture: in built
    // order, question 2 is "Beard?".
    Character& card = *match.playerBoard().characterAnswer;
    // The catalogue entry has to go before LoadAttributes, which builds the card's list again from
    // it; the list made at the start of the match would still hold the picture.
    match.fixture().Catalogue().questionSprites.erase("Beard");
    card.LoadAttributes();
    // The test relies on index 2 being the beard, so it stops here if the built order ever
    // changes.
    ASSERT_EQ(card.Attributes()[2].name, "Beard?");
    panel().SetQuestions({2, 3});
    const UIQuestionsButton& bare = *Buttons()[0];
    EXPECT_FALSE(Active(bare.image->gameObject()));
    EXPECT_FALSE(bare.text()->text.empty());
    // The next question bound to the same button gets its picture back.
    panel().SetQuestions({3, 2});
    EXPECT_TRUE(Active(bare.image->gameObject()));
}

TEST_F(UIQuestionsTest, ATextWithoutATranslationShowsItsEnglishKey) {
    StartMatch(match);
    // A question no content has, as a lower-case key: the card's list is
    // rigged here, since every built question is capitalised already.
    auto& attributes = const_cast<std::vector<AtributeInfo>&>(match.playerBoard().characterAnswer->Attributes());
    // Written through the reference into the card's own list, so the SetQuestions call below picks
    // up the new name. Only the first letter is expected to change on the button.
    attributes[1].name = "shiny boots?";
    panel().SetQuestions({1, 0});
    EXPECT_EQ(Buttons()[0]->text()->text, "Shiny boots?");
    // A name with an accented letter must come through the sentence unchanged.
    panel().SetQuestionsPlayer("Zoé");
    EXPECT_EQ(panel().tQuestionPlayer->text, "Is it Zoé?");
}

TEST_F(UIQuestionsTest, AQuestionIndexOutsideTheListIsLoggedAndShowsNothingWrong) {
    StartMatch(match);
    // Earlier log entries are dropped, so the error found below can only come from this
    // SetQuestions call.
    match.world().ClearLogs();
    panel().SetQuestions({999, 0});
    EXPECT_TRUE(match.world().HasError("no question at index 999"));
    // The button whose index was refused holds an empty attribute and not one left over or read
    // from beyond the list.
    EXPECT_TRUE(Buttons()[0]->attribute().name.empty());
}

TEST_F(UIQuestionsTest, EachMapStateShowsAndEnablesItsPartsOfThePanel) {
    StartMatch(match);
    Map& map = match.map();
    // The state and the next three flags are what the test sets up; the last four are what the
    // panel must then show.
    struct Case {
        Map::States state;
        bool whoIsIt;   // fewer than three standing
        bool guessing;  // the player named a character
        bool won;
        bool questions, enabled, hint, guessBar;
    };
    using S = Map::States;
    // The rows run on one panel, so each must also undo what the row before left. While Showing,
    // the questions stay visible but cannot be pressed; with the hint up, the buttons stay enabled
    // although their panel is hidden; at the End, only a win keeps the guess bar.
    const Case cases[] = {
        {S::None, false, false, false, false, false, false, false},
        {S::Starting, false, false, false, false, false, false, false},
        {S::Answering, false, false, false, true, true, false, false},
        {S::Answering, true, false, false, false, true, true, false},
        {S::Showing, false, false, false, true, false, false, false},
        {S::Showing, false, true, false, false, false, false, true},
        {S::End, false, false, false, false, false, false, false},
        {S::End, false, false, true, false, false, false, true},
    };
    // Saved before the loop, which overwrites the map's own count with 0 for the who-is-it row and
    // needs the real value for the others.
    const int choices = map.numberOfChoices;
    for (const Case& c : cases) {
        map.numberOfChoices = c.whoIsIt ? 0 : choices;
        map.isShowingOneCharacter = c.guessing;
        map.didWin = c.won;
        // Switched on before each row, so finding it off afterwards proves that MapStateUpdate
        // itself put it away.
        panel().selectCharacter->SetActive(true);
        panel().MapStateUpdate(c.state);
        // Names the row in a failure, for example "Answering who-is-it", as all rows share the
        // same checks.
        const std::string row = std::string(Map::StateName(c.state)) + (c.whoIsIt ? " who-is-it" : "") +
                                (c.guessing ? " guessing" : "") + (c.won ? " won" : "");
        EXPECT_EQ(Active(*panel().questions), c.questions) << row;
        EXPECT_EQ(Active(*panel().questionWhoIsIt), c.hint) << row;
        EXPECT_EQ(Active(panel().questionPlayer->gameObject()), c.guessBar) << row;
        EXPECT_FALSE(Active(*panel().selectCharacter)) << row;
        for (const engine::Button* b : panel().GetButtons()) EXPECT_EQ(b->interactable, c.enabled) << row;
    }
}

TEST_F(UIQuestionsTest, WithTwoStandingThePlayerIsToldToTapACharacter) {
    StartMatch(match);
    Map& map = match.map();
    Pendra::Board& board = match.playerBoard();
    int keep = 1;
    // Drops the characters for which the function returns true. The answer is always kept; the
    // first other one finds keep at 1 and stays, the next finds 0 and falls, as do the rest, which
    // leaves two.
    MatchFixture::DropNow(board, [&](const Pendra::Character& c) {
        if (&c == &*board.characterAnswer) return false;
        return keep-- <= 0;
    });
    ASSERT_EQ(board.GetCharacters().size(), 2u);
    // The map is sent to End and left to reach Answering by itself, so the hint must come from the
    // normal change of state and not from a direct call to the panel.
    map.SetState(Map::States::End);
    ASSERT_TRUE(match.StepUntil([&] { return map.state() == Map::States::Answering; }, 5.0f));
    EXPECT_FALSE(Active(*panel().questions));
    EXPECT_TRUE(Active(*panel().questionWhoIsIt));
}

TEST_F(UIQuestionsTest, AQuestionButtonAsksItsQuestion) {
    StartMatch(match);
    // The second button is used because a panel that always asked its first question would pass
    // with the first.
    const UIQuestionsButton& second = *Buttons()[1];
    testing_support::TapButton(match.world(), *second.button());
    const auto asks = match.Events("ask");
    ASSERT_FALSE(asks.empty());
    EXPECT_EQ(asks.front()["side"], "player");
    EXPECT_EQ(asks.front()["question"], second.attribute().name);
    EXPECT_EQ(match.map().state(), Map::States::Showing);
}

TEST_F(UIQuestionsTest, DuringTheChallengersTurnTheCardShowsAndTheGuessBarIsLocked) {
    ReachChallengerQuestion();
    match.world().Step();
    EXPECT_FALSE(panel().questionPlayer->interactable);
    EXPECT_FALSE(Active(*panel().questions));
    Pendra::MyCard& card = *hud().myCard;
    EXPECT_TRUE(card.displayed());
    // The card must carry the challenger's own sprite, not just any picture.
    EXPECT_EQ(card.iMyCard->sprite, match.challenger().GetSprite());
}

TEST_F(UIQuestionsTest, ALieLeavesBothButtonsUpAndTheTruthPutsThemAway) {
    ReachChallengerQuestion();
    Map& map = match.map();
    // Which answer is the lie depends on the characters in play, so the map is asked whether yes
    // would be one, and the two buttons are named from that.
    const bool lieIsYes = map.IsALie(true);
    engine::Button& lie = lieIsYes ? *panel().answerPlayerYes : *panel().answerPlayerNo;
    engine::Button& truth = lieIsYes ? *panel().answerPlayerNo : *panel().answerPlayerYes;

    testing_support::TapButton(match.world(), lie);
    match.world().StepSeconds(0.3f);
    EXPECT_FLOAT_EQ(YesScale(), 1.0f);
    EXPECT_FLOAT_EQ(NoScale(), 1.0f);
    // The wrong-answer image must still be partly visible 0.3 seconds after the tap.
    EXPECT_GT(hud().iWrongAnswer->color.a, 0.0f);
    EXPECT_TRUE(hud().myCard->displayed());
    const auto refused = match.Events("answer");
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(refused.front()["accepted"], false);

    testing_support::TapButton(match.world(), truth);
    match.world().StepSeconds(0.4f);
    EXPECT_FLOAT_EQ(YesScale(), 0.0f);
    EXPECT_FLOAT_EQ(NoScale(), 0.0f);
    // The refused answer is still first in the list, so the accepted one is read from the back.
    EXPECT_EQ(match.Events("answer").back()["accepted"], true);
    EXPECT_TRUE(match.StepUntil([&] { return !hud().myCard->displayed(); }, 1.0f));
}

TEST(MyCardTest, ASecondHideLeavesTheShrinkAlone) {
    MatchFixture match;
    StartMatch(match);
    Pendra::MyCard& card = *match.game().menuGame->myCard;
    card.Display();
    match.world().StepSeconds(0.5f);
    // At least 1 and not exactly 1, since a shown card pulses slightly above its normal size.
    EXPECT_GE(card.transform().localScale().x, 1.0f);
    card.Hide();
    match.world().StepSeconds(0.1f);
    const float shrinking = card.transform().localScale().x;
    // Strictly between 0 and 1 shows that the shrink is under way; otherwise the second Hide would
    // prove nothing.
    EXPECT_GT(shrinking, 0.0f);
    EXPECT_LT(shrinking, 1.0f);
    card.Hide();  // nothing: a second Hide would jump the shrink to its end
    EXPECT_FLOAT_EQ(card.transform().localScale().x, shrinking);
    match.world().StepSeconds(0.3f);
    EXPECT_FLOAT_EQ(card.transform().localScale().x, 0.0f);
    EXPECT_FALSE(card.displayed());
}

TEST(MyCardTest, TheShownCardPulsesGentlyWithoutEnd) {
    MatchFixture match;
    StartMatch(match);
    Pendra::MyCard& card = *match.game().menuGame->myCard;
    card.Display();
    // Both start outside the range the card can reach, so the first step replaces them.
    float smallest = 2.0f;
    float largest = 0.0f;
    // The very first step counts too, so a card still small after it would pull the smallest value
    // below the allowed 0.99.
    for (int i = 0; i < 120; ++i) {
        match.world().Step();
        smallest = std::min(smallest, card.transform().localScale().x);
        largest = std::max(largest, card.transform().localScale().x);
    }
    EXPECT_NEAR(smallest, 1.0f, 0.01f);
    EXPECT_NEAR(largest, Pendra::MyCard::PULSE_SCALE, 0.005f);
}

}  // namespace
}  // namespace interface_test
