// The balance report counted from trace lines.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/autoplay_report.h"

namespace {

using Json = nlohmann::ordered_json;

// Builds one trace event. The frame number follows from 30 frames a second, so t = 2.0 gives frame
// 60; the event's own fields are added after the common ones.
Json Line(double t, const std::string& ev, Json fields = Json::object()) {
    Json line{{"t", t}, {"frame", static_cast<long long>(t * 30)}, {"ev", ev}};
    for (const auto& [key, value] : fields.items()) line[key] = value;
    return line;
}

// Order matters: the report works out matches from the sequence of events, so lines must be given
// as they would occur.
void Feed(app::AutoplayReport& report, const std::vector<Json>& lines) {
    for (const Json& line : lines) report.Observe(line);
}

Json Screen(double t, const std::string& name, bool shown) {
    return Line(t, "screen", {{"name", name}, {"shown", shown}});
}

Json Ad(double t, const std::string& format, const std::string& event) {
    return Line(t, "ad", {{"format", format}, {"event", event}});
}

TEST(AutoplayReport, MatchesWonLostAndRescuedPerRound) {
    app::AutoplayReport report;
    Feed(report, {
                     // Round 0, won in three player turns.
                     Line(1.0, "round", {{"round", 0}}),
                     Line(2.0, "ask", {{"side", "player"}}),
                     Line(4.0, "ask", {{"side", "challenger"}}),
                     Line(6.0, "ask", {{"side", "player"}}),
                     Line(8.0, "guess", {{"side", "player"}}),
                     Line(9.0, "match_end", {{"won", true}, {"round", 0}}),
                     // Round 1, lost, rescued by a watched ad: the round is dealt again.
                     Line(20.0, "round", {{"round", 1}}),
                     Line(21.0, "ask", {{"side", "player"}}),
                     Screen(30.0, "UIRescue", true),
                     Ad(31.0, "rewarded", "requested"),
                     Ad(32.0, "rewarded", "reward"),
                     Screen(33.0, "UIRescue", false),
                     Line(34.0, "round", {{"round", 1}}),
                     // The replay is lost, the rescue declined.
                     Screen(50.0, "UIRescue", true),
                     Screen(52.0, "UIRescue", false),
                     Line(53.0, "match_end", {{"won", false}, {"round", 1}}),
                 });
    // Three matches out of two rounds played: the win, the rescued match and its replay, which
    // counts as a match of its own.
    EXPECT_EQ(report.finishedMatches(), 3);
    EXPECT_EQ(report.wins(), 1);
    EXPECT_EQ(report.losses(), 1);
    EXPECT_EQ(report.rounds()[0].wins, 1);
    EXPECT_EQ(report.rounds()[1].rescued, 1);
    EXPECT_EQ(report.rounds()[1].losses, 1);
    // The player's two questions and one guess make 3 turns; the challenger's question is not
    // counted. The rescued match had one question, the replay none.
    EXPECT_EQ(report.turns(), (std::vector<int>{3, 1, 0}));
    ASSERT_EQ(report.seconds().size(), 3u);
    // Times run from the deal to the end of the match: 9 - 1 = 8, then 34 - 20 = 14, where the new
    // deal closes the rescued match, then 53 - 34 = 19.
    EXPECT_DOUBLE_EQ(report.seconds()[0], 8.0);
    EXPECT_DOUBLE_EQ(report.seconds()[1], 14.0);
    EXPECT_DOUBLE_EQ(report.seconds()[2], 19.0);
    // The rescue screen was shown twice, but only the first showing brought a reward.
    EXPECT_EQ(report.rescuesOffered(), 2);
    EXPECT_EQ(report.rescuesTaken(), 1);

    const Json json = report.ToJson("greedy", 7);
    EXPECT_EQ(json["matches"], 3);
    EXPECT_EQ(json["rounds"][1]["rescued"], 1);
    EXPECT_DOUBLE_EQ(json["rounds"][0]["winRate"].get<double>(), 1.0);
    // Neither the rescued match nor its lost replay is a win, so the rate is 0 of 2.
    EXPECT_DOUBLE_EQ(json["rounds"][1]["winRate"].get<double>(), 0.0);
    // The "requested" event is what counts here, not the reward that follows it. A format with no
    // requests is still listed, with 0.
    EXPECT_EQ(json["adRequests"]["rewarded"], 1);
    EXPECT_EQ(json["adRequests"]["interstitial"], 0);
    EXPECT_EQ(json["turnsHistogram"]["3"], 1);
    const std::string table = report.Table("greedy");
    EXPECT_NE(table.find("3 matches with the greedy bot, 1 won, 1 lost"), std::string::npos) << table;
}

// The challenger had named the card in a rescued match: the win rate counts it
// as lost, and the rate without rescued matches stands beside it.
TEST(AutoplayReport, ARescuedMatchCountsAsLostBesideTheRateWithoutIt) {
    app::AutoplayReport report;
    Feed(report, {
                     Line(1.0, "round", {{"round", 3}}),
                     Line(2.0, "ask", {{"side", "player"}}),
                     Screen(3.0, "UIRescue", true),
                     Ad(4.0, "rewarded", "reward"),
                     Screen(5.0, "UIRescue", false),
                     Line(6.0, "round", {{"round", 3}}),
                     Line(7.0, "ask", {{"side", "player"}}),
                     Line(8.0, "ask", {{"side", "player"}}),
                     Line(9.0, "ask", {{"side", "player"}}),
                     Line(10.0, "guess", {{"side", "player"}}),
                     Line(11.0, "match_end", {{"won", true}, {"round", 3}}),
                 });
    const Json json = report.ToJson("best", 1);
    // One win in two matches gives 0.5; leaving the rescued match out gives one in one.
    EXPECT_DOUBLE_EQ(json["rounds"][3]["winRate"].get<double>(), 0.5);
    EXPECT_DOUBLE_EQ(json["rounds"][3]["winRateWithoutRescued"].get<double>(), 1.0);
    // Three questions and a guess in the winning match. The one turn of the rescued match is not
    // added, which would have made 5.
    EXPECT_DOUBLE_EQ(json["rounds"][3]["turnsPerWin"].get<double>(), 4.0);
    const std::string table = report.Table("best");
    EXPECT_NE(table.find("rescued matches counted as lost"), std::string::npos) << table;
    // Round index 3 is shown by its name. The whole row is matched, spaces included, so a change
    // of column width fails here too.
    EXPECT_NE(table.find("Quarterfinal        2    1     0        1     0       50%         100%       4.00"),
              std::string::npos)
        << table;
}

// Leaving a match for the home screen ends it as a quit: neither a loss nor
// the rescue that a new deal after an open match would otherwise mean.
TEST(AutoplayReport, AQuitMatchIsCountedAsQuit) {
    app::AutoplayReport report;
    Feed(report, {
                     Line(1.0, "round", {{"round", 2}}),
                     Line(2.0, "ask", {{"side", "player"}}),
                     Line(5.0, "game_state", {{"from", "Playing"}, {"to", "Home"}}),
                     Line(7.0, "game_state", {{"from", "Home"}, {"to", "Playing"}}),
                     Line(7.0, "round", {{"round", 2}}),
                     Line(20.0, "match_end", {{"won", true}, {"round", 2}}),
                     // Home after a match has ended is no quit.
                     Line(25.0, "game_state", {{"from", "Finish"}, {"to", "Home"}}),
                 });
    // The quit at 5.0 and the win at 20.0. The return home at 25.0 comes after match_end, when no
    // match is open, and adds nothing.
    EXPECT_EQ(report.finishedMatches(), 2);
    EXPECT_EQ(report.quits(), 1);
    EXPECT_EQ(report.wins(), 1);
    EXPECT_EQ(report.losses(), 0);
    EXPECT_EQ(report.rounds()[2].quits, 1);
    // The same round is dealt again at 7.0, as after a rescue, but the quit has already closed the
    // first match.
    EXPECT_EQ(report.rounds()[2].rescued, 0);
    // A quit match keeps the turns played before it was left, here one question.
    EXPECT_EQ(report.turns(), (std::vector<int>{1, 0}));
    const Json json = report.ToJson("monkey", 3);
    EXPECT_EQ(json["quits"], 1);
    EXPECT_EQ(json["rounds"][2]["matches"], 2);
    // Quits are left out of the win rate: one win and one quit give 1.0, not 0.5.
    EXPECT_DOUBLE_EQ(json["rounds"][2]["winRate"].get<double>(), 1.0);
    EXPECT_NE(report.Table("monkey").find("2 matches with the monkey bot, 1 won, 0 lost, 1 quit"), std::string::npos);
}

// Coins are told apart by the sign of their change, while keys must be worked out from the
// difference between successive counts.
TEST(AutoplayReport, CoinsKeysAndGifts) {
    app::AutoplayReport report;
    Feed(report, {
                     Line(0.0, "keys", {{"count", 1}}),
                     Line(1.0, "coins", {{"delta", 100}, {"balance", 100}}),
                     Line(2.0, "coins", {{"delta", -30}, {"balance", 70}}),
                     Line(3.0, "keys", {{"count", 2}}),
                     Line(4.0, "keys", {{"count", 3}}),
                     Screen(5.0, "UIBuyGift", true),
                     Line(6.0, "keys", {{"count", 2}}),
                     Line(7.0, "keys", {{"count", 1}}),
                     Line(8.0, "keys", {{"count", 0}}),
                     Line(9.0, "keys", {{"count", 3}}),  // three keys for an ad
                     Line(10.0, "keys", {{"count", 2}}),
                     Screen(11.0, "UIBuyGift", false),
                 });
    EXPECT_EQ(report.coinsEarned(), 100);
    EXPECT_EQ(report.coinsSpent(), 30);
    // The single steps from 0 to 1, 2 and 3 before the gift screen opens.
    EXPECT_EQ(report.keysFound(), 3);
    // The jump from 0 to 3 while the gift screen is shown counts as bought with an ad, not as
    // found.
    EXPECT_EQ(report.keysFromAds(), 3);
    EXPECT_EQ(report.giftScreens(), 1);
    // Each drop by one on the gift screen is a gift: 3 to 2, 2 to 1, 1 to 0, and 3 to 2 again
    // after the refill.
    EXPECT_EQ(report.giftsOpened(), 4);
}

TEST(AutoplayReport, DistributionOfValues) {
    // Given out of order, so the smallest, middle and largest values come out right only if the
    // position in the input is ignored. The mean is 15 / 5 = 3.
    const Json d = app::Distribution({5.0, 1.0, 3.0, 2.0, 4.0});
    EXPECT_DOUBLE_EQ(d["mean"].get<double>(), 3.0);
    EXPECT_DOUBLE_EQ(d["min"].get<double>(), 1.0);
    EXPECT_DOUBLE_EQ(d["median"].get<double>(), 3.0);
    EXPECT_DOUBLE_EQ(d["max"].get<double>(), 5.0);
    // No values at all must give a mean of 0 instead of a division by zero.
    const Json empty = app::Distribution({});
    EXPECT_DOUBLE_EQ(empty["mean"].get<double>(), 0.0);
}

}  // namespace
