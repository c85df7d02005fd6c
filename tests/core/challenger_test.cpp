/*
 * Plays challenger turns in a full match and checks what each turn decides, shows and animates.
 * Turn tests usually thin the board with DropNow, then call PlayOneTurn, which starts a turn and
 * steps the world until the turn's callback fires; the fields left behind, such as askName, isWin
 * and namedCharacter, are read afterwards. Choices that vary between turns are repeated many times
 * and held to loose bounds. Other tests call the reaction, bubble, question and setup methods
 * directly, and where a tween is involved they step the clock past its length before reading the
 * end state.
 */
#include "core/challenger.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/game_services.h"
#include "e2e/match_fixture.h"
#include "engine/anim/animator.h"

namespace {

using namespace Pendra;
using testing_support::MatchFixture;
using testing_support::ReactionClips;

// GoogleTest builds this fixture anew for each test, so characters dropped in one test come from
// that test's own match. SetUp enters the home before the body runs, and the bodies rely on the
// challenger and boards being reachable from then on.
class ChallengerTest : public ::testing::Test {
protected:
    void SetUp() override { match.EnterHome(); }

    // Runs one turn of `challenger` to its action.
    void PlayOneTurn(Challenger& challenger) {
        bool ran = false;
        challenger.StartTurn([&] { ran = true; });
        // The turn finishes over several steps, so the fields it decides may be read only after
        // this wait. ASSERT_TRUE returns from this helper alone: after a timeout of 3 seconds the
        // calling test carries on with its own checks.
        ASSERT_TRUE(match.StepUntil([&] { return ran; }, 3.0f));
    }

    // Takes the first table the map lists and loads its boards before handing out its first
    // challenger. The caller still has to check that this is not the match's own challenger.
    Challenger& OtherTableChallenger() {
        const auto tables = match.map().GetTables();
        Table& table = *tables.front();
        table.LoadBoards();
        return *table.challenger1;
    }

    MatchFixture match;
};

TEST_F(ChallengerTest, WithOneStandingItNamesItsCardAndWins) {
    Board& board = match.challengerBoard();
    Character* card = board.characterAnswer.get();
    // The predicate picks who falls, not who stays: returning true for everyone but the card
    // leaves the card alone on the board.
    MatchFixture::DropNow(board, [&](const Character& c) { return &c != card; });
    for (int turn = 0; turn < 5; ++turn) {
        PlayOneTurn(match.challenger());
        EXPECT_TRUE(match.challenger().askName);
        EXPECT_TRUE(match.challenger().isWin);
        EXPECT_EQ(match.challenger().namedCharacter.get(), card);
    }
}

TEST_F(ChallengerTest, WithTwoStandingAndTheCardFirstANamingTurnIsAlwaysRight) {
    Board& board = match.challengerBoard();
    // Read before the drop, so that the card's neighbour is looked up in the order of the full
    // board.
    const auto standing = board.GetCharacters();
    Character* card = board.characterAnswer.get();
    const auto cardAt = std::find(standing.begin(), standing.end(), board.characterAnswer);
    ASSERT_NE(cardAt, standing.end());
    // Guards the step to cardAt + 1 below: a card in the last place has no one after it, and
    // dereferencing the end would be undefined.
    ASSERT_NE(cardAt + 1, standing.end()) << "the fixture's card is the last trap";
    Character* after = (cardAt + 1)->get();
    // Leaves exactly the card and the character after it, which makes the card the first of the
    // two. In this order a naming turn must hit the card, so one wrong name among the 40 turns
    // fails the test.
    MatchFixture::DropNow(board, [&](const Character& c) { return &c != card && &c != after; });

    int named = 0;
    int asked = 0;
    for (int turn = 0; turn < 40; ++turn) {
        PlayOneTurn(match.challenger());
        if (match.challenger().askName) {
            ++named;
            EXPECT_TRUE(match.challenger().isWin);
        } else {
            ++asked;
        }
    }
    // Half the turns name, half ask.
    EXPECT_GT(named, 5);
    // With an even split about 20 of the 40 turns fall on each side, so asking for more than 5
    // leaves wide room for chance while still catching a challenger that nearly always does the
    // same thing.
    EXPECT_GT(asked, 5);
}

// The mirror of the test before: the character ahead of the card stays, so the card is second of
// the two and naming can miss.
TEST_F(ChallengerTest, WithTwoStandingAndTheCardSecondANamingTurnIsRightAboutHalfTheTime) {
    Board& board = match.challengerBoard();
    const auto standing = board.GetCharacters();
    Character* card = board.characterAnswer.get();
    const auto cardAt = std::find(standing.begin(), standing.end(), board.characterAnswer);
    // Guards cardAt - 1, since a card in the first place has no one before it.
    ASSERT_NE(cardAt, standing.begin()) << "the fixture's card is the first trap";
    Character* before = (cardAt - 1)->get();
    MatchFixture::DropNow(board, [&](const Character& c) { return &c != card && &c != before; });

    int right = 0;
    int wrong = 0;
    for (int turn = 0; turn < 60; ++turn) {
        PlayOneTurn(match.challenger());
        // An asking turn says nothing about how often a name is right, so it counts for neither
        // side.
        if (!match.challenger().askName) continue;
        if (match.challenger().isWin) {
            ++right;
        } else {
            ++wrong;
            // Only two are standing, so a wrong name can only be the other one.
            EXPECT_EQ(match.challenger().namedCharacter.get(), before);
        }
    }
    // About half of the 60 turns name, which gives 30, and about half of those are right, which
    // gives 15 on each side. The bound of more than 3 sits far below that.
    EXPECT_GT(right, 3);
    EXPECT_GT(wrong, 3);
}

TEST_F(ChallengerTest, TheTargetShareLiesInTheRoundsRangeAndTheQuestionIsTheNearest) {
    Board& board = match.challengerBoard();
    for (int round = 0; round < 6; ++round) {
        // The round has to be set before the draws, because the target must fall in the range of
        // that round's row, which is read on the next line.
        match.game().round = round;
        const auto range = Challenger::GetDifficultyTournament().Row(round);
        // The two start at opposite ends, so the first target between 0 and 1 replaces both.
        float lowest = 1.0f;
        float highest = 0.0f;
        for (int draw = 0; draw < 60; ++draw) {
            // Called without a turn around it: the pick leaves its target, the ratio it settled on
            // and the chosen question in the challenger's fields, and the checks below read them
            // from there.
            ASSERT_TRUE(match.challenger().PickQuestion());
            const float target = match.challenger().lastTarget;
            EXPECT_GE(target, range[0]) << "round " << round;
            EXPECT_LE(target, range[1]) << "round " << round;
            lowest = std::min(lowest, target);
            highest = std::max(highest, target);

            // No valid question of the card lies nearer the target.
            const auto& list = board.characterAnswer->Attributes();
            // Distance between the wanted share and the share of the question taken. With a target
            // of 0.40 and a ratio of 0.35 it is 0.05, and no valid question may come closer.
            const float chosen = std::fabs(target - match.challenger().lastRatio);
            for (int i = 0; i < static_cast<int>(list.size()); ++i) {
                if (!board.IsValidQuestion(i)) continue;
                // The small allowance absorbs float rounding when two questions are equally near
                // or the chosen one is compared with itself.
                EXPECT_LE(chosen, std::fabs(target - board.GetQuestionRatio(i)) + 1e-6f) << list[i].name;
            }
            // The stored answer must be the card's own answer to that question, looked up by name.
            EXPECT_EQ(match.challenger().questions.isGood,
                      board.characterAnswer->IsAttributeByName(match.challenger().questions.name));
        }
        // The draws cover the range rather than sitting at one end.
        EXPECT_LT(lowest, range[0] + (range[1] - range[0]) * 0.25f) << "round " << round;
        // For a range of 0.2 to 0.6 the lowest draw must be under 0.3 and the highest over 0.5.
        // With evenly spread draws, 60 of them missing one quarter has a chance of about 0.75 to
        // the power 60, far below one in a million.
        EXPECT_GT(highest, range[1] - (range[1] - range[0]) * 0.25f) << "round " << round;
    }
}

// One row of the reaction table: how to start the reaction, the animator trigger it must set and
// the time its tween must take. The std::function lets calls with and without an argument share
// one type.
struct ReactionCase {
    const char* name;
    std::function<engine::Tween(Challenger&)> play;
    int trigger;
    float wait;
};

TEST_F(ChallengerTest, EachReactionSetsItsTriggerAndCompletesAfterItsClip) {
    const ReactionCase cases[] = {
        {"yes", [](Challenger& c) { return c.PlayAnswer(true); }, Challenger::ID_YES, ReactionClips::YES},
        // The no reaction waits as long as the yes one.
        {"no", [](Challenger& c) { return c.PlayAnswer(false); }, Challenger::ID_NO, ReactionClips::YES},
        {"get answer", [](Challenger& c) { return c.PlayGetAnswer(); }, Challenger::ID_GET_ANSWER,
         ReactionClips::GET_ANSWER},
        {"before answer", [](Challenger& c) { return c.PlayBeforeAnswer(); }, Challenger::ID_BEFORE_ANSWER,
         ReactionClips::BEFORE_ANSWER},
        {"win", [](Challenger& c) { return c.PlayerWin(); }, Challenger::ID_WIN, ReactionClips::WIN},
        {"lose", [](Challenger& c) { return c.PlayerLose(); }, Challenger::ID_LOSE, ReactionClips::LOSE},
    };
    Challenger& challenger = match.challenger();
    auto* animator = challenger.GetComponent<engine::Animator>();
    ASSERT_NE(animator, nullptr);
    for (const ReactionCase& reaction : cases) {
        // Triggers are cleared before each row, otherwise one left from an earlier row could
        // satisfy or spoil a check. The "no" row depends on this, because it expects ID_YES to be
        // unset right after the "yes" row has set it.
        for (const int id : {Challenger::ID_YES, Challenger::ID_NO, Challenger::ID_GET_ANSWER,
                             Challenger::ID_BEFORE_ANSWER, Challenger::ID_WIN, Challenger::ID_LOSE}) {
            animator->ResetTrigger(id);
        }
        bool done = false;
        const float start = match.Now();
        // The trigger is checked before the world is stepped, so the reaction has to set it at
        // once and not when the tween starts to run.
        reaction.play(challenger).OnComplete([&] { done = true; });
        EXPECT_TRUE(animator->IsTriggerSet(reaction.trigger)) << reaction.name;
        if (reaction.trigger == Challenger::ID_NO) {
            EXPECT_FALSE(animator->IsTriggerSet(Challenger::ID_YES));
        }
        ASSERT_TRUE(match.StepUntil([&] { return done; }, 3.0f)) << reaction.name;
        // Time advances in whole steps, so completion can land a step away from the nominal wait;
        // the extra half step leaves room for rounding.
        EXPECT_NEAR(match.Now() - start, reaction.wait, 1.5f * TestWorld::STEP) << reaction.name;
    }
}

TEST_F(ChallengerTest, AChallengerAtAnotherTablePlaysItsTurnButShowsNoBubble) {
    Challenger& other = OtherTableChallenger();
    ASSERT_NE(&other, &match.challenger());
    for (int turn = 0; turn < 4; ++turn) {
        // Emptied before each turn, so a name found afterwards was chosen in this turn and is not
        // left over from the last one.
        other.questions = {};
        PlayOneTurn(other);
        EXPECT_FALSE(other.askName);
        EXPECT_FALSE(other.questions.name.empty());
        EXPECT_FALSE(other.dialogueBubble->activeSelf());
        EXPECT_FALSE(other.dialogueBubbleIsIt->activeSelf());
    }
    // Down to its card, it names it, still without a bubble.
    Board& board = *other.boardChallenger;
    Character* card = board.characterAnswer.get();
    MatchFixture::DropNow(board, [&](const Character& c) { return &c != card; });
    PlayOneTurn(other);
    EXPECT_TRUE(other.askName);
    EXPECT_TRUE(other.isWin);
    EXPECT_FALSE(other.dialogueBubbleIsIt->activeSelf());
}

TEST_F(ChallengerTest, TheMapsChallengerShowsWhatItAsksAndWhomItNames) {
    Challenger& challenger = match.challenger();
    PlayOneTurn(challenger);
    // The question bubble is only filled on an asking turn, so the checks below mean nothing if
    // the challenger named someone.
    ASSERT_FALSE(challenger.askName);
    EXPECT_TRUE(challenger.dialogueBubble->activeSelf());
    auto* text = challenger.dialogueBubble->GetComponentInChildren<engine::ui::Text>(true);
    ASSERT_NE(text, nullptr);
    // The question's text, first letter up.
    std::string expected = GameServices::GetString(challenger.questions.name);
    // The cast matters because std::toupper is undefined for negative values, which a plain char
    // can hold for a byte outside ASCII.
    expected[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(expected[0])));
    EXPECT_EQ(text->text, expected);
    auto* picture = challenger.dialogueBubble->FindDescendant("Image")->GetComponent<engine::ui::Image>();
    EXPECT_EQ(picture->sprite, challenger.questions.sprite);

    Board& board = *challenger.boardChallenger;
    Character* card = board.characterAnswer.get();
    MatchFixture::DropNow(board, [&](const Character& c) { return &c != card; });
    PlayOneTurn(challenger);
    EXPECT_TRUE(challenger.dialogueBubbleIsIt->activeSelf());
    auto* isIt = challenger.dialogueBubbleIsIt->GetComponentInChildren<engine::ui::Text>(true);
    std::string expectedIsIt = GameServices::GetString(Challenger::IS_IT_TEXT);
    // Replaces the three characters of the placeholder with the name. A text without the
    // placeholder makes find return npos, and replace then throws, which fails the test.
    expectedIsIt.replace(expectedIsIt.find("{0}"), 3, card->characterName);
    EXPECT_EQ(isIt->text, expectedIsIt);
}

TEST_F(ChallengerTest, ShowingAQuestionRestartsTheEntranceEvenWhileShowing) {
    Challenger& challenger = match.challenger();
    const AtributeInfo info = match.playerBoard().characterAnswer->Attributes().front();
    engine::Transform& bubble = challenger.dialogueBubble->transform();
    challenger.DisplayQuestion(info);
    // Read without stepping the world, so the call itself must set the starting scale.
    EXPECT_FLOAT_EQ(bubble.localScale().x, Challenger::BUBBLE_POP_SCALE);
    // Lets the entrance run far enough for the scale to drop below its start. Only then does the
    // second call show a restart, since a bubble still at the starting scale would pass either
    // way.
    match.world().StepSeconds(0.3f);
    EXPECT_LT(bubble.localScale().x, Challenger::BUBBLE_POP_SCALE);
    challenger.DisplayQuestion(info);
    EXPECT_FLOAT_EQ(bubble.localScale().x, Challenger::BUBBLE_POP_SCALE);
    // The extra 0.1 seconds puts the reading after the end of the tween, where the scale has
    // settled.
    match.world().StepSeconds(Challenger::BUBBLE_IN_TIME + 0.1f);
    EXPECT_NEAR(bubble.localScale().x, 1.0f, 1e-4f);

    challenger.HideQuestion();
    match.world().StepSeconds(Challenger::BUBBLE_OUT_TIME + 0.1f);
    EXPECT_NEAR(bubble.localScale().x, 0.0f, 1e-4f);
    // Hiding shrinks the bubble and leaves it active.
    EXPECT_TRUE(challenger.dialogueBubble->activeSelf());
}

TEST_F(ChallengerTest, WhenNoQuestionTellsTheStandingApartItNamesOneAndTheLogSaysWho) {
    Board& board = match.challengerBoard();
    Character& card = *board.characterAnswer;
    std::vector<Character*> twins;
    for (const auto& c : board.GetCharacters()) {
        if (c.get() != &card && twins.size() < 2) twins.push_back(c.get());
    }
    MatchFixture::DropNow(board, [&](const Character& c) {
        return &c != &card && std::find(twins.begin(), twins.end(), &c) == twins.end();
    });
    for (Character* twin : twins) {
        const std::string name = twin->characterName;
        const Character copy = card;
        twin->hat = copy.hat;
        twin->glasses = copy.glasses;
        twin->beard = copy.beard;
        twin->mustache = copy.mustache;
        twin->headdress = copy.headdress;
        twin->gender = copy.gender;
        twin->hairColor = copy.hairColor;
        // Answers come from the list and not straight from the fields, so the list is built again
        // after the fields change.
        twin->LoadAttributes();
    }
    // The card and its two twins: this also stops the test if the board had too few characters to
    // find two.
    ASSERT_EQ(board.GetCharacters().size(), 3u);
    // Drops earlier messages, so the names looked for below must have been logged by this turn.
    match.world().ClearLogs();
    PlayOneTurn(match.challenger());
    EXPECT_TRUE(match.challenger().askName);
    EXPECT_TRUE(match.world().HasError(twins[0]->characterName));
    EXPECT_TRUE(match.world().HasError(card.characterName));
}

TEST_F(ChallengerTest, ResetHoldsUpACopyOfTheCardAndHidesTheOneBefore) {
    Challenger& challenger = match.challenger();
    const engine::SceneObject& pos = *challenger.characterPos;
    // Collects the sprite names of the enabled renderers under the holder, so copies that are
    // hidden but still present do not count. An enabled renderer without a sprite adds an empty
    // name and makes the comparison fail.
    auto shownNames = [&] {
        std::vector<std::string> names;
        for (auto* renderer : pos.GetComponentsInChildren<engine::SpriteRenderer>(true)) {
            if (renderer->enabled()) names.push_back(renderer->sprite ? renderer->sprite->name : "");
        }
        return names;
    };
    const std::string first = match.playerBoard().characterAnswer->characterName;
    EXPECT_EQ(shownNames(), std::vector<std::string>{first});

    const auto other = match.playerBoard().GetCharacters().front();
    challenger.Reset(other);
    // Comparing the whole list checks two things at once: the new card is shown and the previous
    // one no longer is.
    EXPECT_EQ(shownNames(), std::vector<std::string>{other->characterName});
    // Two different cards are in play: the one held up was passed to Reset, while GetSprite still
    // follows the answer of the challenger's own board.
    EXPECT_EQ(challenger.GetSprite()->name, match.challengerBoard().characterAnswer->characterName);
    // The bubbles wait, shrunk, for the first turn.
    EXPECT_FLOAT_EQ(challenger.dialogueBubble->transform().localScale().x, 0.0f);
    EXPECT_FLOAT_EQ(challenger.dialogueBubbleIsIt->transform().localScale().x, 0.0f);
}

TEST_F(ChallengerTest, RevertingTheBubbleMirrorsTheCanvasToTheOtherSide) {
    Challenger& challenger = match.challenger();
    engine::Transform& canvas = challenger.canvas->transform();
    // Scale and position are kept by value, because the transform itself is about to change.
    const glm::vec3 scale = canvas.localScale();
    const glm::vec3 position = canvas.localPosition();
    challenger.RevertBubble();
    EXPECT_FLOAT_EQ(canvas.localScale().x, -scale.x);
    EXPECT_FLOAT_EQ(canvas.localPosition().x, -position.x);
    EXPECT_FLOAT_EQ(canvas.localPosition().y, position.y);
    // Mirroring negates x, so a second call has to bring back the first value, as in 2 to -2 to 2.
    challenger.RevertBubble();
    EXPECT_FLOAT_EQ(canvas.localScale().x, scale.x);
}

TEST_F(ChallengerTest, TheOperationsOutsideTheMatchWork) {
    Challenger& challenger = match.challenger();
    Board& board = match.challengerBoard();
    // Comparing addresses proves that the table is the game's own object and not a copy with equal
    // numbers.
    EXPECT_EQ(&Challenger::GetDifficultyTournament(), &match.game().difficulty);
    EXPECT_EQ(challenger.GetTrapsChallenger().size(), board.GetTraps().size());

    const auto someone = board.GetCharacters().back();
    challenger.SetCardToGuess(someone);
    EXPECT_EQ(board.characterAnswer, someone);

    challenger.Init(match.map().gameObject(), "PlayerBoard");
    EXPECT_TRUE(challenger.boardChallenger);
    EXPECT_EQ(challenger.boardChallenger->gameObject().name, "PlayerBoard");
    const auto before = challenger.boardChallenger;
    // An unknown name must leave the board found before in place and not clear it.
    challenger.Init(match.map().gameObject(), "NoSuchBoard");
    EXPECT_EQ(challenger.boardChallenger, before);

    // Turns the board away from zero first, so that ShowBoard has a rotation to undo.
    board.transform().SetEulerAngles({0.0f, 90.0f, 0.0f});
    // The lookups above left the challenger on the player's board; this overload gives it its own
    // board back before ShowBoard acts on it.
    challenger.Init(board);
    challenger.ShowBoard();
    match.world().StepSeconds(Challenger::SHOW_BOARD_TIME + 0.1f);
    EXPECT_NEAR(glm::length(board.transform().eulerAngles()), 0.0f, 1e-3f);
    const auto first = board.GetTraps().front()->character;
    ASSERT_TRUE(first);
    // The character set as the answer was last in the board's list, yet its name is now expected
    // on the first trap.
    EXPECT_EQ(first->characterName, someone->characterName);
}

}  // namespace
