// The bots' choice of move from what the player sees.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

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

MoveView Racing(MoveView view, int challengerStanding, float low, float high) {
    view.race = app::RaceView{challengerStanding, low, high};
    return view;
}

TEST(RaceOdds, SmallRacesByHand) {
    app::RaceOdds odds(0.25f, 0.6f);
    // The challenger with one card names it; a player with one card names it first.
    EXPECT_DOUBLE_EQ(odds.ChallengerToMove(5, 1), 0.0);
    EXPECT_DOUBLE_EQ(odds.PlayerToMove(1, 1), 1.0);
    // Two against one: a coin flip, and a miss loses.
    EXPECT_DOUBLE_EQ(odds.PlayerToMove(2, 1), 0.5);
    // Against two, the challenger hits its card at once 3/8 of the time.
    EXPECT_DOUBLE_EQ(odds.ChallengerToMove(1, 2), 0.625);
    EXPECT_DOUBLE_EQ(odds.PlayerToMove(2, 2), 0.5 + 0.5 * 0.625);
    // Questions that split nobody leave the race to the challenger.
    EXPECT_DOUBLE_EQ(odds.Asking(6, 0, 4), odds.ChallengerToMove(6, 4));
}

TEST(RaceOdds, TheChallengersQuestionFollowsTheRoundsRange) {
    const struct {
        float low, high;
        int theirs;
    } cases[] = {{0.25f, 0.6f, 20}, {0.55f, 0.9f, 24}, {0.0f, 1.0f, 3}, {0.5f, 0.5f, 10}, {0.9f, 1.0f, 4}};
    for (const auto& c : cases) {
        const app::RaceOdds odds(c.low, c.high);
        double total = 0.0, kept = 0.0;
        for (int left = 0; left <= c.theirs; ++left) {
            total += odds.ChallengerLeaves(c.theirs, left);
            kept += left * odds.ChallengerLeaves(c.theirs, left);
        }
        EXPECT_NEAR(total, 1.0, 1e-12) << c.theirs;
        EXPECT_DOUBLE_EQ(odds.ChallengerLeaves(c.theirs, 0), 0.0);
        EXPECT_DOUBLE_EQ(odds.ChallengerLeaves(c.theirs, c.theirs), 0.0);
        // The kept share lies in the range, give or take the rounding to a
        // card; a question always keeps one card and drops one.
        const double most = (c.theirs - 1.0) / c.theirs, least = 1.0 / c.theirs;
        EXPECT_GE(kept / c.theirs, std::min<double>(c.low, most) - 0.5 / c.theirs - 1e-9) << c.theirs;
        EXPECT_LE(kept / c.theirs, std::max<double>(c.high, least) + 0.5 / c.theirs + 1e-9) << c.theirs;
    }
    EXPECT_DOUBLE_EQ(app::RaceOdds(0.5f, 0.5f).ChallengerLeaves(10, 5), 1.0);
}

// Plays the race the odds describe, the player following the odds' own
// choices, and counts how often it wins.
double PlayedOdds(app::RaceOdds& odds, float low, float high, int mine, int theirs, int races) {
    std::mt19937 random(17);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    int won = 0;
    for (int race = 0; race < races; ++race) {
        int p = mine, c = theirs;
        for (;;) {
            const bool name = p < 3 || odds.Naming(p, c) >= odds.Asking(p, (p + 1) / 2, c);
            if (name) {
                if (unit(random) < 1.0 / p) {
                    ++won;
                    break;
                }
                --p;
            } else {
                const int yes = (p + 1) / 2;
                p = unit(random) < static_cast<double>(yes) / p ? yes : p - yes;
            }
            if (c == 1) break;
            if (c == 2) {
                if (unit(random) < 0.5 && unit(random) < 0.75) break;
                c = 1;
                continue;
            }
            const double target = low + (high - low) * unit(random);
            c = std::clamp(static_cast<int>(std::lround(target * c)), 1, c - 1);
        }
    }
    return static_cast<double>(won) / races;
}

TEST(RaceOdds, AgreeWithTheRacePlayedOut) {
    const struct {
        float low, high;
        int mine, theirs;
    } cases[] = {{0.25f, 0.6f, 20, 20}, {0.55f, 0.9f, 24, 24}, {0.4f, 0.85f, 9, 5}, {0.3f, 0.65f, 6, 2}};
    for (const auto& c : cases) {
        app::RaceOdds odds(c.low, c.high);
        EXPECT_NEAR(odds.PlayerToMove(c.mine, c.theirs), PlayedOdds(odds, c.low, c.high, c.mine, c.theirs, 200000), 0.006)
            << c.mine << " against " << c.theirs;
    }
}

TEST(AutoplayStrategy, BestPlaysToWinTheRace) {
    app::BotRandom random(3);
    // The challenger names its card next turn: only naming now can win.
    const auto lastChance = ChooseMove(BotKind::Best, Racing(View(8, {4, 3}), 1, 0.25f, 0.6f), random);
    ASSERT_TRUE(lastChance);
    EXPECT_EQ(lastChance->kind, Move::Kind::Guess);
    // Six cards against two: fewest turns says split 3/3, the race says name.
    const auto close = ChooseMove(BotKind::Best, Racing(View(6, {3}), 2, 0.25f, 0.6f), random);
    ASSERT_TRUE(close);
    EXPECT_EQ(close->kind, Move::Kind::Guess);
    EXPECT_EQ(ChooseMove(BotKind::Best, View(6, {3}), random)->kind, Move::Kind::Ask);
    // A long race: the even split, as for the fewest turns.
    const auto far = ChooseMove(BotKind::Best, Racing(View(20, {2, 10, 17}), 24, 0.55f, 0.9f), random);
    ASSERT_TRUE(far);
    EXPECT_EQ(far->kind, Move::Kind::Ask);
    EXPECT_EQ(far->index, 1);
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
