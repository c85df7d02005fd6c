#include "app/autoplay_strategy.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "engine/core/random.h"

namespace app {

namespace {

// Memo of ExpectedTurns; boards hold a few dozen cards at most, larger
// counts are computed on the way.
std::vector<double>& TurnsTable() {
    static std::vector<double> table{0.0, 1.0};
    return table;
}

int UniformIndex(BotRandom& random, int count) { return engine::UniformInt(random, 0, count); }

Move GuessAny(const MoveView& view, BotRandom& random) {
    return Move{Move::Kind::Guess, UniformIndex(random, view.standing())};
}

// A single standing card is the secret: naming it wins.
std::optional<Move> ObviousMove(const MoveView& view, BotRandom& random) {
    if (view.standing() == 1) return Move{Move::Kind::Guess, 0};
    if (view.questions.empty()) return GuessAny(view, random);
    return std::nullopt;
}

// The move with the best chance of winning the race; between moves as good,
// the one that needs fewer turns, then the first question.
Move BestForTheRace(const MoveView& view, BotRandom& random) {
    constexpr double SAME = 1e-9;
    const int n = view.standing();
    RaceOdds odds(view.race.low, view.race.high);
    const int theirs = view.race.challengerStanding;
    std::optional<std::size_t> chosen;
    double bestOdds = -1.0, bestTurns = std::numeric_limits<double>::infinity();
    for (std::size_t q = 0; q < view.questions.size(); ++q) {
        const double chance = odds.Asking(n, view.YesCount(q), theirs);
        const double turns = ExpectedTurnsAsking(view, q);
        if (chance > bestOdds + SAME || (chance > bestOdds - SAME && turns < bestTurns - SAME)) {
            bestOdds = chance;
            bestTurns = turns;
            chosen = q;
        }
    }
    const double naming = odds.Naming(n, theirs);
    if (!chosen || naming > bestOdds + SAME || (naming > bestOdds - SAME && ExpectedTurnsGuessing(n) < bestTurns - SAME)) {
        return GuessAny(view, random);
    }
    return Move{Move::Kind::Ask, static_cast<int>(*chosen)};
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

double RaceOdds::PlayerToMove(int mine, int theirs) {
    if (mine <= 1) return 1.0;
    const auto key = std::make_pair(mine, theirs);
    if (const auto found = _player.find(key); found != _player.end()) return found->second;
    double best = Naming(mine, theirs);
    // Fewer than three standing cards leave only a name to give.
    if (mine >= 3) best = std::max(best, Asking(mine, (mine + 1) / 2, theirs));
    _player.emplace(key, best);
    return best;
}

double RaceOdds::Naming(int mine, int theirs) {
    if (mine <= 1) return 1.0;
    return 1.0 / mine + (mine - 1.0) / mine * ChallengerToMove(mine - 1, theirs);
}

double RaceOdds::Asking(int mine, int yes, int theirs) {
    if (mine <= 0) return 0.0;
    // A question every standing card answers alike drops nobody.
    if (yes <= 0 || yes >= mine) return ChallengerToMove(mine, theirs);
    const int no = mine - yes;
    return static_cast<double>(yes) / mine * ChallengerToMove(yes, theirs) +
           static_cast<double>(no) / mine * ChallengerToMove(no, theirs);
}

double RaceOdds::ChallengerLeaves(int theirs, int left) const {
    if (theirs < 3 || left < 1 || left > theirs - 1) return 0.0;
    // Its question keeps the share nearest the target: `left` cards when the
    // target lies within half a card of left / theirs (the ends take the rest).
    const double from = left == 1 ? -1.0 : (left - 0.5) / theirs;
    const double to = left == theirs - 1 ? 2.0 : (left + 0.5) / theirs;
    const double low = _low, high = _high;
    if (high <= low) return low >= from && low < to ? 1.0 : 0.0;
    return std::max(0.0, std::min(to, high) - std::max(from, low)) / (high - low);
}

double RaceOdds::ChallengerToMove(int mine, int theirs) {
    // With one card standing the challenger names it.
    if (theirs <= 1) return 0.0;
    const auto key = std::make_pair(mine, theirs);
    if (const auto found = _challenger.find(key); found != _challenger.end()) return found->second;
    double odds = 0.0;
    if (theirs == 2) {
        // Half its turns it names: the card itself, or the first standing card,
        // which is the card half the time; otherwise one card is left.
        constexpr double NAMES_ITS_CARD = 0.5 * (0.5 + 0.5 * 0.5);
        odds = (1.0 - NAMES_ITS_CARD) * PlayerToMove(mine, 1);
    } else {
        for (int left = 1; left < theirs; ++left) {
            const double chance = ChallengerLeaves(theirs, left);
            if (chance > 0.0) odds += chance * PlayerToMove(mine, left);
        }
    }
    _challenger.emplace(key, odds);
    return odds;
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
            if (view.race.challengerStanding > 0) return BestForTheRace(view, random);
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
