// Whole matches in the test world, with a fixed seed: the game scene from
// Home to the end of the match, read back through the trace.

#include <gtest/gtest.h>

#include <set>

#include "core/challenger.h"
#include "e2e/match_fixture.h"
#include "interface/menu_game.h"
#include "interface/ui_rescue.h"
#include "presentation/cam.h"
#include "presentation/trap.h"

namespace {

using namespace Pendra;
using testing_support::MatchFixture;
using testing_support::ReactionClips;

// Plays matches in a stepped test world and checks them from two sides: the live map, boards and
// menus, and the events written to the trace. A test makes the player's move, steps the world
// until a condition holds or a time limit runs out, answers the challenger where needed, and then
// compares the drops and results. What should drop is worked out before the move, because
// characters leave their board as they fall. Tests that wait for the challenger's question first
// note how many asks and guesses the trace already holds.
constexpr float FRAME = TestWorld::STEP;
// Seconds between one trap's fall and the next in the row.
constexpr float DROP_STAGGER = 0.3f;
// The blink is what is left of a trap's dying time after its rotation and one stagger. Adding one
// stagger back, as the drop test does for the first trap, gives DIE_TIME - ROTATION_TIME.
constexpr float BLINK = Trap::DIE_TIME - Trap::ROTATION_TIME - DROP_STAGGER;

class MatchTest : public ::testing::Test {
protected:
    // Runs before each test on a newly made fixture, so each one starts from its own dealt match.
    void SetUp() override { match.StartMatch(); }

    Map& map() { return match.map(); }

    // A question the secret character answers `answer` and that drops someone.
    std::string QuestionAnswered(bool answer) {
        Board& board = *map().boardPlayer;
        const auto& list = board.characterAnswer->Attributes();
        for (int i = 0; i < static_cast<int>(list.size()); ++i) {
            // The answer is read from the secret's own attributes, and the board decides by
            // position in that same list whether the question is still valid.
            if (list[static_cast<std::size_t>(i)].isGood == answer && board.IsValidQuestion(i)) {
                return list[static_cast<std::size_t>(i)].name;
            }
        }
        // Marks the test as failed but does not stop it; the caller goes on with an empty
        // question.
        ADD_FAILURE() << "no such question";
        return {};
    }

    // Steps until the challenger has asked or named since `asksBefore`.
    bool WaitForChallengersQuestion() {
        // Both conditions are needed: the turn flag alone does not show that a question has been
        // written. Asks and guesses are counted together because the challenger may do either.
        // Gives false if 20 seconds pass first.
        return match.StepUntil(
            [&] {
                return map().isChallengerTurn &&
                       match.Events("ask").size() + match.Events("guess").size() > asksBefore;
            },
            20.0f);
    }

    // The truthful answer to the challenger's last turn.
    bool Truth() {
        // For a named character the truth is whether the name was right; for a question it is the
        // question's own answer.
        const Challenger& c = *map().challenger;
        return c.askName ? c.isWin : c.questions.isGood;
    }

    // Set this after the player's move and before waiting. Left at 0, the player's own line would
    // already satisfy the count.
    std::size_t asksBefore = 0;
    MatchFixture match;
};

TEST_F(MatchTest, AQuestionDropsExactlyThoseWhoseAnswerDiffersAtTheirTimes) {
    Board& board = *map().boardPlayer;
    const std::string question = QuestionAnswered(true);
    // Filled before the question is put, while everyone it will drop is still on the board.
    std::set<std::string> expected;
    for (const auto& c : board.GetCharacters()) {
        if (c->IsDeath(question, *board.characterAnswer)) expected.insert(c->characterName);
    }
    ASSERT_FALSE(expected.empty());

    const float asked = match.Now();
    map().ValidateQuestion(question);
    EXPECT_EQ(map().state(), Map::States::Showing);
    // By the time the turn passes to the challenger the player's board has finished dropping, so
    // the trace can be read in full.
    EXPECT_TRUE(match.StepUntil([&] { return map().isChallengerTurn; }, 20.0f));

    std::set<std::string> dropped;
    std::vector<float> times;
    for (const auto& event : match.Events("drop")) {
        // Other boards write drops to the same trace, so they are filtered out here.
        if (event["board"] != "player") continue;
        dropped.insert(event["character"].get<std::string>());
        times.push_back(event["t"].get<float>() - asked);
    }
    EXPECT_EQ(dropped, expected);
    // Camera to the challenger, its yes, camera to the board, then each
    // trap's blink and its place in the row.
    std::sort(times.begin(), times.end());
    // The sum of the steps before the first fall. Each later trap adds one stagger, so the third
    // (k = 2) is expected 0.6 seconds after the first, give or take three frames.
    const float first = Cam::ANIM_SPEED + ReactionClips::YES + Cam::ANIM_SPEED + BLINK + DROP_STAGGER;
    for (std::size_t k = 0; k < times.size(); ++k) {
        EXPECT_NEAR(times[k], first + static_cast<float>(k) * DROP_STAGGER, 3.0f * FRAME) << k;
    }
    // A question costs one choice.
    EXPECT_EQ(map().numberOfChoices, Map::START_CHOICES - 1);

    const auto asks = match.Events("ask");
    ASSERT_FALSE(asks.empty());
    EXPECT_EQ(asks.front()["side"], "player");
    EXPECT_EQ(asks.front()["question"], question);
    EXPECT_EQ(asks.front()["answer"], true);
}

TEST_F(MatchTest, TheChallengersTurnRefusesALieAndTakesTheTruth) {
    map().ValidateQuestion(QuestionAnswered(false));
    asksBefore = match.Events("ask").size() + match.Events("guess").size();
    ASSERT_TRUE(WaitForChallengersQuestion());
    // The yes and no buttons come after the card.
    match.world().StepSeconds(Map::ANSWER_BUTTONS_DELAY + FRAME);

    Board& board = *map().challenger->boardChallenger;
    // Counted before the lie, to show later that the lie dropped nobody.
    const std::size_t standing = board.GetCharacters().size();
    const bool truth = Truth();
    // The camera's position before the lie, which the shake is measured against.
    const glm::vec3 rig = PDBehaviour::CAM->transform().position();
    EXPECT_FALSE(map().PickAnswer(!truth));
    match.world().StepSeconds(0.1f);
    // The lie shakes the camera and changes nothing else.
    EXPECT_GT(glm::distance(PDBehaviour::CAM->transform().position(), rig), 0.0f);
    // Gives a wrongly started fall time to show before the board is counted again.
    match.world().StepSeconds(2.0f);
    EXPECT_EQ(board.GetCharacters().size(), standing);
    EXPECT_EQ(map().state(), Map::States::Showing);
    // A second lie is refused as well, and it adds the second false to the answers checked below.
    EXPECT_FALSE(map().PickAnswer(!truth));

    const Challenger& challenger = *map().challenger;
    std::set<std::string> expected;
    Character* card = board.characterAnswer.get();
    // When the challenger names a character instead of asking, the expected set stays empty, so no
    // drop at all is allowed on its board.
    if (!challenger.askName) {
        for (const auto& c : board.GetCharacters()) {
            if (c->IsDeath(challenger.questions.name, *card)) expected.insert(c->characterName);
        }
    }
    EXPECT_TRUE(map().PickAnswer(truth));
    // Waits for the turn to come back to the player, so that the drops are all in the trace.
    EXPECT_TRUE(match.StepUntil([&] { return map().state() == Map::States::Answering; }, 20.0f));
    std::set<std::string> dropped;
    for (const auto& event : match.Events("drop")) {
        if (event["board"] == "challenger") dropped.insert(event["character"].get<std::string>());
    }
    EXPECT_EQ(dropped, expected);
    // The player's own card must survive its truthful answer.
    const auto left = board.GetCharacters();
    EXPECT_NE(std::find(left.begin(), left.end(), board.characterAnswer), left.end()) << card->characterName;

    std::vector<bool> accepted;
    for (const auto& event : match.Events("answer")) accepted.push_back(event["accepted"].get<bool>());
    // Refused answers are traced too: two lies, then the truth.
    EXPECT_EQ(accepted, (std::vector<bool>{false, false, true}));
    const auto challengerAsks = match.Events("ask");
    const auto& last = challengerAsks.back();
    // Only a question carries a target. Had the challenger named someone, the last ask in the
    // trace would be the player's. The target must lie within row 0 of the difficulty table, both
    // ends included.
    if (!challenger.askName) {
        EXPECT_EQ(last["side"], "challenger");
        const auto range = Challenger::GetDifficultyTournament().Row(0);
        EXPECT_GE(last["target"].get<float>(), range[0]);
        EXPECT_LE(last["target"].get<float>(), range[1]);
        EXPECT_TRUE(last.contains("ratio"));
    }
}

TEST_F(MatchTest, ARightGuessDropsAllTheOthersAndWinsTheMatch) {
    Board& board = *map().boardPlayer;
    Character& secret = *board.characterAnswer;
    // Taken before the guess, since only the secret is left standing afterwards.
    const std::size_t others = board.GetCharacters().size() - 1;
    map().CharacterSelected(secret);
    EXPECT_TRUE(map().isShowingOneCharacter);
    ASSERT_TRUE(match.StepUntil([&] { return match.game().state() == Game::States::Finish; }, 30.0f));
    EXPECT_TRUE(map().didWin);
    EXPECT_EQ(board.GetCharacters().size(), 1u);
    std::size_t drops = 0;
    for (const auto& event : match.Events("drop")) drops += event["board"] == "player" ? 1 : 0;
    EXPECT_EQ(drops, others);
    const auto ends = match.Events("match_end");
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends.front()["won"], true);
    // A right guess costs a choice too.
    EXPECT_EQ(ends.front()["choices"], Map::START_CHOICES - 1);
    const auto guesses = match.Events("guess");
    ASSERT_EQ(guesses.size(), 1u);
    EXPECT_EQ(guesses.front()["correct"], true);
    // The challenger never took a turn.
    EXPECT_TRUE(match.Events("answer").empty());
}

TEST_F(MatchTest, NamingTheLoneSecretSkipsTheAnswerAndTheFall) {
    Board& board = *map().boardPlayer;
    Character* secret = board.characterAnswer.get();
    // Drops each character the test function returns true for, which leaves the secret alone on
    // the board.
    MatchFixture::DropNow(board, [&](const Character& c) { return &c != secret; });
    // A count to compare with, taken after the forced drops so that only new ones would change it.
    const auto dropsBefore = match.Events("drop").size();
    const float named = match.Now();
    map().CharacterSelected(*secret);
    ASSERT_TRUE(match.StepUntil([&] { return map().state() == Map::States::End; }, 5.0f));
    // Straight after the camera turn: no reaction, no fall.
    EXPECT_NEAR(match.Now() - named, Cam::ANIM_SPEED, 2.0f * FRAME);
    EXPECT_EQ(match.Events("drop").size(), dropsBefore);
    EXPECT_TRUE(match.StepUntil([&] { return match.game().state() == Game::States::Finish; }, 10.0f));
    EXPECT_TRUE(map().didWin);
}

TEST_F(MatchTest, AWrongGuessDropsOnlyThatCharacterAndPassesTheTurn) {
    Board& board = *map().boardPlayer;
    engine::Ref<Character> wrong;
    // Ends up with the last character that is not the secret; which one it is does not matter.
    for (const auto& c : board.GetCharacters()) {
        if (c != board.characterAnswer) wrong = c;
    }
    map().CharacterSelected(*wrong);
    ASSERT_TRUE(match.StepUntil([&] { return map().isChallengerTurn; }, 20.0f));
    std::vector<std::string> dropped;
    for (const auto& event : match.Events("drop")) {
        if (event["board"] == "player") dropped.push_back(event["character"].get<std::string>());
    }
    // Compared as a list, not a set, so a second drop of the same character would fail as well.
    EXPECT_EQ(dropped, std::vector<std::string>{wrong->characterName});
    EXPECT_EQ(map().numberOfChoices, Map::START_CHOICES - 1);
}

TEST_F(MatchTest, AWrongGuessWithNoChoicesLeftBringsTheRescueOfferAndDeclinedTheLoss) {
    // With no choices left the player can only name someone, and that guess takes the count to -1.
    map().numberOfChoices = 0;
    EXPECT_TRUE(map().QuestionWhoIsIt());
    Board& board = *map().boardPlayer;
    engine::Ref<Character> wrong;
    for (const auto& c : board.GetCharacters()) {
        if (c != board.characterAnswer) wrong = c;
    }
    map().CharacterSelected(*wrong);
    asksBefore = match.Events("ask").size() + match.Events("guess").size();
    ASSERT_TRUE(WaitForChallengersQuestion());
    match.world().StepSeconds(Map::ANSWER_BUTTONS_DELAY + FRAME);
    // The challenger still gets its turn after the failed last guess; the offer comes only once
    // that is answered.
    ASSERT_TRUE(map().PickAnswer(Truth()));
    EXPECT_EQ(map().numberOfChoices, -1);

    UIRescue* rescue = match.game().menuGame->rescue.get();
    ASSERT_NE(rescue, nullptr);
    ASSERT_TRUE(match.StepUntil([&] { return rescue->gameObject().activeInHierarchy(); }, 20.0f));
    EXPECT_EQ(map().state(), Map::States::End);
    // The map is already in End, but the result is held back while the offer is open.
    EXPECT_TRUE(match.Events("match_end").empty());
    // Declines the offer, which lets the loss go through.
    rescue->Hide(false);
    ASSERT_TRUE(match.StepUntil([&] { return match.game().state() == Game::States::Finish; }, 20.0f));
    EXPECT_FALSE(map().didWin);
    const auto ends = match.Events("match_end");
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends.front()["won"], false);
    EXPECT_EQ(ends.front()["choices"], -1);
}

TEST_F(MatchTest, TheChallengerNamingThePlayersCardDropsNobodyAndBringsTheRescueOffer) {
    Board& board = *map().challenger->boardChallenger;
    Character* card = board.characterAnswer.get();
    // With only the player's card standing, the challenger has a single name left to give; the two
    // assertions on askName and isWin below confirm it.
    MatchFixture::DropNow(board, [&](const Character& c) { return &c != card; });
    map().ValidateQuestion(QuestionAnswered(true));
    asksBefore = match.Events("ask").size() + match.Events("guess").size();
    ASSERT_TRUE(WaitForChallengersQuestion());
    ASSERT_TRUE(map().challenger->askName);
    ASSERT_TRUE(map().challenger->isWin);
    match.world().StepSeconds(Map::ANSWER_BUTTONS_DELAY + FRAME);
    // Denying it is a lie.
    EXPECT_FALSE(map().PickAnswer(false));
    EXPECT_TRUE(map().PickAnswer(true));
    UIRescue* rescue = match.game().menuGame->rescue.get();
    ASSERT_NE(rescue, nullptr);
    ASSERT_TRUE(match.StepUntil([&] { return rescue->gameObject().activeInHierarchy(); }, 20.0f));
    // The card stays up even though it was named, and no drop is traced for this board. The forced
    // drops above must not show in the trace either for the last check to hold.
    const auto left = board.GetCharacters();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left.front().get(), card);
    for (const auto& event : match.Events("drop")) EXPECT_NE(event["board"], "challenger");
}

TEST(MatchTwoStandingTest, TwoStandingOnTheChallengersBoardAlwaysDropTheOneThatIsNotTheCard) {
    for (const std::uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        MatchFixture match;
        // Seeded after the fixture is built and before the match starts, so the deal follows this
        // seed.
        engine::Random::SetSeed(seed);
        match.StartMatch();
        Map& map = match.map();
        Board& board = *map.challenger->boardChallenger;
        Character* card = board.characterAnswer.get();
        int kept = 0;
        // The count goes up only for characters other than the card, because the && stops at the
        // card. With others B, C and D, B makes it 1 and stays, while C and D make it 2 and 3 and
        // drop. It relies on one call per character.
        MatchFixture::DropNow(board, [&](const Character& c) { return &c != card && ++kept > 1; });
        ASSERT_EQ(board.GetCharacters().size(), 2u);

        Board& player = *map.boardPlayer;
        const auto& list = player.characterAnswer->Attributes();
        std::string question;
        // Stops at the first valid question, whatever its answer, since only the challenger's
        // board matters here.
        for (int i = 0; i < static_cast<int>(list.size()) && question.empty(); ++i) {
            if (player.IsValidQuestion(i)) question = list[static_cast<std::size_t>(i)].name;
        }
        map.ValidateQuestion(question);
        // Taken after the player's question, so that the wait below needs a new line from the
        // challenger.
        const auto before = match.Events("ask").size() + match.Events("guess").size();
        ASSERT_TRUE(match.StepUntil(
            [&] { return map.isChallengerTurn && match.Events("ask").size() + match.Events("guess").size() > before; },
            20.0f));
        match.world().StepSeconds(Map::ANSWER_BUTTONS_DELAY + FRAME);
        const Challenger& c = *map.challenger;
        ASSERT_TRUE(map.PickAnswer(c.askName ? c.isWin : c.questions.isGood)) << seed;
        // The match may end on this turn or pass back to the player, so either one finishes the
        // wait.
        ASSERT_TRUE(match.StepUntil([&] { return map.state() == Map::States::End || !map.isChallengerTurn; }, 20.0f));
        // One more second for the board to settle before it is counted.
        match.world().StepSeconds(1.0f);
        const auto left = board.GetCharacters();
        ASSERT_EQ(left.size(), 1u) << seed;
        EXPECT_EQ(left.front().get(), card) << seed;
    }
}

}  // namespace
