/*
 * Builds a match through MatchFixture, often with an edited layout, and checks how the map sets up
 * its tables, copes with an incomplete layout and guards its state. EnterHome creates the map and
 * leaves it in state None; setting the game to Playing and stepping the world, or calling
 * StartMatch, carries it on to Answering, where the player may act. Results are read from the live
 * objects and from the trace, which Events filters by event name. Tests that compare rounds build
 * a new fixture for each case, because the round is chosen on entering.
 */
#include "core/map.h"

#include <gtest/gtest.h>

#include "core/challenger.h"
#include "core/table.h"
#include "e2e/match_fixture.h"
#include "engine/scene3d/camera.h"
#include "presentation/trap.h"

namespace {

using namespace Pendra;
using testing_support::MatchFixture;
using testing_support::Layout;
using testing_support::MatchLayout;

// Reads the card from the sprite renderer found under characterPos. A missing renderer or sprite
// gives an empty name, so a comparison with a character's name fails without dereferencing null.
std::string HeldCard(const Challenger& challenger) {
    const auto* renderer = challenger.characterPos->GetComponentInChildren<engine::SpriteRenderer>(false);
    return renderer && renderer->sprite ? renderer->sprite->name : std::string();
}

TEST(MapSetUpTest, DealsBothBoardsOfThePlayersTableAndShowsTheChallengerAsThePersonToFind) {
    MatchFixture match;
    match.EnterHome();
    Map& map = match.map();
    const auto table = map.GetPlayerTable();
    ASSERT_TRUE(table);
    EXPECT_TRUE(table->isPlayerTable);
    EXPECT_EQ(map.boardPlayer, table->playerBoard);
    EXPECT_EQ(map.challenger, table->challenger1);
    EXPECT_EQ(map.challenger->boardChallenger, table->challengerBoard);
    EXPECT_EQ(map.numberOfChoices, Map::START_CHOICES);
    EXPECT_EQ(map.state(), Map::States::None);
    EXPECT_EQ(HeldCard(*map.challenger), map.boardPlayer->characterAnswer->characterName);

    // The trace keeps the order of the deals, and the player's board has to come first. An event
    // without a board field enters the list as an empty string and fails the comparison.
    std::vector<std::string> boards;
    for (const auto& event : match.Events("deal")) boards.push_back(event.value("board", ""));
    EXPECT_EQ(boards, (std::vector<std::string>{"player", "challenger"}));
    const auto deal = match.Events("deal").front();
    EXPECT_EQ(deal["secret"], map.boardPlayer->characterAnswer->characterName);
    EXPECT_EQ(deal["characters"].size(), 12u);

    // One key, never under the secret character.
    int keys = 0;
    for (const auto& trap : map.boardPlayer->GetTraps()) {
        if (!trap->key) continue;
        ++keys;
        EXPECT_NE(trap->character, map.boardPlayer->characterAnswer);
    }
    EXPECT_EQ(keys, 1);
}

TEST(MapSetUpTest, WakesOnlyTheTablesOfTheCurrentRoundAndKnowsTheLastRound) {
    struct Case {
        int round;
        bool last;
    };
    for (const Case& c : {Case{0, false}, Case{1, false}, Case{2, true}}) {
        // Each round has its own table count, so the number of tables found also tells which row
        // was used: 4 for round 0, 3 for round 1 and 2 for round 2.
        MatchFixture match{Layout([](MatchLayout& l) { l.tablesPerRound = {4, 3, 2}; })};
        match.EnterHome(c.round);
        Map& map = match.map();
        for (int r = 0; r < 3; ++r) {
            EXPECT_EQ(map.gameObject().FindDescendant("Tables" + std::to_string(r))->activeSelf(), r == c.round)
                << c.round;
        }
        const auto tables = map.GetTables();
        EXPECT_EQ(tables.size(), static_cast<std::size_t>(4 - c.round)) << c.round;
        for (const auto& table : tables) {
            EXPECT_EQ(table->gameObject().parent()->name, "Tables" + std::to_string(c.round));
        }
        // The player's table is the last one of the row, so code that walks the tables in order
        // reaches it after the others.
        EXPECT_EQ(map.GetPlayerTable(), tables.back());
        EXPECT_EQ(map.IsLastMap(), c.last) << c.round;
        // Only the round in play is copied from the template; the others keep their rows, empty.
        for (int r = 0; r < 3; ++r) {
            const engine::SceneObject* row = map.gameObject().FindDescendant("Tables" + std::to_string(r));
            // In round 1 the three rows must hold 0, 3 and 0 tables.
            EXPECT_EQ(row->GetComponentsInChildren<Table>(true).size(),
                      static_cast<std::size_t>(r == c.round ? 4 - r : 0))
                << c.round;
        }
        EXPECT_EQ(map.RoundCount(), 3) << c.round;
        // The template still holds 4 + 3 + 2 = 9 tables whichever round was played, which shows
        // that the copying leaves it whole.
        EXPECT_EQ(match.mapTemplate().GetComponentsInChildren<Table>(true).size(), 9u) << c.round;
    }
}

TEST(MapSetUpTest, TheHallFillsWithSpectatorsRoundByRound) {
    // The share grows by a quarter each round and stops at the full hall: round 1 gives 2/4, round
    // 3 gives 4/4, and round 5 stays at 1.
    const std::pair<int, float> cases[] = {{0, 0.25f}, {1, 0.5f}, {2, 0.75f}, {3, 1.0f}, {5, 1.0f}};
    for (const auto& [round, share] : cases) {
        MatchFixture match{Layout([](MatchLayout& l) {
            // Six rounds are laid out so that round 5, beyond the point where the hall is full,
            // can be entered.
            l.tablesPerRound = {2, 2, 2, 2, 2, 2};
            l.figurants = 400;
        })};
        match.EnterHome(round);
        const engine::SceneObject& figurants = *match.map().gameObject().FindDescendant("Figurants");
        int active = 0;
        for (std::size_t i = 0; i < figurants.childCount(); ++i) active += figurants.GetChild(i).activeSelf() ? 1 : 0;
        // The share may miss by 0.07, which is 28 of the 400 figures: round 0 expects 100 and
        // accepts roughly 72 to 128.
        EXPECT_NEAR(static_cast<float>(active) / 400.0f, share, 0.07f) << "round " << round;
    }
}

TEST(MapSetUpTest, TheCameraLeftFromEditingTheMapIsRemoved) {
    MatchFixture match{Layout([](MatchLayout& l) { l.editingCamera = true; })};
    match.EnterHome();
    match.world().Step();
    EXPECT_EQ(match.map().GetComponentInChildren<engine::Camera>(true), nullptr);
}

TEST(MapBadInputTest, ARoundWithoutItsTablesObjectPlaysTheTablesObject) {
    MatchFixture match{Layout([](MatchLayout& l) {
        l.tablesPerRound = {3, 2};
        // The first row is named without its number, so the lookup of Tables0 misses and the map
        // has to fall back to the plain name.
        l.firstRoundName = "Tables";
    })};
    match.EnterHome();
    EXPECT_TRUE(match.world().HasError("Map Map0: no Tables0"));
    Map& map = match.map();
    const auto tables = map.GetTables();
    // This has to stop the test on a mismatch, since back() on an empty list is undefined.
    ASSERT_EQ(tables.size(), 3u);
    EXPECT_EQ(tables.back()->gameObject().parent()->name, "Tables");
    ASSERT_TRUE(map.challenger);
    ASSERT_TRUE(map.boardPlayer);
    match.game().SetState(Game::States::Playing);
    // Reaching Answering shows that the fallback row can carry a match through its start, not
    // merely be found.
    EXPECT_TRUE(match.StepUntil([&] { return map.state() == Map::States::Answering; }, 5.0f));
}

TEST(MapBadInputTest, AMapWithNoTablesAtAllIsLoggedAndNeverCrashes) {
    MatchFixture match{Layout([](MatchLayout& l) {
        l.tablesPerRound = {2};
        l.roundWithoutTables = 0;
    })};
    match.EnterHome();
    EXPECT_TRUE(match.world().HasError("Map Map0: no Tables0"));
    EXPECT_TRUE(match.world().HasError("Map Map0: no table for the player's match"));
    Map& map = match.map();
    EXPECT_FALSE(map.challenger);
    match.game().SetState(Game::States::Playing);
    match.world().StepSeconds(5.0f);
    // With no challenger and no board, input must be turned away before the map touches either of
    // them. The game then stays in Playing, because nothing here can bring the match to an end.
    EXPECT_FALSE(map.PickAnswer(true));
    map.ValidateQuestion("Hat");
    match.world().StepSeconds(5.0f);
    EXPECT_EQ(match.game().state(), Game::States::Playing);
}

TEST(MapBadInputTest, APlayersBoardOfOneTrapIsLoggedAndTheLoneCharacterWinsWhenNamed) {
    MatchFixture match{Layout([](MatchLayout& l) { l.playerTraps = 1; })};
    match.StartMatch();
    EXPECT_TRUE(match.world().HasError("Map Map0: the player's board has 1 traps"));
    Map& map = match.map();
    ASSERT_EQ(map.state(), Map::States::Answering);
    // One standing character is fewer than three, so naming is required at once although choices
    // are left.
    EXPECT_TRUE(map.QuestionWhoIsIt());
    Character& lone = *map.boardPlayer->characterAnswer;
    map.CharacterSelected(lone);
    EXPECT_TRUE(match.StepUntil([&] { return match.game().state() == Game::States::Finish; }, 10.0f));
    EXPECT_TRUE(map.didWin);
}

TEST(MapStateTest, AssigningTheCurrentStateChangesNothing) {
    MatchFixture match;
    match.StartMatch();
    Map& map = match.map();
    // Entering Answering writes a state event and announces offers. Unchanged counts show that
    // assigning the same state does not run that entry work again.
    const auto before = match.Events("map_state").size();
    const auto offers = match.Events("offers").size();
    map.SetState(Map::States::Answering);
    EXPECT_EQ(match.Events("map_state").size(), before);
    EXPECT_EQ(match.Events("offers").size(), offers);
}

TEST(MapStateTest, ThePlayerMayOnlyNameWithNoChoicesLeftOrFewerThanThreeStanding) {
    MatchFixture match;
    match.StartMatch();
    Map& map = match.map();
    Board& board = *map.boardPlayer;
    EXPECT_FALSE(map.QuestionWhoIsIt());
    map.numberOfChoices = 0;
    EXPECT_TRUE(map.QuestionWhoIsIt());
    // A choice is given back so that from here on only the number of standing characters decides
    // the result.
    map.numberOfChoices = 1;
    Character* secret = board.characterAnswer.get();
    int kept = 0;
    // The counter passes over the first two characters that are not the secret and selects the
    // rest for dropping, which leaves those two and the secret: 3 standing.
    MatchFixture::DropNow(board, [&](const Character& c) { return &c != secret && ++kept > 2; });
    EXPECT_EQ(board.GetCharacters().size(), 3u);
    EXPECT_FALSE(map.QuestionWhoIsIt());
    bool dropped = false;
    // The exchange returns the old flag, so the predicate is true for the first character that is
    // not the secret and false afterwards. Exactly one falls, taking the board from 3 to 2.
    MatchFixture::DropNow(board, [&](const Character& c) { return &c != secret && !std::exchange(dropped, true); });
    EXPECT_EQ(board.GetCharacters().size(), 2u);
    EXPECT_TRUE(map.QuestionWhoIsIt());
}

TEST(MapStateTest, ALieIsAnAnswerThatDiffersFromTheTruth) {
    MatchFixture match;
    match.EnterHome();
    Map& map = match.map();
    Challenger& challenger = *map.challenger;
    struct Case {
        bool askName;
        bool isWin;
        bool isGood;
        bool answer;
        bool lie;
    };
    // The truth is isWin when askName is set and isGood otherwise. The two hold opposite values in
    // every row, so reading the wrong one flips the result. In the second row askName is false and
    // isGood true, so the answer false is a lie.
    const Case cases[] = {
        {false, false, true, true, false},  {false, false, true, false, true}, {false, true, false, false, false},
        {false, true, false, true, true},   {true, true, false, true, false},  {true, true, false, false, true},
        {true, false, true, false, false},  {true, false, true, true, true},
    };
    for (const Case& c : cases) {
        challenger.askName = c.askName;
        challenger.isWin = c.isWin;
        challenger.questions.isGood = c.isGood;
        EXPECT_EQ(map.IsALie(c.answer), c.lie) << c.askName << c.isWin << c.isGood << c.answer;
    }
}

TEST(MapStateTest, InputOutsideItsMomentIsIgnored) {
    MatchFixture match;
    match.EnterHome();
    Map& map = match.map();
    // Before the match starts, neither questions, names nor answers act.
    map.ValidateQuestion(map.boardPlayer->characterAnswer->Attributes().front().name);
    // The question and the character are real ones from the player's own board, so only the moment
    // can be the reason for ignoring them.
    map.CharacterSelected(*map.boardPlayer->characterAnswer);
    EXPECT_FALSE(map.PickAnswer(true));
    EXPECT_EQ(map.state(), Map::States::None);
    EXPECT_EQ(map.numberOfChoices, Map::START_CHOICES);
    // An answer refused while a question waits is still reported, but one given with no question
    // waiting must leave no trace at all.
    EXPECT_TRUE(match.Events("answer").empty());
}

}  // namespace
