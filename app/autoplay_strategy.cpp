#include "app/autoplay_strategy.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace app {

namespace {

// Memo of ExpectedTurns; boards hold a few dozen cards at most, larger
// counts are computed on the way.
std::vector<double>& TurnsTable() {
    static std::vector<double> table{0.0, 1.0};
    return table;
}

int UniformIndex(BotRandom& random, int count) {
    std::uniform_int_distribution<int> pick(0, count - 1);
    return pick(random);
}

Move GuessAny(const MoveView& view, BotRandom& random) {
    return Move{Move::Kind::Guess, UniformIndex(random, view.standing())};
}

// A single standing card is the secret: naming it wins.
std::optional<Move> ObviousMove(const MoveView& view, BotRandom& random) {
    if (view.standing() == 1) return Move{Move::Kind::Guess, 0};
    if (view.questions.empty()) return GuessAny(view, random);
    return std::nullopt;
}

}  // namespace

const char* BotKindName(BotKind kind) {
    switch (kind) {
        case BotKind::Random: return "random";
        case BotKind::Greedy: return "greedy";
        case BotKind::Best: return "best";
        case BotKind::Monkey: return "monkey";
    }
    return "random";
}

std::optional<BotKind> BotKindFromName(std::string_view name) {
    for (const BotKind kind : ALL_BOT_KINDS) {
        if (name == BotKindName(kind)) return kind;
    }
    return std::nullopt;
}

int MoveView::YesCount(std::size_t q) const {
    return static_cast<int>(std::count_if(answers.begin(), answers.end(), [q](const std::vector<bool>& card) {
        return q < card.size() && card[q];
    }));
}

double ExpectedTurns(int standing) {
    if (standing <= 0) return 0.0;
    std::vector<double>& table = TurnsTable();
    while (static_cast<int>(table.size()) <= standing) {
        const int m = static_cast<int>(table.size());
        const double guess = 1.0 + (m - 1.0) / m * table[static_cast<std::size_t>(m - 1)];
        double best = guess;
        // Fewer than three standing cards leave only a guess to make.
        if (m >= 3) {
            const int yes = (m + 1) / 2, no = m / 2;
            const double halving = 1.0 + static_cast<double>(yes) / m * table[static_cast<std::size_t>(yes)] +
                                   static_cast<double>(no) / m * table[static_cast<std::size_t>(no)];
            best = std::min(best, halving);
        }
        table.push_back(best);
    }
    return table[static_cast<std::size_t>(standing)];
}

double ExpectedTurnsAsking(const MoveView& view, std::size_t q) {
    const int n = view.standing();
    if (n <= 0) return 0.0;
    const int yes = view.YesCount(q), no = n - yes;
    return 1.0 + static_cast<double>(yes) / n * ExpectedTurns(yes) + static_cast<double>(no) / n * ExpectedTurns(no);
}

double ExpectedTurnsGuessing(int standing) {
    if (standing <= 0) return 0.0;
    return 1.0 + (standing - 1.0) / standing * ExpectedTurns(standing - 1);
}

std::optional<Move> ChooseMove(BotKind kind, const MoveView& view, BotRandom& random) {
    if (view.standing() == 0) return std::nullopt;
    if (auto obvious = ObviousMove(view, random)) return obvious;
    const int n = view.standing();
    switch (kind) {
        case BotKind::Random:
        case BotKind::Monkey:
            return Move{Move::Kind::Ask, UniformIndex(random, static_cast<int>(view.questions.size()))};
        case BotKind::Greedy: {
            // The first of the questions whose yes count is nearest to half.
            std::size_t chosen = 0;
            int bestDistance = std::numeric_limits<int>::max();
            for (std::size_t q = 0; q < view.questions.size(); ++q) {
                const int distance = std::abs(2 * view.YesCount(q) - n);
                if (distance < bestDistance) {
                    bestDistance = distance;
                    chosen = q;
                }
            }
            return Move{Move::Kind::Ask, static_cast<int>(chosen)};
        }
        case BotKind::Best: {
            std::size_t chosen = 0;
            double bestTurns = std::numeric_limits<double>::infinity();
            for (std::size_t q = 0; q < view.questions.size(); ++q) {
                const double turns = ExpectedTurnsAsking(view, q);
                if (turns < bestTurns - 1e-12) {
                    bestTurns = turns;
                    chosen = q;
                }
            }
            // A guess only when it is strictly the better bet: a question
            // also thins the board for the turns after it.
            if (ExpectedTurnsGuessing(n) < bestTurns - 1e-12) return GuessAny(view, random);
            return Move{Move::Kind::Ask, static_cast<int>(chosen)};
        }
    }
    return GuessAny(view, random);
}

}  // namespace app
