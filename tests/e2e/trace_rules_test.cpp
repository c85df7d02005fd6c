// The game's rules, read from the trace: each rule against a small broken
// trace it must catch, then against seeded headless matches that the autoplay
// bot plays through the real screens.

#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "e2e/trace_rules.h"
#include "e2e/trace_run.h"

namespace {

using Json = nlohmann::ordered_json;
using testing_support::CharacterAnswers;
using testing_support::CountsByRule;
using testing_support::TraceRules;

// Builds the table on the first call and keeps it in a function-local static, so the content is
// loaded once however many tests ask. The returned reference stays good until the program ends,
// which is why a TraceRules can be built from it again and again.
const CharacterAnswers& Answers() {
    static const CharacterAnswers answers = testing_support::ContentAnswers();
    return answers;
}

// Counts the lines whose ev is exactly this one. A line without an ev reads as the empty string
// and so matches no named event. The lines must be JSON objects, since value() throws for other
// kinds of JSON.
int Count(const std::vector<Json>& lines, const std::string& ev) {
    int n = 0;
    for (const Json& line : lines) n += line.value("ev", "") == ev ? 1 : 0;
    return n;
}

// The coins say why they came, and a won match was followed by another match's
// end: its payout is in the trace.
bool PayoutOver(const std::vector<Json>& lines) {
    // Sticks once set: one coins line with a reason shows that this trace writes reasons at all,
    // whichever match it belongs to.
    bool reasons = false;
    // The result of the latest match_end seen so far, false before the first one.
    bool won = false;
    for (const Json& line : lines) {
        const std::string ev = line.value("ev", "");
        if (ev == "coins" && line.contains("reason")) reasons = true;
        if (ev != "match_end") continue;
        // Tested before won is overwritten, so it speaks of the match before this end. For the
        // lines match_end won, coins win, match_end lost, the answer is true at the third line.
        // With a single match_end it stays false, since the trace may stop in the middle of the
        // payout.
        if (won && reasons) return true;
        won = line.value("won", false);
    }
    return false;
}

TEST(TraceRules, ContentCharactersAreKnown) {
    // Stops here when too few characters were loaded: the loop below would pass over an empty
    // table without checking anything.
    ASSERT_GE(Answers().size(), 24u);
    // The name is printed with a mismatch, so a character file with a question too many or too few
    // can be found at once.
    for (const auto& [name, questions] : Answers()) EXPECT_EQ(questions.size(), 32u) << name;
}

// Trace lines for the broken-trace table, one maker per event.
using Trace = std::vector<Json>;

// Each inner pair starts with a string, so the JSON library reads the whole list as an object and
// not as an array of arrays. The same holds for the makers below. The from and to keys are those
// TraceTurnRules::MapState needs.
Json State(const char* from, const char* to) { return {{"ev", "map_state"}, {"from", from}, {"to", to}}; }
Json Ask(const char* side, const char* question, bool answer) {
    return {{"ev", "ask"}, {"side", side}, {"question", question}, {"answer", answer}};
}
// The default target of 0.4 is one that round 0 accepts, so rows about other rules can leave it
// out. The row with 0.7 is the one that leaves the range. The ratio is fixed, as no row varies it.
Json ChallengerAsk(const char* question, bool answer, double target = 0.4) {
    return {{"ev", "ask"}, {"side", "challenger"}, {"question", question}, {"answer", answer}, {"target", target},
            {"ratio", 0.5}};
}
// A correct guess by the player ends the match for the turn rules, and a move after it is a
// failure. A guess by the challenger waits for an Answer line, just as its question does.
Json Guess(const char* side, const char* character, bool correct) {
    return {{"ev", "guess"}, {"side", side}, {"character", character}, {"correct", correct}};
}
// The first flag is what the player said, the second whether the game took it. An answer that was
// not accepted leaves the challenger's move waiting, so the player may not move yet.
Json Answer(bool yes, bool accepted) { return {{"ev", "answer"}, {"answer", yes}, {"accepted", accepted}}; }
Json Drop(const char* board, const char* character) {
    return {{"ev", "drop"}, {"board", board}, {"character", character}};
}
// The inner list holds two plain strings and so becomes an array, while the pair around it becomes
// a field of the object.
Json Offers() { return {{"ev", "offers"}, {"questions", {"Glasses", "Hat"}}}; }
// The choices are those left at the end. The table's matches begin with 99 and each move of the
// player takes one, so an ask and a right guess leave 97, and a guess alone leaves 98.
Json End(bool won, int choices) { return {{"ev", "match_end"}, {"won", won}, {"choices", choices}, {"round", 0}}; }
// The balance is a fixed 1000 whatever the delta, so these lines say nothing about sums. What
// counts for the payout rows is the delta and the reason.
Json Coins(int delta, const char* reason) {
    Json line{{"ev", "coins"}, {"delta", delta}, {"balance", 1000}};
    // With nullptr the field is left out altogether, which is how a trace from before the reasons
    // looks. A null value would be a field that is there and wrong.
    if (reason) line["reason"] = reason;
    return line;
}
// The count is the one after the change, not the amount of the change. From the life of 1 in START
// a spend is written with 0, its refund with 1, and a watched ad's gift of two would be 3.
Json Bonus(const char* key, int count, const char* reason) {
    return {{"ev", "bonus"}, {"count", count}, {"key", key}, {"reason", reason}};
}
// A bonus line of a trace older than the bonus reasons.
Json UntracedBonus(const char* key, int count) { return {{"ev", "bonus"}, {"count", count}, {"key", key}}; }
// Says that a spent bonus took effect, so it follows a Bonus line with the reason spend. The
// choices are those left after the use: 100 for a life used at 99, still 99 for a half or a
// reload.
Json Use(const char* key, int choices) { return {{"ev", "bonus_use"}, {"key", key}, {"choices", choices}}; }
// A rewarded ad watched to its reward. It means different things by its place: after the
// challenger's question it allows the skip back to Answering, and on the win screen it is the
// claim ad that triples the payout.
Json Reward() { return {{"ev", "ad"}, {"format", "rewarded"}, {"event", "reward"}}; }
Json Screen(const char* name, bool shown) { return {{"ev", "screen"}, {"name", name}, {"shown", shown}}; }

// Copies the parts one after the other. The constants below are built in the order they are
// written, so a trace has to stand above the ones that join it.
Trace Join(std::initializer_list<Trace> parts) {
    Trace lines;
    for (const Trace& part : parts) lines.insert(lines.end(), part.begin(), part.end());
    return lines;
}

// The player's board hides Anna, the challenger's Carl.
const CharacterAnswers TABLE_ANSWERS{
    {"Anna", {{"Glasses", true}, {"Hat", false}}},
    {"Bob", {{"Glasses", false}, {"Hat", false}}},
    {"Carl", {{"Glasses", true}, {"Hat", true}}},
};
const Trace START{
    Bonus("life", 1, "init"),
    Bonus("half", 1, "init"),
    Bonus("reload", 1, "init"),
    State("None", "Starting"),
    {{"ev", "round"}, {"map", "Map0"}, {"round", 0}, {"name", "32th Final"}},
    {{"ev", "deal"}, {"board", "player"}, {"characters", {"Anna", "Bob", "Carl"}}, {"secret", "Anna"}},
    {{"ev", "deal"}, {"board", "challenger"}, {"characters", {"Anna", "Bob", "Carl"}}, {"secret", "Carl"}},
    State("Starting", "Answering"),
    Offers(),
};
// Anna, the secret, wears glasses, so the true answer is yes and those without glasses fall: Bob
// goes and Carl stays. The map change comes first because the player's move has to follow the step
// from Answering to Showing.
const Trace PLAYER_ASKS{State("Answering", "Showing"), Ask("player", "Glasses", true), Drop("player", "Bob")};
// Anna has no hat, so Carl, who has one, falls. The move is right in itself, which leaves its
// place in the turn order as the one thing a row can break with it.
const Trace PLAYER_ASKS_AGAIN{State("Answering", "Showing"), Ask("player", "Hat", false), Drop("player", "Carl")};
// Carl, the secret on this board, has a hat, so yes is the truth and Anna and Bob fall. No map
// change stands before it: the challenger moves while the map is still Showing from the player's
// move.
const Trace CHALLENGER_ASKS{ChallengerAsk("Hat", true), Answer(true, true), Drop("challenger", "Anna"),
                            Drop("challenger", "Bob")};
// Hands the move back to the player through End. The fresh offers belong to each return to
// Answering.
const Trace NEXT_TURN{State("Showing", "End"), State("End", "Answering"), Offers()};
// Carl is the last one standing beside the secret after PLAYER_ASKS, so he alone drops on the
// right guess. The 97 choices are 99 less the ask and this guess, so the trace fits only after one
// earlier move of the player.
const Trace PLAYER_WINS{State("Answering", "Showing"), Guess("player", "Anna", true), Drop("player", "Carl"),
                        State("Showing", "End"), End(true, 97)};
// A whole won match, up to its win screen.
const Trace WON = Join({START, PLAYER_ASKS, CHALLENGER_ASKS, NEXT_TURN, PLAYER_WINS, {Screen("MenuWin", true)}});
// A second match, won at once by a guess.
const Trace NEXT_MATCH = Join({START, {State("Answering", "Showing"), Guess("player", "Anna", true),
                                       Drop("player", "Bob"), Drop("player", "Carl"), State("Showing", "End"),
                                       End(true, 98)}});

// One row of the table: a whole trace and what the rules must say about it.
struct BrokenTrace {
    const char* name;
    Trace lines;
    const char* failure;  // a piece of the one failure expected; none for a trace that keeps every rule
};

const BrokenTrace BROKEN_TRACES[] = {
    {"clean", Join({WON, {Coins(50, "win"), Coins(50, "win")}}), nullptr},
    // What drops, and the answers.
    {"secret drops", Join({START, {Drop("player", "Anna")}}), "the secret Anna"},
    {"wrong drop", Join({START, {State("Answering", "Showing"), Ask("player", "Glasses", true), Drop("player", "Carl")}}),
     "like the secret"},
    {"false answer", Join({START, {State("Answering", "Showing"), Ask("player", "Hat", true)}}),
     "traced the answer yes"},
    {"lie accepted", Join({START, PLAYER_ASKS, {ChallengerAsk("Hat", true), Answer(false, true)}}),
     "a lie was accepted"},
    {"truth refused", Join({START, PLAYER_ASKS, {ChallengerAsk("Hat", true), Answer(true, false)}}),
     "the truth was refused"},
    {"target out of range", Join({START, PLAYER_ASKS, {ChallengerAsk("Hat", true, 0.7)}}), "outside round 0"},
    {"character drops twice", Join({START, PLAYER_ASKS, {Drop("player", "Bob")}}),
     "Bob dropped again from board player (it dropped at line 12)"},
    // The map's steps.
    {"map skips Showing", Join({START, {State("Answering", "End")}}),
     "the map went from Answering to End, which no step of a match does"},
    {"map leaves a state it was not in", Join({START, {State("Showing", "End")}}),
     "the map went from Showing to End but it was Answering"},
    // Turns.
    {"player moves twice", Join({START, PLAYER_ASKS, NEXT_TURN, PLAYER_ASKS_AGAIN}),
     "the player's ask out of turn: the challenger's move was due"},
    {"challenger moves first", Join({START, {State("Answering", "Showing"), ChallengerAsk("Hat", true)}}),
     "the challenger's ask out of turn: the player's move was due"},
    {"challenger moves after the player's right guess",
     Join({START, {State("Answering", "Showing"), Guess("player", "Anna", true), ChallengerAsk("Hat", true)}}),
     "after the player's correct guess of line 11"},
    {"move after the match ended", Join({WON, {Ask("player", "Glasses", true)}}), "the player's ask outside a match"},
    // The player moves from Answering.
    {"player asks without leaving Answering", Join({START, {Ask("player", "Glasses", true)}}),
     "not right after the map went from Answering to Showing (its last change in the match: Starting->Answering)"},
    {"player moves on the challenger's turn", Join({START, PLAYER_ASKS, CHALLENGER_ASKS, {Ask("player", "Glasses", true)}}),
     "with another move since the map went from Answering to Showing"},
    {"player moves during the half's fall",
     Join({START, {Bonus("half", 0, "spend"), Use("half", 99), State("Answering", "Showing"), Drop("player", "Bob"),
                   Ask("player", "Glasses", true)}}),
     "during the half bonus's fall"},
    // The challenger moves while Showing.
    {"challenger asks while Answering",
     Join({START, PLAYER_ASKS, {State("Showing", "End"), State("End", "Answering"), ChallengerAsk("Hat", true)}}),
     "the challenger's ask while the map is Answering"},
    {"challenger names while End", Join({START, PLAYER_ASKS, {State("Showing", "End"), Guess("challenger", "Carl", true)}}),
     "the challenger's guess while the map is End"},
    // The challenger's question waits for its answer.
    {"player moves while the challenger's question waits",
     Join({START, PLAYER_ASKS, {ChallengerAsk("Hat", true), Answer(false, false)}, NEXT_TURN, PLAYER_ASKS_AGAIN}),
     "while the challenger's move of line 13 awaits its answer"},
    {"watched skip", Join({START, PLAYER_ASKS, {ChallengerAsk("Hat", true), Reward(), State("Showing", "Answering"), Offers()},
                           PLAYER_ASKS_AGAIN}),
     nullptr},
    {"back to Answering with no ad", Join({START, PLAYER_ASKS, {ChallengerAsk("Hat", true), State("Showing", "Answering")}}),
     "Showing straight to Answering with no watched skip"},
    {"ad watched before the challenger's question",
     Join({START, PLAYER_ASKS, {Reward(), ChallengerAsk("Hat", true), State("Showing", "Answering")}}),
     "Showing straight to Answering with no watched skip"},
    // The win screen's payout.
    {"tripled win after the claim ad", Join({WON, {Reward(), Coins(150, "win_ad"), Coins(150, "win_ad")}}), nullptr},
    {"payout cut by the end of the trace", Join({WON, {Coins(50, "win")}}), nullptr},
    {"win paid twice", Join({WON, {Coins(100, "win"), Coins(100, "win")}}), "brings its win to 200, more than 100"},
    {"win and win_ad", Join({WON, {Coins(100, "win"), Reward(), Coins(300, "win_ad")}}), "which already paid win"},
    {"win_ad with no claim ad", Join({WON, {Coins(300, "win_ad")}}), "with no claim ad watched since"},
    {"plain win after the claim ad", Join({WON, {Reward(), Coins(100, "win")}}),
     "after its claim ad of line 26 was watched on the win screen"},
    {"lost match pays",
     Join({START, PLAYER_ASKS, {Guess("challenger", "Carl", true), Answer(true, true), State("Showing", "End"),
                                End(false, 98), Coins(100, "win")}}),
     "was lost"},
    {"short payout", Join({WON, {Coins(50, "win")}, NEXT_MATCH}), "paid only 50 of its 100 coins"},
    {"won match paid nothing", Join({WON, {Coins(100, "gift")}, NEXT_MATCH}), "paid no win coins"},
    {"payout with no match ended", Join({START, {Coins(100, "win")}}), "with no match ended before it"},
    {"coins without a reason", Join({WON, {Coins(100, "win"), Coins(5, nullptr)}}), "coins without a reason"},
    {"reason not a string",
     Join({WON, {Coins(100, "win"), {{"ev", "coins"}, {"delta", 5}, {"balance", 1005}, {"reason", 3}}}}),
     "coins field reason is not a string"},
    // Bonuses and choices.
    {"life use", Join({START, {Bonus("life", 0, "spend"), Use("life", 100)}, PLAYER_ASKS, CHALLENGER_ASKS, NEXT_TURN,
                       {State("Answering", "Showing"), Guess("player", "Anna", true), Drop("player", "Carl"),
                        State("Showing", "End"), End(true, 98)}}),
     nullptr},
    {"spend then refund", Join({START, {Bonus("half", 0, "spend"), Bonus("half", 1, "refund")}}), nullptr},
    {"reload use", Join({START, {Bonus("reload", 0, "spend"), Use("reload", 99), Offers()}, PLAYER_ASKS}), nullptr},
    {"half drops are no question's",
     Join({START, PLAYER_ASKS, CHALLENGER_ASKS, NEXT_TURN,
           {Bonus("half", 0, "spend"), Use("half", 98), State("Answering", "Showing"), Drop("player", "Carl"),
            State("Showing", "End"), State("End", "Answering"), Offers(), State("Answering", "Showing"),
            Guess("player", "Anna", true), State("Showing", "End"), End(true, 97)}}),
     nullptr},
    {"spend costs two", Join({START, {Bonus("life", 3, "gift"), Bonus("life", 1, "spend")}}),
     "bonus life (spend) moved its count from 3 to 1: a use costs exactly one"},
    {"spent again before it took effect",
     Join({START, {Bonus("life", 0, "spend"), Bonus("life", 1, "gift"), Bonus("life", 0, "spend")}}),
     "before its spend of line 10 took effect or was refunded"},
    {"use with no spend", Join({START, {Use("life", 100)}}), "the life use with no spend of life before it"},
    {"use outside Answering", Join({START, {State("Answering", "Showing"), Bonus("life", 0, "spend"), Use("life", 100)}}),
     "the life use while the map is Showing"},
    {"use and refund", Join({START, {Bonus("life", 0, "spend"), Use("life", 100), Bonus("life", 1, "refund")}}),
     "bonus life (refund) with no spend of it awaiting its effect"},
    {"refund gives two", Join({START, {Bonus("life", 0, "spend"), Bonus("life", 2, "refund")}}),
     "a refund gives back exactly one"},
    {"life adds no choice", Join({START, {Bonus("life", 0, "spend"), Use("life", 99)}}),
     "the life use left 99 choices where 99 were left before it: a life adds one"},
    {"reload takes a choice", Join({START, {Bonus("reload", 0, "spend"), Use("reload", 98), Offers()}}),
     "only a life changes them"},
    {"reload with no fresh offers", Join({START, {Bonus("reload", 0, "spend"), Use("reload", 99)}, PLAYER_ASKS}),
     "the map left Answering before the reload use of line 11 offered fresh questions"},
    {"half drops nobody",
     Join({START, {Bonus("half", 0, "spend"), Use("half", 99), State("Answering", "Showing"), State("Showing", "End"),
                   State("End", "Answering"), Offers()},
           PLAYER_ASKS}),
     "the half use of line 11 dropped 0 of the player's characters, not half of those standing (1)"},
    {"ad gives one", Join({START, {Bonus("life", 2, "ad")}}), "a watched ad gives 2"},
    {"bonus reason the game lacks", Join({START, {Bonus("life", 0, "spent")}}),
     "bonus life (spent): not a reason a bonus count changes for"},
    {"bonus the game lacks", Join({START, {Use("luck", 99)}}), "the luck use: not a bonus of the game"},
    {"choices at the end", Join({START, {State("Answering", "Showing"), Guess("player", "Anna", true),
                                         State("Showing", "End"), End(true, 97)}}),
     "match_end with 97 choices left where the moves and life uses leave 98"},
    // A trace older than the reasons: what needs them is not checked.
    {"coins without reasons", Join({WON, {Coins(60, nullptr), Coins(40, nullptr)}}), nullptr},
    {"untraced life use",
     Join({START, {UntracedBonus("life", 0), State("Answering", "Showing"), Guess("player", "Anna", true),
                   Drop("player", "Bob"), Drop("player", "Carl"), State("Showing", "End"), End(true, 99)}}),
     nullptr},
    {"untraced half use",
     Join({START, PLAYER_ASKS, CHALLENGER_ASKS, NEXT_TURN, {UntracedBonus("half", 0), Drop("player", "Carl")}}),
     nullptr},
    // Fields that are there and wrong.
    {"unknown side", Join({START, {State("Answering", "Showing"), Ask("referee", "Glasses", true)}}),
     "ask by an unknown side \"referee\""},
    {"use without its choices", Join({START, {Bonus("life", 0, "spend"), {{"ev", "bonus_use"}, {"key", "life"}}}}),
     "bonus_use has no choices"},
    {"not an object", Join({START, {Json(3)}}), "not a JSON object"},
};

// A broken trace of each kind is caught, with a line that says what broke, so a clean run means something.
TEST(TraceRules, EachBrokenRuleIsCaught) {
    // Events checked per rule, summed over the rows that expect no failure.
    std::map<std::string, int> seen;
    for (const BrokenTrace& c : BROKEN_TRACES) {
        // A new reader for each row, since the rules remember the state of the map, the turn and
        // the bonuses from line to line.
        TraceRules rules(TABLE_ANSWERS);
        const std::vector<std::string> failures = rules.Check(c.lines);
        if (c.failure == nullptr) {
            EXPECT_TRUE(failures.empty()) << c.name << ": " << (failures.empty() ? "" : failures.front());
            // Adding a count of zero still makes an entry, so a rule that no clean row reaches is
            // in the map with 0 and fails at the end.
            for (const auto& [rule, count] : CountsByRule(rules.counts())) seen[rule] += count;
        } else {
            // One failure and not more, so that a single fault does not set off a string of
            // others. An EXPECT lets the remaining rows be checked as well.
            EXPECT_EQ(failures.size(), 1u) << c.name << ": " << ::testing::PrintToString(failures);
            // There is no first failure to look into, and front() on an empty vector is undefined.
            if (failures.empty()) continue;
            // Only a piece of the message is compared, so its wording around that piece may
            // change.
            EXPECT_NE(failures.front().find(c.failure), std::string::npos) << c.name << ": " << failures.front();
        }
    }
    // The clean traces reach every rule: none of them passes by seeing nothing.
    ASSERT_FALSE(seen.empty());
    // A zero here calls for a clean row that meets the rule, since passing rows alone would not
    // show that it was looked at.
    for (const auto& [rule, count] : seen) EXPECT_GT(count, 0) << rule;
}

// Matches of every bot, seeded, keep every rule from the trace alone.
TEST(TraceRules, SeededAutoplayMatchesKeepTheRules) {
    // The seeds are strings because they go straight into the program's arguments. PayoutOver
    // needs a second match_end, so a run has to reach one before its payouts can be demanded.
    const struct {
        const char* bot;
        const char* seed;
        int matches;
    } runs[] = {{"random", "3", 1}, {"greedy", "7", 1}, {"best", "11", 2}};
    // One after the other: each sanitized run holds close to a gigabyte.
    for (const auto& run : runs) {
        // A folder for each bot, emptied first, so a trace left by an earlier run cannot be read
        // in place of this one.
        const auto folder = testing_support::TraceScratch(std::string("rules-") + run.bot);
        // StartAutoplay returns while the program is still running; Wait() here is what keeps the
        // runs from overlapping and lets the trace be read whole.
        const testing_support::ProgramRun result =
            testing_support::StartAutoplay(folder, run.seed, run.matches, run.bot).Wait();
        // Ends the whole test, later bots included, and prints what the program wrote, as the
        // trace of a failed run may stop anywhere.
        ASSERT_EQ(result.exitCode, 0) << run.bot << "\n" << result.output;
        const std::vector<Json> lines = testing_support::ReadTrace(folder / "trace.jsonl");
        ASSERT_FALSE(lines.empty()) << run.bot;
        EXPECT_GE(Count(lines, "offers"), 1) << run.bot;
        // Uses the answers of the real content, not the small table, since these matches deal the
        // game's own characters.
        TraceRules rules(Answers());
        const std::vector<std::string> failures = rules.Check(lines);
        // Each broken rule becomes its own report, and the counts below are still checked.
        for (const std::string& failure : failures) ADD_FAILURE() << run.bot << ": " << failure;
        // The run really played: every rule its matches reach saw events. The bots
        // use no bonus, so the bonus rules are met by the table above only; the
        // payout is seen once a won match's win screen is over before the trace
        // ends, the choices left at a match's end (a rescued match has none).
        EXPECT_GE(rules.counts().matches, run.matches) << run.bot;
        for (const auto& [rule, count] : CountsByRule(rules.counts())) {
            if (rule == "bonusSpends" || rule == "bonusUses") continue;
            if (rule == "payouts" && !PayoutOver(lines)) continue;
            if (rule == "choices" && Count(lines, "match_end") == 0) continue;
            EXPECT_GT(count, 0) << run.bot << ": " << rule;
        }
    }
}

// Runs the same bot three times, twice with one seed and once with another, and compares the trace
// files as text. The runs write to different folders, so a trace that held its own path, or the
// time of day, would fail here.
TEST(TraceRules, SameSeedWritesTheSameTrace) {
    const auto first = testing_support::TraceScratch("same-seed-1");
    const auto second = testing_support::TraceScratch("same-seed-2");
    const auto other = testing_support::TraceScratch("other-seed");
    // The pairs hold a path and a const char*. A braced list in a loop needs all its elements to
    // be of one type, which they are because the deduced pair turns each literal into a pointer.
    for (const auto& [folder, seed] : {std::pair{first, "5"}, std::pair{second, "5"}, std::pair{other, "6"}}) {
        const testing_support::ProgramRun result = testing_support::StartAutoplay(folder, seed, 1, "best").Wait();
        ASSERT_EQ(result.exitCode, 0) << result.output;
    }
    // Read as raw text and not parsed, so a change in the order of the fields or in the way a
    // number is written counts as a difference too.
    const std::string one = testing_support::ReadText(first / "trace.jsonl");
    const std::string two = testing_support::ReadText(second / "trace.jsonl");
    // Two missing or empty files would also be equal.
    ASSERT_FALSE(one.empty());
    // Comparing inside EXPECT_TRUE keeps two whole traces out of the failure message.
    EXPECT_TRUE(one == two) << "the two traces of seed 5 differ";
    // The seed matters: another one deals other boards.
    EXPECT_NE(one, testing_support::ReadText(other / "trace.jsonl"));
}

}  // namespace
