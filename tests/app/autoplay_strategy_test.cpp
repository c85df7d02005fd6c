// The bots' choice of move from what the player sees.

#include <gtest/gtest.h>

#include "app/autoplay_strategy.h"

namespace {

using app::BotKind;
using app::ChooseMove;
using app::Move;
using app::MoveView;

// A view of `cards` standing cards where question q is answered yes by the
// first yesCounts[q] cards.
MoveView View(int cards, const std::vector<int>& yesCounts) {
    MoveView view;
    for (std::size_t q = 0; q < yesCounts.size(); ++q) view.questions.push_back("Q" + std::to_string(q));
    for (int c = 0; c < cards; ++c) {
        std::vector<bool> answers;
        for (const int yes : yesCounts) answers.push_back(c < yes);
        view.answers.push_back(answers);
    }
    return view;
}

TEST(AutoplayStrategy, BotNamesRoundTrip) {
    for (const BotKind kind : app::ALL_BOT_KINDS) {
        EXPECT_EQ(app::BotKindFromName(app::BotKindName(kind)), kind);
    }
    EXPECT_FALSE(app::BotKindFromName("clever").has_value());
    EXPECT_FALSE(app::BotKindFromName("").has_value());
}

TEST(AutoplayStrategy, ExpectedTurnsOfSmallBoards) {
    // One card: name it. Two: a coin flip, then the other. Three: guessing
    // (1 + 2/3 * 1.5 = 2) beats a 2/1 split (1 + 2/3 * 1.5 + 1/3 * 1 = 2.33).
    const struct {
        int standing;
        double turns;
    } cases[] = {{0, 0.0}, {1, 1.0}, {2, 1.5}, {3, 2.0}, {4, 2.5}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(app::ExpectedTurns(c.standing), c.turns) << c.standing;
    // Halving pays on a big board: far fewer turns than guessing one by one.
    EXPECT_LT(app::ExpectedTurns(24), 7.0);
    EXPECT_GT(app::ExpectedTurns(24), app::ExpectedTurns(12));
}

TEST(AutoplayStrategy, GreedyTakesTheSplitNearestToHalf) {
    app::BotRandom random(1);
    const struct {
        std::vector<int> yes;
        int chosen;
    } cases[] = {{{1, 5, 11, 12}, 1}, {{0, 12, 7, 6}, 3}, {{9, 3, 5}, 2}, {{6, 6}, 0}, {{7, 5}, 0}};
    for (const auto& c : cases) {
        const auto move = ChooseMove(BotKind::Greedy, View(12, c.yes), random);
        ASSERT_TRUE(move.has_value());
        EXPECT_EQ(move->kind, Move::Kind::Ask);
        EXPECT_EQ(move->index, c.chosen);
    }
}

TEST(AutoplayStrategy, BestGuessesOnlyWhenAGuessIsTheBetterBet) {
    app::BotRandom random(3);
    // Four cards split 2/2 cost as much as a guess: keep asking.
    auto even = ChooseMove(BotKind::Best, View(4, {2, 4}), random);
    ASSERT_TRUE(even);
    EXPECT_EQ(even->kind, Move::Kind::Ask);
    EXPECT_EQ(even->index, 0);
    // Four cards with only a useless question (all yes): guess.
    auto useless = ChooseMove(BotKind::Best, View(4, {4, 0}), random);
    ASSERT_TRUE(useless);
    EXPECT_EQ(useless->kind, Move::Kind::Guess);
    EXPECT_LT(useless->index, 4);
    // Three cards: a guess beats the best split.
    auto three = ChooseMove(BotKind::Best, View(3, {1, 2}), random);
    ASSERT_TRUE(three);
    EXPECT_EQ(three->kind, Move::Kind::Guess);
    // Many cards: the even split, not the lopsided one.
    auto many = ChooseMove(BotKind::Best, View(20, {2, 10, 17}), random);
    ASSERT_TRUE(many);
    EXPECT_EQ(many->kind, Move::Kind::Ask);
    EXPECT_EQ(many->index, 1);
}

TEST(AutoplayStrategy, EveryBotNamesALoneCardAndGuessesWithoutQuestions) {
    app::BotRandom random(5);
    for (const BotKind kind : app::ALL_BOT_KINDS) {
        const auto lone = ChooseMove(kind, View(1, {1, 0}), random);
        ASSERT_TRUE(lone);
        EXPECT_EQ(lone->kind, Move::Kind::Guess);
        EXPECT_EQ(lone->index, 0);
        for (int i = 0; i < 20; ++i) {
            const auto guess = ChooseMove(kind, View(2, {}), random);
            ASSERT_TRUE(guess);
            EXPECT_EQ(guess->kind, Move::Kind::Guess);
            EXPECT_GE(guess->index, 0);
            EXPECT_LT(guess->index, 2);
        }
        EXPECT_FALSE(ChooseMove(kind, View(0, {}), random).has_value());
    }
}

TEST(AutoplayStrategy, RandomAsksEveryOfferedQuestionSometimes) {
    app::BotRandom random(11);
    std::vector<int> seen(4, 0);
    for (int i = 0; i < 400; ++i) {
        const auto move = ChooseMove(BotKind::Random, View(10, {0, 3, 5, 10}), random);
        ASSERT_TRUE(move);
        ASSERT_EQ(move->kind, Move::Kind::Ask);
        ++seen[static_cast<std::size_t>(move->index)];
    }
    for (const int n : seen) EXPECT_GT(n, 50);
}

}  // namespace
