#pragma once
// How a bot picks its move on its own turn, from what the player sees: the
// offered questions and, for each card still standing on the player's board,
// the answers its picture gives to them. The secret card is one of the
// standing ones, each as likely as the others.

#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <utility>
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

// The other side of the race: how many cards stand on the challenger's board
// and the range of the share its questions aim to keep this round.
struct RaceView {
    int challengerStanding = 0;  // 0: not known
    float low = 0.0f;
    float high = 0.0f;
};

struct MoveView {
    RaceView race;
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

// The chance that the player wins the race, both sides playing on: the
// player names a card or asks a question splitting its board as evenly as
// it can; the challenger, with c cards standing, names its card at 1, names
// or asks at 2, and otherwise asks a question that keeps the share of its
// cards nearest a target drawn uniformly from the round's range.
class RaceOdds {
public:
    RaceOdds(float low, float high) : _low(low), _high(high) {}

    // The player to move with `mine` cards standing on its board and
    // `theirs` on the challenger's.
    double PlayerToMove(int mine, int theirs);
    // The challenger to move.
    double ChallengerToMove(int mine, int theirs);
    // Naming one of the `mine` standing cards now.
    double Naming(int mine, int theirs);
    // Asking now a question that `yes` of the `mine` standing cards answer yes.
    double Asking(int mine, int yes, int theirs);
    // The chance that the challenger's question leaves `left` of its `theirs` cards.
    double ChallengerLeaves(int theirs, int left) const;

private:
    float _low, _high;
    std::map<std::pair<int, int>, double> _player, _challenger;
};

// The bot's move; none when nothing stands (no move can be made).
std::optional<Move> ChooseMove(BotKind kind, const MoveView& view, BotRandom& random);

}  // namespace app
