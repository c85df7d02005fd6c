#pragma once
// How a bot picks its move on its own turn, from what the player sees: the
// offered questions and, for each card still standing on the player's board,
// the answers its picture gives to them. The secret card is one of the
// standing ones, each as likely as the others.

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace app {

// Monkey plays its own turns like Random, between careless taps and keys of
// its own (app/autoplay_monkey.h).
enum class BotKind { Random, Greedy, Best, Monkey };
inline constexpr BotKind ALL_BOT_KINDS[] = {BotKind::Random, BotKind::Greedy, BotKind::Best, BotKind::Monkey};

// "random", "greedy", "best", "monkey".
const char* BotKindName(BotKind kind);
std::optional<BotKind> BotKindFromName(std::string_view name);

// The generator of a bot's own choices, apart from the game's draws.
using BotRandom = std::mt19937;

struct MoveView {
    // The offered questions in button order; empty when only a guess is left.
    std::vector<std::string> questions;
    // answers[card][question]: the standing card's answer to that offered question.
    std::vector<std::vector<bool>> answers;

    int standing() const { return static_cast<int>(answers.size()); }
    // How many standing cards answer question `q` yes.
    int YesCount(std::size_t q) const;
};

struct Move {
    enum class Kind { Ask, Guess };
    Kind kind = Kind::Guess;
    // The question's button index for Ask, the standing card's index for Guess.
    int index = 0;
};

// The expected number of the player's turns to name the secret among
// `standing` cards when every later question splits the cards as evenly as
// possible and a guess is made whenever it is the better bet. 0 for none.
double ExpectedTurns(int standing);

// Expected turns after asking question `q` now (the same later play).
double ExpectedTurnsAsking(const MoveView& view, std::size_t q);
// Expected turns after guessing now.
double ExpectedTurnsGuessing(int standing);

// The bot's move; none when nothing stands (no move can be made).
std::optional<Move> ChooseMove(BotKind kind, const MoveView& view, BotRandom& random);

}  // namespace app
