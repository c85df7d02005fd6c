/*
 * Turns a run's stream of trace events into counts, then prints them as JSON or as a text table.
 * Observe routes each line by its event name and must get the lines in the order they were
 * written, because the open match, the shown screens and the last key total carry over from one
 * line to the next. StartMatch and EndMatch bracket a match, and EndMatch files its result under a
 * round. ToJson and Table only read the totals, so they can be called at any point, though a match
 * still open is not in them.
 */
#include "app/autoplay_report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <sstream>

namespace app {

namespace {

// Indexed by round, so the order must follow the round numbers.
constexpr const char* kRoundNames[AutoplayReport::ROUNDS] = {"32th Final",   "16th Final", "8th Final",
                                                             "Quarterfinal", "Semi final", "Final"};

// A missing round counts as 0 and one out of range goes to the nearest end, so 7 is filed under 5
// and the array index stays valid.
int RoundIndex(const nlohmann::ordered_json& line) {
    const int round = line.value("round", 0);
    return std::clamp(round, 0, AutoplayReport::ROUNDS - 1);
}

// The value at quantile q of sorted values, nearest rank.
double Quantile(const std::vector<double>& sorted, double q) {
    // The result is always one of the values, never an average: of ten values, q 0.25 gives rank
    // ceil(2.5) = 3, the third smallest, and the median of four is the second. The lower clamp
    // keeps q 0 from indexing before the start.
    if (sorted.empty()) return 0.0;
    const auto rank = static_cast<std::size_t>(std::ceil(q * static_cast<double>(sorted.size())));
    return sorted[std::clamp<std::size_t>(rank, 1, sorted.size()) - 1];
}

double Rounded(double value) { return std::round(value * 1000.0) / 1000.0; }

// 2 of 3 gives 0.667. Nothing to divide by gives 0, which in the JSON looks the same as no wins;
// the table shows a dash there through Percent.
double Rate(int part, int whole) { return whole > 0 ? Rounded(static_cast<double>(part) / whole) : 0.0; }

double Mean(const std::vector<int>& values) {
    if (values.empty()) return 0.0;
    return static_cast<double>(std::accumulate(values.begin(), values.end(), 0LL)) / static_cast<double>(values.size());
}

std::string Percent(int part, int whole) {
    if (whole <= 0) return "-";
    char text[16];
    std::snprintf(text, sizeof text, "%.0f%%", 100.0 * part / whole);
    return text;
}

}  // namespace

// Takes a copy because it sorts: the report's own lists stay in the order the matches ended. An
// empty list gives zeros throughout.
nlohmann::ordered_json Distribution(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const double mean =
        values.empty() ? 0.0 : std::accumulate(values.begin(), values.end(), 0.0) / static_cast<double>(values.size());
    return nlohmann::ordered_json{{"mean", Rounded(mean)},
                                  {"min", Rounded(values.empty() ? 0.0 : values.front())},
                                  {"p25", Rounded(Quantile(values, 0.25))},
                                  {"median", Rounded(Quantile(values, 0.5))},
                                  {"p75", Rounded(Quantile(values, 0.75))},
                                  {"p90", Rounded(Quantile(values, 0.9))},
                                  {"max", Rounded(values.empty() ? 0.0 : values.back())}};
}

// Absent fields fall back to defaults and unknown events are ignored, so the trace can gain new
// kinds of line without breaking the count.
void AutoplayReport::Observe(const nlohmann::ordered_json& line) {
    const std::string ev = line.value("ev", "");
    const double t = line.value("t", 0.0);
    if (ev == "round") {
        StartMatch(line);
    } else if (ev == "ask" || ev == "guess") {
        if (_inMatch && line.value("side", "") == "player") ++_matchTurns;
    } else if (ev == "match_end") {
        // The round is read from this line; a quit or a rescue has no such line and uses the round
        // kept from the deal.
        EndMatch(t, RoundIndex(line), line.value("won", false) ? Ending::Won : Ending::Lost);
    } else if (ev == "game_state") {
        // Home while a match is open: the player quit it (its match_end never comes).
        if (line.value("to", "") == "Home") EndMatch(t, _matchRound, Ending::Quit);
    } else if (ev == "screen") {
        Screen(line.value("name", ""), line.value("shown", false));
    } else if (ev == "coins") {
        // A delta of -30 adds 30 to the spent coins; a zero adds nothing to either side.
        const int delta = line.value("delta", 0);
        (delta > 0 ? _coinsEarned : _coinsSpent) += std::abs(delta);
    } else if (ev == "keys") {
        Keys(line.value("count", 0));
    } else if (ev == "ad") {
        const std::string format = line.value("format", ""), event = line.value("event", "");
        // Counted wherever the ad was shown. The reward below is tied to a rescue only while the
        // rescue screen is up.
        ++_ads[format][event];
        if (_rescueShown && format == "rewarded" && event == "reward") _rescueRewarded = true;
    }
}

void AutoplayReport::StartMatch(const nlohmann::ordered_json& line) {
    // A new deal while a match is open: the open one was rescued.
    if (_inMatch) EndMatch(line.value("t", 0.0), _matchRound, Ending::Rescued);
    // Set up only after the open match is closed, since EndMatch still reads the old turns and
    // start time.
    _inMatch = true;
    _matchRound = RoundIndex(line);
    _matchStart = line.value("t", 0.0);
    _matchTurns = 0;
}

void AutoplayReport::EndMatch(double t, int round, Ending ending) {
    // Makes a second ending harmless: going Home after a match_end finds no open match and is not
    // counted as a quit.
    if (!_inMatch) return;
    _inMatch = false;
    RoundCount& count = _rounds[static_cast<std::size_t>(std::clamp(round, 0, ROUNDS - 1))];
    switch (ending) {
        case Ending::Won:
            ++count.wins;
            count.winTurns.push_back(_matchTurns);
            break;
        case Ending::Lost: ++count.losses; break;
        case Ending::Rescued: ++count.rescued; break;
        case Ending::Quit: ++count.quits; break;
    }
    // Both lists get one entry for each ending, whatever its kind, so equal indexes mean the same
    // match and the size of _turns is the number of finished matches.
    _turns.push_back(_matchTurns);
    _seconds.push_back(t - _matchStart);
}

// Acts on changes, not on events: a screen reported as shown twice in a row counts once.
void AutoplayReport::Screen(const std::string& name, bool shown) {
    if (name == "UIRescue") {
        if (shown && !_rescueShown) {
            ++_rescuesOffered;
            _rescueRewarded = false;
        }
        // Taken means shown, rewarded, then hidden, in that order. A rescue closed without a
        // reward stays offered only.
        if (!shown && _rescueShown && _rescueRewarded) ++_rescuesTaken;
        _rescueShown = shown;
    } else if (name == "UIBuyGift") {
        if (shown && !_giftScreenShown) ++_giftScreens;
        _giftScreenShown = shown;
    }
}

// Gets the total held, not the change, and works from the difference to the last total. With the
// gift screen up, going from 0 to 3 adds three keys from ads, and from 3 to 1 counts two gifts
// opened.
void AutoplayReport::Keys(int count) {
    if (_keys >= 0) {
        const int delta = count - _keys;
        if (delta > 0) (_giftScreenShown ? _keysFromAds : _keysFound) += delta;
        // Each box opened on the gift screen spends one key.
        if (delta < 0 && _giftScreenShown) _giftsOpened += -delta;
    } else if (count > 0 && !_giftScreenShown) {
        // The first total has nothing to compare with and counts as found in full. If the gift
        // screen is already up, it only sets the starting point.
        _keysFound += count;
    }
    // Stored even when nothing was counted, or the next difference would include this change
    // again.
    _keys = count;
}

int AutoplayReport::wins() const {
    return std::accumulate(_rounds.begin(), _rounds.end(), 0, [](int sum, const RoundCount& r) { return sum + r.wins; });
}

int AutoplayReport::losses() const {
    return std::accumulate(_rounds.begin(), _rounds.end(), 0,
                           [](int sum, const RoundCount& r) { return sum + r.losses; });
}

int AutoplayReport::quits() const {
    return std::accumulate(_rounds.begin(), _rounds.end(), 0, [](int sum, const RoundCount& r) { return sum + r.quits; });
}

nlohmann::ordered_json AutoplayReport::ToJson(const std::string& bot, long long seed) const {
    nlohmann::ordered_json rounds = nlohmann::ordered_json::array();
    for (int r = 0; r < ROUNDS; ++r) {
        const RoundCount& c = _rounds[static_cast<std::size_t>(r)];
        // Quits are part of the matches but of neither rate. With 3 wins, 1 loss and 1 rescue,
        // winRate is 3 / 5 = 0.6 and the rate without rescues 3 / 4 = 0.75.
        rounds.push_back({{"round", r},
                          {"name", kRoundNames[r]},
                          {"matches", c.wins + c.losses + c.rescued + c.quits},
                          {"wins", c.wins},
                          {"losses", c.losses},
                          {"rescued", c.rescued},
                          {"quits", c.quits},
                          // Rescued matches count as lost; beside it, the rate without them.
                          {"winRate", Rate(c.wins, c.Decided())},
                          {"winRateWithoutRescued", Rate(c.wins, c.wins + c.losses)},
                          {"turnsPerWin", Rounded(Mean(c.winTurns))}});
    }
    nlohmann::ordered_json turnsHistogram = nlohmann::ordered_json::object();
    // Sorted by number before the keys become text, so 9 comes before 10; the ordered JSON keeps
    // that order.
    std::map<int, int> counts;
    for (const int t : _turns) ++counts[t];
    for (const auto& [turns, n] : counts) turnsHistogram[std::to_string(turns)] = n;
    // Made an object explicitly, so a run without ads writes an empty object and not null.
    nlohmann::ordered_json ads = nlohmann::ordered_json::object();
    for (const auto& [format, events] : _ads) {
        nlohmann::ordered_json byEvent = nlohmann::ordered_json::object();
        for (const auto& [event, n] : events) byEvent[event] = n;
        ads[format] = byEvent;
    }
    nlohmann::ordered_json requests = nlohmann::ordered_json::object();
    // These formats are listed even when no ad was requested, with 0. The lookup uses find because
    // this method is const and operator[] would insert.
    for (const char* format : {"interstitial", "rewarded", "banner"}) {
        const auto found = _ads.find(format);
        int n = 0;
        if (found != _ads.end()) {
            if (const auto e = found->second.find("requested"); e != found->second.end()) n = e->second;
        }
        requests[format] = n;
    }
    std::vector<double> turns(_turns.begin(), _turns.end());
    return nlohmann::ordered_json{
        {"bot", bot},
        {"seed", seed},
        {"matches", finishedMatches()},
        {"wins", wins()},
        {"losses", losses()},
        {"quits", quits()},
        {"rounds", rounds},
        {"turns", Distribution(turns)},
        {"turnsHistogram", turnsHistogram},
        {"gameSeconds", Distribution(_seconds)},
        {"rescues", {{"offered", _rescuesOffered}, {"taken", _rescuesTaken}}},
        {"coins", {{"earned", _coinsEarned}, {"spent", _coinsSpent}}},
        {"keys", {{"found", _keysFound}, {"fromAds", _keysFromAds}}},
        {"gifts", {{"screens", _giftScreens}, {"opened", _giftsOpened}}},
        {"adRequests", requests},
        {"ads", ads},
    };
}

std::string AutoplayReport::Table(const std::string& bot) const {
    std::ostringstream out;
    // Reused for each formatted line. snprintf cuts anything beyond 159 characters, the newline
    // included, so longer lines need a larger buffer.
    char line[160];
    std::snprintf(line, sizeof line, "autoplay: %d matches with the %s bot, %d won, %d lost, %d quit\n",
                  finishedMatches(), bot.c_str(), wins(), losses(), quits());
    out << line;
    out << "  win rate: rescued matches counted as lost; beside it, without them\n";
    out << "  round          played  won  lost  rescued  quit  win rate  w/o rescued  turns/win\n";
    for (int r = 0; r < ROUNDS; ++r) {
        const RoundCount& c = _rounds[static_cast<std::size_t>(r)];
        // The dash stays when the round has no wins, where a mean of 0.00 would look like a real
        // figure.
        char turns[16] = "-";
        if (!c.winTurns.empty()) std::snprintf(turns, sizeof turns, "%.2f", Mean(c.winTurns));
        // The widths match the heading above, so change both together. The strings from Percent
        // live until the call ends, which keeps their c_str() valid.
        std::snprintf(line, sizeof line, "  %-13s  %6d  %3d  %4d  %7d  %4d  %8s  %11s  %9s\n", kRoundNames[r],
                      c.wins + c.losses + c.rescued + c.quits, c.wins, c.losses, c.rescued, c.quits,
                      Percent(c.wins, c.Decided()).c_str(), Percent(c.wins, c.wins + c.losses).c_str(), turns);
        out << line;
    }
    // Same figures as in the JSON, already rounded to thousandths before they are formatted here.
    const nlohmann::ordered_json turns = Distribution(std::vector<double>(_turns.begin(), _turns.end()));
    const nlohmann::ordered_json seconds = Distribution(_seconds);
    std::snprintf(line, sizeof line, "  turns per match: mean %.2f, median %.0f, max %.0f\n",
                  turns["mean"].get<double>(), turns["median"].get<double>(), turns["max"].get<double>());
    out << line;
    std::snprintf(line, sizeof line, "  game seconds per match: mean %.1f, median %.1f, max %.1f\n",
                  seconds["mean"].get<double>(), seconds["median"].get<double>(), seconds["max"].get<double>());
    out << line;
    std::snprintf(line, sizeof line, "  rescues: %d offered, %d taken; coins: %d earned, %d spent\n", _rescuesOffered,
                  _rescuesTaken, _coinsEarned, _coinsSpent);
    out << line;
    std::snprintf(line, sizeof line, "  keys: %d found, %d from ads; gifts: %d screens, %d opened\n", _keysFound,
                  _keysFromAds, _giftScreens, _giftsOpened);
    out << line;
    out << "  ad requests:";
    // Built again only for its request counts, so both outputs agree on them; the seed is not
    // printed, so 0 will do.
    const nlohmann::ordered_json summary = ToJson(bot, 0);
    for (const auto& [format, n] : summary["adRequests"].items()) out << " " << format << " " << n.get<int>();
    out << "\n";
    return out.str();
}

}  // namespace app
