// The match's flow rules, read from traces: each broken rule is caught in a
// small trace, and, on request, the traces of long runs are checked (the
// monkey runs of scripts/monkey.sh).

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/match_rules.h"
#include "e2e/trace_rules.h"
#include "e2e/trace_run.h"

namespace {

using Json = nlohmann::ordered_json;
using testing_support::MatchRules;

// Builds short traces by hand and runs the match's rule checker over them, then does the same for
// trace files named from outside. Small builders make single trace lines, larger ones string them
// into a dealt match, a full exchange and a win, and Cat joins these into the table of cases. A
// line's time is its frame divided by 30, so frame 90 lies at 3 seconds, and the extra fields are
// written last, over a basic field of the same name. Line order matters, since the checker follows
// the map's state from one line to the next.
Json Ev(long long frame, const std::string& ev, Json fields = Json::object()) {
    Json line{{"t", static_cast<double>(frame) / 30.0}, {"frame", frame}, {"ev", ev}};
    for (const auto& [key, value] : fields.items()) line[key] = value;
    return line;
}

// A move needs this line just before it: an ask or guess is accepted only after the change from
// Answering to Showing, which the cases put on the same frame.
Json State(long long frame, const std::string& from, const std::string& to) {
    return Ev(frame, "map_state", {{"from", from}, {"to", to}});
}

Json PlayerAsk(long long frame) {
    return Ev(frame, "ask", {{"side", "player"}, {"question", "Hat?"}, {"answer", true}});
}

// The name must stand on the player's board when the line is read. Start() deals Anna, Bob and
// Carl there, so Dora from the far table, or Carl after his drop, breaks the rule.
Json PlayerGuess(long long frame, const std::string& name) {
    return Ev(frame, "guess", {{"side", "player"}, {"character", name}, {"correct", false}});
}

// Unlike the player's ask, this one carries a target. It opens a challenger's turn that stays
// waiting until an accepted answer, so a second one before that is caught.
Json ChallengerAsk(long long frame) {
    return Ev(frame, "ask", {{"side", "challenger"}, {"question", "Hat?"}, {"answer", true}, {"target", 0.4}});
}

// Only the acceptance varies. A refused answer leaves the turn waiting: in the lie case the
// refusal at frame 26 is followed by an accepted answer at frame 31, and the trace passes.
Json Answer(long long frame, bool accepted) { return Ev(frame, "answer", {{"answer", true}, {"accepted", accepted}}); }

// The bot's own press on the yes or no button, as the monkey's trace holds it.
Json SensibleAnswer(long long frame) { return Ev(frame, "input", {{"hand", "sensible"}, {"aim", "answer no"}}); }

// An ad covers the screen from its "displayed" event on, and moves or drops after that are
// failures. The clean rewarded case goes through "displayed", "reward" and "hidden" before the map
// changes state.
Json Ad(long long frame, const std::string& format, const std::string& event) {
    return Ev(frame, "ad", {{"format", format}, {"event", event}});
}

// The balance is fixed at 0, so the payout cases differ in their deltas alone.
Json Coins(long long frame, int delta) { return Ev(frame, "coins", {{"delta", delta}, {"balance", 0}}); }

// The count is what is left after the change, not the change itself: reload going from 3 to 1 is
// reported as a drop of 2.
Json Bonus(long long frame, const std::string& key, int count) {
    return Ev(frame, "bonus", {{"count", count}, {"key", key}});
}

// A match dealt and waiting for the player's first move.
std::vector<Json> Start() {
    // Takes frames 1 to 3, so the cases add their own lines from frame 8 on. One "life" and one
    // "half" bonus are in hand, which lets a case spend either by writing a count of 0. The name
    // lists stay JSON arrays because a braced list turns into an object only when each of its
    // elements is itself a pair starting with a string.
    return {
        Ev(1, "game_state", {{"from", "Home"}, {"to", "Playing"}}),
        Bonus(1, "life", 1),
        Bonus(1, "half", 1),
        State(1, "None", "Starting"),
        Ev(1, "round", {{"round", 0}}),
        Ev(2, "deal", {{"board", "player"}, {"characters", {"Anna", "Bob", "Carl"}}, {"secret", "Anna"}}),
        Ev(2, "deal", {{"board", "table3a"}, {"characters", {"Dora", "Emil"}}, {"secret", "Dora"}}),
        State(3, "Starting", "Answering"),
    };
}

// One whole exchange: the player asks, the challenger asks and is answered.
std::vector<Json> Exchange(long long f) {
    // Runs from frame f to f + 31 and ends in Answering, ready for another move. Exchange(10) is
    // over at frame 41, so the next can begin at 50.
    return {State(f, "Answering", "Showing"), PlayerAsk(f),        ChallengerAsk(f + 10),
            Answer(f + 20, true),             State(f + 30, "Showing", "End"), State(f + 31, "End", "Answering")};
}

// Needs the map in Answering at frame f. Each entry of coins becomes its own line at f + 10,
// between the match's end and the next round, and the total is what the payout rule judges: ten
// tens make 100 and pass, thirty make the tripled 300 and pass, eleven make 110 and fail.
std::vector<Json> Won(long long f, const std::vector<int>& coins) {
    std::vector<Json> lines{State(f, "Answering", "Showing"), PlayerGuess(f, "Bob"), State(f + 5, "Showing", "End"),
                            Ev(f + 5, "match_end", {{"won", true}, {"choices", 97}, {"round", 0}})};
    for (const int c : coins) lines.push_back(Coins(f + 10, c));
    lines.push_back(State(f + 40, "None", "Starting"));
    lines.push_back(Ev(f + 40, "round", {{"round", 1}}));
    return lines;
}

// Joins the parts in the order given and does not sort by frame, so the caller must keep the
// frames rising.
std::vector<Json> Cat(std::vector<std::vector<Json>> parts) {
    std::vector<Json> all;
    for (auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Some cases come in pairs around one rule. A life spent in Showing fails, but passes when it is
// given back on the same frame; the half bonus's drop at frame 20 passes when the map goes on to
// End, but fails when a move follows at frame 22.
TEST(MatchRules, EachBrokenRuleIsCaught) {
    // Round brackets give ten elements of 10; braces would give a list of just two.
    const std::vector<int> hundred(10, 10);
    const struct {
        const char* name;
        // The whole trace, opening with Start() so that the checker knows the boards, the bonuses
        // and the state.
        std::vector<Json> lines;
        const char* failure;  // nullptr: the trace keeps every rule
    } cases[] = {
        {"clean exchanges and a win", Cat({Start(), Exchange(10), Exchange(50), Won(90, hundred)}), nullptr},
        {"a win tripled by the ad", Cat({Start(), Won(10, std::vector<int>(30, 10))}), nullptr},
        {"the challenger's turn skipped for a rewarded ad",
         Cat({Start(),
              {State(10, "Answering", "Showing"), PlayerAsk(10), ChallengerAsk(20), Ad(25, "rewarded", "displayed"),
               Ad(30, "rewarded", "reward"), Ad(31, "rewarded", "hidden"), State(31, "Showing", "Answering")},
              Exchange(40)}),
         nullptr},
        {"a move outside Answering", Cat({Start(), {State(10, "Answering", "Showing"), PlayerAsk(10), PlayerGuess(14, "Bob")}}),
         "second move in one exchange"},
        {"a move without the state's change", Cat({Start(), {PlayerAsk(10)}}), "came in Answering, not from Answering"},
        {"a far board's card named", Cat({Start(), {State(10, "Answering", "Showing"), PlayerGuess(10, "Dora")}}),
         "named Dora, who stands on no trap"},
        {"a dropped card named",
         Cat({Start(), {State(10, "Answering", "Showing"), PlayerAsk(10), Ev(12, "drop", {{"board", "player"}, {"character", "Carl"}}),
                        State(20, "Showing", "End"), State(21, "End", "Answering"), State(30, "Answering", "Showing"),
                        PlayerGuess(30, "Carl")}}),
         "named Carl"},
        {"a skipped state", Cat({Start(), {State(10, "Showing", "End")}}), "while the map was in Answering"},
        {"a state change the match never makes",
         Cat({Start(), {State(10, "Answering", "Showing"), PlayerAsk(10), State(20, "Showing", "Answering")}}),
         "Showing -> Answering is no move"},
        {"the challenger asks twice", Cat({Start(), {State(10, "Answering", "Showing"), PlayerAsk(10), ChallengerAsk(20),
                                                     ChallengerAsk(30)}}),
         "before its last one was answered"},
        {"an answer with nothing asked", Cat({Start(), {Answer(10, true)}}), "with no challenger's turn waiting"},
        {"a move under an ad",
         Cat({Start(), {Ad(9, "interstitial", "displayed"), State(10, "Answering", "Showing"), PlayerAsk(10)}}),
         "while a full-screen interstitial ad shows"},
        {"a drop under an ad",
         Cat({Start(), {State(8, "Answering", "Showing"), PlayerAsk(8), Ad(9, "rewarded", "displayed"),
                        Ev(10, "drop", {{"board", "player"}, {"character", "Bob"}})}}),
         "drop on board player while a full-screen rewarded ad shows"},
        {"a win paying 110", Cat({Start(), Won(10, std::vector<int>(11, 10))}), "paid 110 coins"},
        {"coins in the middle of a match", Cat({Start(), {Coins(10, 10)}}), "outside a won match's payout"},
        {"two bonuses spent at once", Cat({Start(), {Bonus(10, "reload", 3), Bonus(12, "reload", 1)}}), "dropped by 2"},
        {"a bonus given back after the turn",
         Cat({Start(), {State(10, "Answering", "Showing"), PlayerAsk(10), Bonus(12, "life", 0), Bonus(12, "life", 1)}}),
         nullptr},
        {"a bonus rising from nothing", Cat({Start(), {Bonus(10, "life", 0), Bonus(14, "life", 1)}}), "rose from 0 to 1"},
        {"the half bonus's drops",
         Cat({Start(), {Bonus(10, "half", 0), Ev(20, "drop", {{"board", "player"}, {"character", "Bob"}}),
                        State(30, "Answering", "End")}}),
         nullptr},
        {"a move while the half bonus's cards fall",
         Cat({Start(), {Bonus(10, "half", 0), Ev(20, "drop", {{"board", "player"}, {"character", "Bob"}}),
                        State(22, "Answering", "Showing"), PlayerAsk(22)}}),
         "while the half bonus's cards fell"},
        {"a drop of the player's board with no move",
         Cat({Start(), {Ev(20, "drop", {{"board", "player"}, {"character", "Bob"}})}}), "with no move of the player's"},
        {"a drop of the challenger's board in the next exchange",
         Cat({Start(), Exchange(10), {Ev(45, "drop", {{"board", "challenger"}, {"character", "Bob"}})}}),
         "with no answered turn of the challenger's"},
        {"a bonus spent after the turn",
         Cat({Start(), {State(10, "Answering", "Showing"), PlayerAsk(10), Bonus(12, "life", 0)}}), "spent in Showing"},
        {"answer buttons left up with nothing to answer",
         Cat({Start(), {SensibleAnswer(10), SensibleAnswer(20), SensibleAnswer(30), SensibleAnswer(40),
                        Ev(50, "input", {{"hand", "sensible"}, {"aim", "home play"}})}}),
         "took 4 presses in a row with nothing to answer"},
        {"a lie refused, then the truth",
         Cat({Start(), {State(10, "Answering", "Showing"), PlayerAsk(10), ChallengerAsk(20), SensibleAnswer(25),
                        Answer(26, false), SensibleAnswer(30), Answer(31, true)}}),
         nullptr},
        {"a quit from Showing",
         Cat({Start(), {State(10, "Answering", "Showing"), PlayerAsk(10),
                        Ev(12, "game_state", {{"from", "Playing"}, {"to", "Home"}})}}),
         "left for home from Showing"},
    };
    for (const auto& c : cases) {
        // A new checker for each case, so no state or failure carries over from the trace before.
        MatchRules rules;
        const std::vector<std::string> failures = rules.Check(c.lines);
        if (c.failure == nullptr) {
            EXPECT_TRUE(failures.empty()) << c.name << ": " << (failures.empty() ? "" : failures.front());
        } else {
            // Stops the whole test here, because front() below must not be called on an empty
            // list.
            ASSERT_FALSE(failures.empty()) << c.name;
            // Only the first failure is compared, and only for a part of its text, so a case must
            // break its intended rule before it breaks another.
            EXPECT_NE(failures.front().find(c.failure), std::string::npos) << c.name << ": " << failures.front();
        }
    }
}

std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::stringstream in(text);
    std::string part;
    while (std::getline(in, part, separator)) {
        // Empty parts are dropped, so "a::b:" gives just "a" and "b".
        if (!part.empty()) parts.push_back(part);
    }
    return parts;
}

// The traces named in TRAPDOOR_CHECK_TRACES (separated by ':'), each checked
// against every rule; the long runs that write them are not part of the test
// command (scripts/monkey.sh makes and checks them).
TEST(MatchRules, ListedTracesKeepEveryRule) {
    const char* listed = std::getenv("TRAPDOOR_CHECK_TRACES");
    // An unset and an empty variable are treated alike, and the null test must come first. The
    // skip also leaves the test, so the loop below runs only with a list.
    if (listed == nullptr || *listed == '\0') GTEST_SKIP() << "no TRAPDOOR_CHECK_TRACES given";
    // Loaded once, then used for the truth check of each file.
    const testing_support::CharacterAnswers answers = testing_support::ContentAnswers();
    // A path that itself holds a colon would be cut in two.
    for (const std::string& file : Split(listed, ':')) {
        const std::vector<Json> lines = testing_support::ReadTrace(file);
        // An empty trace breaks no rule, so it is reported here instead of passing unnoticed. The
        // loop still goes on to the other files.
        EXPECT_FALSE(lines.empty()) << file << " holds no trace";
        MatchRules flow;
        // Reports each failure with its file and carries on, so one run lists them all.
        for (const std::string& failure : flow.Check(lines)) ADD_FAILURE() << file << ": " << failure;
        testing_support::TraceRules truth(answers);
        for (const std::string& failure : truth.Check(lines)) ADD_FAILURE() << file << ": " << failure;
        // The counts are read after Check has gone through the lines. They show how much a trace
        // exercised: with 0 payouts, for instance, a pass says nothing about the payout rule.
        std::printf("%s: %d matches, %d player moves, %d challenger turns, %d payouts, %d bonus uses, %d ads\n",
                    file.c_str(), flow.counts().matches, flow.counts().playerMoves, flow.counts().challengerTurns,
                    flow.counts().payouts, flow.counts().bonusUses, flow.counts().adsShown);
    }
}

}  // namespace
