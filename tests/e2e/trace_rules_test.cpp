// The game's rules, read from the trace of seeded headless matches that the
// autoplay bot plays through the real screens.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/trace_rules.h"
#include "e2e/trace_run.h"

namespace {

using Json = nlohmann::ordered_json;
using testing_support::CharacterAnswers;
using testing_support::TraceRules;

const CharacterAnswers& Answers() {
    static const CharacterAnswers answers = testing_support::ContentAnswers();
    return answers;
}

int Count(const std::vector<Json>& lines, const std::string& ev) {
    int n = 0;
    for (const Json& line : lines) n += line.value("ev", "") == ev ? 1 : 0;
    return n;
}

TEST(TraceRules, ContentCharactersAreKnown) {
    ASSERT_GE(Answers().size(), 24u);
    for (const auto& [name, questions] : Answers()) EXPECT_EQ(questions.size(), 32u) << name;
}

// A broken trace of each kind is caught, so a clean run means something.
TEST(TraceRules, EachBrokenRuleIsCaught) {
    const CharacterAnswers answers{
        {"Anna", {{"Glasses", true}, {"Hat", false}}},
        {"Bob", {{"Glasses", false}, {"Hat", false}}},
        {"Carl", {{"Glasses", true}, {"Hat", true}}},
    };
    const std::vector<Json> start{
        {{"ev", "round"}, {"round", 0}},
        {{"ev", "deal"}, {"board", "player"}, {"characters", {"Anna", "Bob", "Carl"}}, {"secret", "Anna"}},
        {{"ev", "deal"}, {"board", "challenger"}, {"characters", {"Anna", "Bob", "Carl"}}, {"secret", "Carl"}},
    };
    const Json askGlasses{{"ev", "ask"}, {"side", "player"}, {"question", "Glasses"}, {"answer", true}};
    const Json challengerHat{{"ev", "ask"}, {"side", "challenger"}, {"question", "Hat"}, {"answer", true},
                             {"target", 0.4}, {"ratio", 0.5}};
    const struct {
        const char* name;
        std::vector<Json> lines;
        const char* failure;
    } cases[] = {
        {"clean", {askGlasses, {{"ev", "drop"}, {"board", "player"}, {"character", "Bob"}}, challengerHat,
                   {{"ev", "answer"}, {"answer", true}, {"accepted", true}}}, nullptr},
        {"secret drops", {{{"ev", "drop"}, {"board", "player"}, {"character", "Anna"}}}, "the secret Anna"},
        {"wrong drop", {askGlasses, {{"ev", "drop"}, {"board", "player"}, {"character", "Carl"}}}, "like the secret"},
        {"false answer", {{{"ev", "ask"}, {"side", "player"}, {"question", "Hat"}, {"answer", true}}},
         "traced the answer yes"},
        {"lie accepted", {challengerHat, {{"ev", "answer"}, {"answer", false}, {"accepted", true}}}, "a lie was accepted"},
        {"truth refused", {challengerHat, {{"ev", "answer"}, {"answer", true}, {"accepted", false}}},
         "the truth was refused"},
        {"target out of range",
         {{{"ev", "ask"}, {"side", "challenger"}, {"question", "Hat"}, {"answer", true}, {"target", 0.7}}},
         "outside round 0"},
    };
    for (const auto& c : cases) {
        std::vector<Json> lines = start;
        lines.insert(lines.end(), c.lines.begin(), c.lines.end());
        TraceRules rules(answers);
        const std::vector<std::string> failures = rules.Check(lines);
        if (c.failure == nullptr) {
            EXPECT_TRUE(failures.empty()) << c.name << ": " << (failures.empty() ? "" : failures.front());
        } else {
            ASSERT_EQ(failures.size(), 1u) << c.name;
            EXPECT_NE(failures.front().find(c.failure), std::string::npos) << c.name << ": " << failures.front();
        }
    }
}

// Matches of every bot, seeded, keep every rule from the trace alone.
TEST(TraceRules, SeededAutoplayMatchesKeepTheRules) {
    const struct {
        const char* bot;
        const char* seed;
        int matches;
    } runs[] = {{"random", "3", 1}, {"greedy", "7", 1}, {"best", "11", 2}};
    // One after the other: each sanitized run holds close to a gigabyte.
    for (const auto& run : runs) {
        const auto folder = testing_support::TraceScratch(std::string("rules-") + run.bot);
        const testing_support::ProgramRun result =
            testing_support::StartAutoplay(folder, run.seed, run.matches, run.bot).Wait();
        ASSERT_EQ(result.exitCode, 0) << run.bot << "\n" << result.output;
        const std::vector<Json> lines = testing_support::ReadTrace(folder / "trace.jsonl");
        ASSERT_FALSE(lines.empty()) << run.bot;
        EXPECT_GE(Count(lines, "offers"), 1) << run.bot;
        TraceRules rules(Answers());
        const std::vector<std::string> failures = rules.Check(lines);
        for (const std::string& failure : failures) ADD_FAILURE() << run.bot << ": " << failure;
        // The run really played: questions on both sides, drops, answers and targets checked.
        EXPECT_GE(rules.counts().matches, run.matches) << run.bot;
        EXPECT_GT(rules.counts().questions, 0) << run.bot;
        EXPECT_GT(rules.counts().drops, 0) << run.bot;
        EXPECT_GT(rules.counts().answers, 0) << run.bot;
        EXPECT_GT(rules.counts().targets, 0) << run.bot;
    }
}

TEST(TraceRules, SameSeedWritesTheSameTrace) {
    const auto first = testing_support::TraceScratch("same-seed-1");
    const auto second = testing_support::TraceScratch("same-seed-2");
    const auto other = testing_support::TraceScratch("other-seed");
    for (const auto& [folder, seed] : {std::pair{first, "5"}, std::pair{second, "5"}, std::pair{other, "6"}}) {
        const testing_support::ProgramRun result = testing_support::StartAutoplay(folder, seed, 1, "best").Wait();
        ASSERT_EQ(result.exitCode, 0) << result.output;
    }
    const std::string one = testing_support::ReadText(first / "trace.jsonl");
    const std::string two = testing_support::ReadText(second / "trace.jsonl");
    ASSERT_FALSE(one.empty());
    EXPECT_TRUE(one == two) << "the two traces of seed 5 differ";
    // The seed matters: another one deals other boards.
    EXPECT_NE(one, testing_support::ReadText(other / "trace.jsonl"));
}

}  // namespace
