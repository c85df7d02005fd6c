/*
 * Checks how tables seat their challengers, hand out boards and play automatic matches beside the
 * player's own. A table is seated when the map is built, gets its boards from LoadBoards, and then
 * plays turns in which a side drops characters from its board until only the card it seeks is
 * left. The fixture enters the home state for each test, so Play, LoadBoards and Turn can be
 * called directly on a table that is seated but idle. Outcomes are read from the boards, from the
 * animator triggers and from the trace.
 */
#include "core/table.h"

#include <gtest/gtest.h>

#include "core/challenger.h"
#include "e2e/match_fixture.h"
#include "engine/anim/animator.h"
#include "presentation/cam.h"

namespace {

using namespace Pendra;
using testing_support::MatchFixture;
using testing_support::Layout;
using testing_support::MatchLayout;

class TableTest : public ::testing::Test {
protected:
    void SetUp() override { match.EnterHome(); }

    std::vector<engine::Ref<Table>> tables() { return match.map().GetTables(); }
    // The first table of the row is an automatic one, because the player's table comes last and
    // the layout has four.
    Table& other() { return *tables().front(); }

    MatchFixture match{Layout([](MatchLayout& l) { l.tablesPerRound = {4, 2}; })};
};

TEST_F(TableTest, ThePlayersTableSeatsOneChallengerAndEveryOtherTwo) {
    const auto all = tables();
    ASSERT_EQ(all.size(), 4u);
    for (std::size_t i = 0; i < all.size(); ++i) {
        // The last index marks the player's table, where the second seat is left to the player and
        // challenger2 stays null.
        const bool player = i + 1 == all.size();
        EXPECT_EQ(all[i]->isPlayerTable, player) << i;
        EXPECT_TRUE(all[i]->challenger1) << i;
        EXPECT_EQ(static_cast<bool>(all[i]->challenger2), !player) << i;
    }
}

TEST_F(TableTest, ChallengersTakeTheAppearancesInTableOrderAndSitInTheirSeats) {
    const auto all = tables();
    std::vector<std::string> seated;
    for (const auto& table : all) {
        // The order within a table matters, as the first seat takes its appearance before the
        // second. The empty second seat at the player's table is skipped.
        for (const auto& challenger : {table->challenger1, table->challenger2}) {
            if (challenger) seated.push_back(challenger->gameObject().name);
        }
    }
    // The player's opponent, seated last, gets the last appearance.
    ASSERT_EQ(seated.size(), 7u);
    // Three tables of two and one of one give 7 challengers, numbered 0 to 6. Single digits keep
    // the substring search from matching a longer number.
    for (std::size_t i = 0; i < seated.size(); ++i) {
        EXPECT_NE(seated[i].find("Challenger" + std::to_string(i)), std::string::npos) << seated[i];
    }
    Table& table = other();
    const glm::vec3 seat = table.challengerPos1->transform().position();
    const glm::vec3 at = table.challenger1->transform().position();
    EXPECT_NEAR(glm::distance(seat, at), 0.0f, 1e-4f);
    const float turn = glm::dot(table.challenger1->transform().rotation(), table.challengerPos1->transform().rotation());
    // A quaternion and its negative describe the same rotation, so the absolute value of the dot
    // product is compared: 1 means the same facing either way.
    EXPECT_NEAR(std::fabs(turn), 1.0f, 1e-4f);
    EXPECT_EQ(match.map().challenger, all.back()->challenger1);
}

TEST_F(TableTest, SeatingASecondTimeKeepsTheChallengersSeated) {
    Table& table = other();
    const auto first = table.challenger1;
    const auto second = table.challenger2;
    // The child count would rise if a second seating created new challengers beside the old ones,
    // even with the two references unchanged.
    const std::size_t children = table.gameObject().childCount();
    table.Reset();
    EXPECT_EQ(table.challenger1, first);
    EXPECT_EQ(table.challenger2, second);
    EXPECT_EQ(table.gameObject().childCount(), children);
}

TEST_F(TableTest, PlayOnATableNobodySitsAtDoesNothing) {
    engine::SceneObject& empty = match.world().Object("EmptyTable");
    Table& table = empty.AddComponent<Table>();
    table.Play();
    EXPECT_FALSE(table.isPlaying());
    // The wait is longer than the two seconds within which a started table deals its boards, so a
    // delayed start would show up as well.
    match.world().StepSeconds(3.0f);
    EXPECT_FALSE(table.isPlaying());
}

TEST_F(TableTest, LoadingTheBoardsGivesEachChallengerTheCardItsOpponentMustFind) {
    Table& table = other();
    table.LoadBoards();
    // The boards are crossed: challenger1 searches challengerBoard but holds up the answer of
    // playerBoard, which is the one challenger2 searches.
    EXPECT_EQ(table.challenger1->boardChallenger, table.challengerBoard);
    EXPECT_EQ(table.challenger2->boardChallenger, table.playerBoard);
    auto held = [](const Challenger& c) {
        const auto* renderer = c.characterPos->GetComponentInChildren<engine::SpriteRenderer>(false);
        return renderer && renderer->sprite ? renderer->sprite->name : std::string();
    };
    EXPECT_EQ(held(*table.challenger1), table.playerBoard->characterAnswer->characterName);
    EXPECT_EQ(held(*table.challenger2), table.challengerBoard->characterAnswer->characterName);
    // The second challenger's speech canvas is mirrored to its side.
    EXPECT_LT(table.challenger2->canvas->transform().localScale().x, 0.0f);
    EXPECT_GT(table.challenger1->canvas->transform().localScale().x, 0.0f);
}

TEST_F(TableTest, TheOtherTablesStartWhenTheCameraReachesThePlayersTable) {
    match.game().SetState(Game::States::Playing);
    match.world().Step();
    EXPECT_EQ(match.map().state(), Map::States::Starting);
    for (const auto& table : tables()) EXPECT_FALSE(table->isPlaying());
    // Two extra steps put the clock past the end of the camera's travel, so the check does not
    // depend on the exact frame of arrival.
    match.world().StepSeconds(Cam::TOURNAMENT_TIME + 2.0f * TestWorld::STEP);
    for (const auto& table : tables()) EXPECT_EQ(table->isPlaying(), !table->isPlayerTable);
    // Each board is dealt within two seconds of the start.
    match.world().StepSeconds(2.1f);
    int dealt = 0;
    for (const auto& event : match.Events("deal")) {
        const std::string board = event.value("board", "");
        if (board.rfind("table", 0) == 0) ++dealt;
    }
    // Three automatic tables deal two boards each. The player's two boards are traced under other
    // names, so the prefix leaves them out.
    EXPECT_EQ(dealt, 6);
}

TEST_F(TableTest, AnAutomaticMatchRunsToOneSideFindingItsCardAndNeverDropsACard) {
    Table& table = other();
    table.Play();
    ASSERT_TRUE(table.isPlaying());
    auto standing = [](const engine::Ref<Challenger>& c) { return c->boardChallenger->GetCharacters().size(); };
    auto over = [&] {
        // The boards are missing until the table has dealt, so both are tested before standing
        // reads them. The match is over once either side has a single character left.
        return table.challenger1->boardChallenger && table.challenger2->boardChallenger &&
               (standing(table.challenger1) == 1 || standing(table.challenger2) == 1);
    };
    ASSERT_TRUE(match.StepUntil(over, 240.0f));
    for (const auto& c : {table.challenger1, table.challenger2}) {
        const auto left = c->boardChallenger->GetCharacters();
        // The answer must remain on the loser's board too, since dropping it would leave that side
        // with nothing to find.
        EXPECT_NE(std::find(left.begin(), left.end(), c->boardChallenger->characterAnswer), left.end());
    }
    // The side that found its card reacts to its opponent losing, the other to its win.
    const bool firstFound = standing(table.challenger1) == 1;
    const auto& finder = firstFound ? table.challenger1 : table.challenger2;
    const auto& opponent = firstFound ? table.challenger2 : table.challenger1;
    // The reactions come only after the last dropped card has finished falling and the end delay
    // has passed, so the wait covers both with a small margin.
    match.world().StepSeconds(Trap::DIE_TIME + Table::END_DELAY + 0.2f);
    EXPECT_TRUE(finder->GetComponent<engine::Animator>()->IsTriggerSet(Challenger::ID_LOSE));
    EXPECT_TRUE(opponent->GetComponent<engine::Animator>()->IsTriggerSet(Challenger::ID_WIN));
    // Then the table stands still.
    const auto drops = match.Events("drop").size();
    match.world().StepSeconds(10.0f);
    EXPECT_EQ(match.Events("drop").size(), drops);
}

TEST_F(TableTest, AnAskingSideWithTwoStandingDropsOneAndEndsOnItsWin) {
    Table& table = other();
    table.LoadBoards();
    Board& board = *table.challenger1->boardChallenger;
    Character* card = board.characterAnswer.get();
    Character* keep = nullptr;
    for (const auto& c : board.GetCharacters()) {
        // Keeps one character besides the answer; the last one in the list is as good as another.
        if (c.get() != card) keep = c.get();
    }
    MatchFixture::DropNow(board, [&](const Character& c) { return &c != card && &c != keep; });
    ASSERT_EQ(board.GetCharacters().size(), 2u);
    // Counted after the board has been thinned out, so only a drop made by the turn itself can
    // raise the number.
    const auto drops = match.Events("drop").size();
    // The turn is started directly, without Play, so the side with two standing is certain to be
    // the one asking.
    table.Turn(table.challenger1, table.challenger2);
    ASSERT_TRUE(match.StepUntil([&] { return board.GetCharacters().size() == 1; }, 15.0f));
    EXPECT_EQ(board.GetCharacters().front().get(), card);
    EXPECT_EQ(match.Events("drop").size(), drops + 1);
    match.world().StepSeconds(Trap::DIE_TIME + Table::END_DELAY + 0.5f);
    EXPECT_TRUE(table.challenger1->GetComponent<engine::Animator>()->IsTriggerSet(Challenger::ID_LOSE));
    EXPECT_TRUE(table.challenger2->GetComponent<engine::Animator>()->IsTriggerSet(Challenger::ID_WIN));
    // No further turn: the other board keeps all its characters.
    match.world().StepSeconds(8.0f);
    EXPECT_EQ(table.challenger2->boardChallenger->GetCharacters().size(), 12u);
}

}  // namespace
