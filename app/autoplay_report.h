#pragma once
// The balance report of an autoplay run, counted from the run's trace events
// as they are written: matches with their wins and losses per round, turns
// and game seconds per match, rescues, coins, keys and gifts, and ads by
// format. A match is one deal at the player's table; it ends won, lost,
// rescued (a watched rescue ad replays the round as a new match) or quit (the
// player left it for the home screen).

#include <array>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace app {

class AutoplayReport {
public:
    static constexpr int ROUNDS = 6;

    struct RoundCount {
        int wins = 0;
        int losses = 0;
        int rescued = 0;
        int quits = 0;
        // Player's turns (questions and names) of each won match.
        std::vector<int> winTurns;

        // A rescued match counts as lost: the challenger had named the card.
        int Decided() const { return wins + losses + rescued; }
    };

    // One trace line (with its `t`, `frame` and `ev`).
    void Observe(const nlohmann::ordered_json& line);

    // Matches that ended: won, lost, rescued or quit.
    int finishedMatches() const { return static_cast<int>(_turns.size()); }
    int wins() const;
    int losses() const;
    int quits() const;
    const std::array<RoundCount, ROUNDS>& rounds() const { return _rounds; }
    const std::vector<int>& turns() const { return _turns; }
    const std::vector<double>& seconds() const { return _seconds; }
    int rescuesOffered() const { return _rescuesOffered; }
    int rescuesTaken() const { return _rescuesTaken; }
    int coinsEarned() const { return _coinsEarned; }
    int coinsSpent() const { return _coinsSpent; }
    int keysFound() const { return _keysFound; }
    int keysFromAds() const { return _keysFromAds; }
    int giftScreens() const { return _giftScreens; }
    int giftsOpened() const { return _giftsOpened; }
    // Ad events by format, then by event name ("requested", "reward", ...).
    const std::map<std::string, std::map<std::string, int>>& ads() const { return _ads; }

    // The summary; `bot` and `seed` say how the run was made.
    nlohmann::ordered_json ToJson(const std::string& bot, long long seed) const;
    // The same summary as a short table.
    std::string Table(const std::string& bot) const;

private:
    void StartMatch(const nlohmann::ordered_json& line);
    enum class Ending { Won, Lost, Rescued, Quit };
    void EndMatch(double t, int round, Ending ending);
    void Screen(const std::string& name, bool shown);
    void Keys(int count);

    std::array<RoundCount, ROUNDS> _rounds{};
    std::vector<int> _turns;
    std::vector<double> _seconds;
    bool _inMatch = false;
    int _matchRound = 0;
    double _matchStart = 0.0;
    int _matchTurns = 0;
    bool _rescueShown = false;
    bool _rescueRewarded = false;
    int _rescuesOffered = 0;
    int _rescuesTaken = 0;
    int _coinsEarned = 0;
    int _coinsSpent = 0;
    int _keys = -1;  // unknown until the first `keys` event
    bool _giftScreenShown = false;
    int _keysFound = 0;
    int _keysFromAds = 0;
    int _giftScreens = 0;
    int _giftsOpened = 0;
    std::map<std::string, std::map<std::string, int>> _ads;
};

// Mean and spread of a list of numbers, for the report.
nlohmann::ordered_json Distribution(std::vector<double> values);

}  // namespace app
