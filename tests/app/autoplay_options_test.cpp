// The autoplay's options on the command line, and a short run of the program
// with its report.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <nlohmann/json.hpp>

#include "app/options.h"

namespace {

// Accepted command lines come first, with the defaults they leave in place, then refused ones with
// their messages.
TEST(AutoplayOptions, ParsedAndChecked) {
    const auto ok = app::ParseOptions({"--autoplay", "12", "--bot", "best", "--report", "r.json"});
    // Stops here on a parse error, since the optional below must hold a value before it is
    // dereferenced.
    ASSERT_TRUE(ok.error.empty()) << ok.error;
    ASSERT_TRUE(ok.options.autoplay.has_value());
    EXPECT_EQ(*ok.options.autoplay, 12);
    EXPECT_EQ(ok.options.bot, "best");
    EXPECT_EQ(ok.options.report, "r.json");
    // Without --bot the random bot plays, and without --input, a few lines down, the pointer is
    // used.
    EXPECT_EQ(app::ParseOptions({"--autoplay", "1"}).options.bot, "random");
    EXPECT_EQ(app::ParseOptions({"--autoplay", "1", "--bot", "monkey"}).options.bot, "monkey");
    EXPECT_EQ(app::ParseOptions({"--autoplay", "1"}).options.input, "pointer");
    EXPECT_EQ(app::ParseOptions({"--autoplay", "1", "--input", "pad"}).options.input, "pad");
    // The value may also be joined to its option with an equals sign.
    EXPECT_EQ(app::ParseOptions({"--autoplay", "1", "--input=keys"}).options.input, "keys");

    // Two kinds of refusal: a value outside what the option takes, and an option that makes no
    // sense without --autoplay. The whole message is compared, so rewording one in the program
    // means changing it here.
    const struct {
        std::vector<std::string> args;
        const char* error;
    } bad[] = {
        {{"--autoplay", "0"}, "trapdoor: --autoplay needs a number of matches above 0, got '0'"},
        {{"--autoplay", "many"}, "trapdoor: --autoplay needs a number of matches above 0, got 'many'"},
        {{"--autoplay", "2", "--bot", "clever"}, "trapdoor: --bot needs random, greedy, best or monkey, got 'clever'"},
        {{"--report", "r.json"}, "trapdoor: --report needs --autoplay N"},
        {{"--autoplay", "2", "--input", "joystick"}, "trapdoor: --input needs pointer, keys or pad, got 'joystick'"},
        {{"--input", "keys"}, "trapdoor: --input needs --autoplay N"},
    };
    for (const auto& c : bad) {
        const auto parsed = app::ParseOptions(c.args);
        EXPECT_EQ(parsed.error, c.error);
        EXPECT_EQ(parsed.exitCode, app::kExitUsage);
    }
}

// The exit code starts at -1, which no normal exit can give, so a program that could not be
// started is never taken for a success.
struct Outcome {
    int exitCode = -1;
    std::string output;
};

// The arguments go through a shell, so callers must put paths in single quotes themselves. Error
// output is merged into the normal output, which lets the tests search both in one string.
Outcome RunProgram(const std::string& arguments) {
    const std::string command = std::string("'") + TRAPDOOR_EXE + "' " + arguments + " 2>&1";
    Outcome outcome;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return outcome;
    // A line longer than the buffer arrives in pieces and is joined again by the appends.
    std::array<char, 4096> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe) != nullptr) outcome.output += buffer.data();
    const int status = pclose(pipe);
    // A program ended by a signal has no exit code of its own and is reported as -1.
    outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return outcome;
}

TEST(AutoplayRun, PlaysTheMatchesAndWritesTheReport) {
    const auto folder = std::filesystem::path(TRAPDOOR_BINARY_DIR) / "app_test" / "autoplay-report";
    // Cleared first, so that a report or profile left by an earlier run cannot affect the result.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const auto report = folder / "r.json";
    const Outcome run = RunProgram("--headless --fast --seed 7 --autoplay 2 --bot greedy --profile '" +
                            (folder / "profile").string() + "' --report '" + report.string() + "'");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("autoplay: 2 matches with the greedy bot"), std::string::npos) << run.output;
    std::ifstream in(report);
    // With exceptions turned off, a missing or broken report parses to a discarded value. That is
    // no object, so the assertion below ends the test before any field is read.
    const nlohmann::json json = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(json.is_object());
    EXPECT_EQ(json["bot"], "greedy");
    EXPECT_EQ(json["seed"], 7);
    EXPECT_EQ(json["matches"], 2);
    // The matches of the separate rounds must add up to the total.
    int perRound = 0;
    for (const auto& round : json["rounds"]) perRound += round["matches"].get<int>();
    EXPECT_EQ(perRound, 2);
    // Each of the two matches must have ended as a win, a loss or a rescue in one of the six
    // rounds. Quits are not in the sum, so a match the bot abandoned would fail here.
    EXPECT_EQ(json["wins"].get<int>() + json["losses"].get<int>() + json["rounds"][0]["rescued"].get<int>() +
                  json["rounds"][1]["rescued"].get<int>() + json["rounds"][2]["rescued"].get<int>() +
                  json["rounds"][3]["rescued"].get<int>() + json["rounds"][4]["rescued"].get<int>() +
                  json["rounds"][5]["rescued"].get<int>(),
              2);
    EXPECT_GT(json["turns"]["mean"].get<double>(), 0.0);
    EXPECT_GT(json["gameSeconds"]["mean"].get<double>(), 0.0);
    // A win pays coins; every match is either won or lost.
    if (json["wins"].get<int>() > 0) {
        // Checked only after a win, as this seed is not required to produce one.
        EXPECT_GT(json["coins"]["earned"].get<int>(), 0);
    }
}

// A file that cannot be opened gives an empty string, so callers must check for that themselves.
std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The monkey's careless taps and keys come from its own seeded draws: the
// same command line writes the same trace, its input lines included.
TEST(AutoplayRun, MonkeyWithTheSameSeedWritesTheSameTrace) {
    const auto folder = std::filesystem::path(TRAPDOOR_BINARY_DIR) / "app_test" / "monkey-same-seed";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    // Each run gets its own profile as well as its own trace; with a shared one, the second run
    // would start from what the first had saved.
    const auto runMonkey = [&](const std::string& name, const std::string& seed, const std::string& limit) {
        const Outcome run = RunProgram("--headless --fast --seed " + seed + " --autoplay 1 --bot monkey " + limit +
                                       " --profile '" + (folder / (name + "-profile")).string() + "' --trace '" +
                                       (folder / (name + ".jsonl")).string() + "'");
        // A run with a time limit is not held to exit code 0; only its trace is of interest.
        if (limit.empty()) {
            EXPECT_EQ(run.exitCode, 0) << run.output;
        }
        return ReadFile(folder / (name + ".jsonl"));
    };
    const std::string one = runMonkey("one", "21", "");
    const std::string two = runMonkey("two", "21", "");
    // Another seed shows in its first seconds.
    const std::string other = runMonkey("other", "22", "--seconds 15");
    // Two empty traces would be equal and prove nothing.
    ASSERT_FALSE(one.empty());
    // Compared inside EXPECT_TRUE so that a failure prints this short message and not both traces
    // in full.
    EXPECT_TRUE(one == two) << "two runs of seed 21 wrote different traces";
    EXPECT_NE(one, other);
    // The monkey must have made both careless and sensible inputs. The search is on raw text, so
    // it also depends on these fields standing side by side without spaces.
    EXPECT_NE(one.find(R"("ev":"input","hand":"careless")"), std::string::npos);
    EXPECT_NE(one.find(R"("ev":"input","hand":"sensible")"), std::string::npos);
}

// The temporary stream closes at the end of the statement, so the text is in the file before a
// program is started to read it.
void WriteFile(const std::filesystem::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

// A designer's table reaches the challenger: with a single target for the
// first round, every question it asks there aims at that share.
TEST(AutoplayRun, TheChallengerPlaysByTheGivenDifficulty) {
    const auto folder = std::filesystem::path(TRAPDOOR_BINARY_DIR) / "app_test" / "difficulty";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const auto table = folder / "flat.json";
    // Both ends of the first row are 0.7, which leaves one possible target. The other rows are
    // there because the table needs six.
    WriteFile(table, R"({"TOURNAMENT_DIFFICULTY": [[0.7,0.7],[0.3,0.65],[0.35,0.75],[0.4,0.85],[0.45,0.85],[0.55,0.9]]})");
    const auto trace = folder / "t.jsonl";
    const Outcome run = RunProgram("--headless --fast --seed 3 --autoplay 1 --bot greedy --difficulty '" +
                                   table.string() + "' --profile '" + (folder / "profile").string() + "' --trace '" +
                                   trace.string() + "'");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::ifstream in(trace);
    int asked = 0;
    for (std::string line; std::getline(in, line);) {
        const nlohmann::json event = nlohmann::json::parse(line, nullptr, false);
        // The object check must come first: a line that is not JSON gives a discarded value, and
        // value() throws on anything but an object.
        if (!event.is_object() || event.value("ev", "") != "ask" || event.value("side", "") != "challenger") continue;
        ++asked;
        // Compared as floats with a small tolerance, since the target has been through decimal
        // text.
        EXPECT_FLOAT_EQ(event["target"].get<float>(), 0.7f) << line;
    }
    // Without this count, a trace with no challenger question would pass the loop unchecked.
    EXPECT_GT(asked, 0) << "the challenger asked nothing in the match";
}

// Four ways a difficulty file can be wrong: too few rows, broken JSON, no file at all, and a
// folder in place of a file.
TEST(AutoplayRun, AWrongDifficultyFileIsNamedBeforeAnythingRuns) {
    const auto folder = std::filesystem::path(TRAPDOOR_BINARY_DIR) / "app_test" / "difficulty-bad";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    WriteFile(folder / "short.json", R"({"TOURNAMENT_DIFFICULTY": [[0.2, 0.3]]})");
    WriteFile(folder / "broken.json", "{ not json");
    const struct {
        std::string file;
        std::string said;
    } cases[] = {
        {(folder / "short.json").string(), "short.json: \"TOURNAMENT_DIFFICULTY\" needs 6 rows"},
        {(folder / "broken.json").string(), "broken.json: not valid JSON"},
        {(folder / "absent.json").string(), "absent.json: no such file"},
        {folder.string(), ": not a regular file"},
    };
    for (const auto& c : cases) {
        const Outcome run = RunProgram("--headless --fast --autoplay 1 --difficulty '" + c.file + "' --profile '" +
                                       (folder / "profile").string() + "'");
        // The same refusal is expected for each case: exit code 2, the path as given, and the
        // particular reason.
        EXPECT_EQ(run.exitCode, 2) << run.output;
        EXPECT_NE(run.output.find("trapdoor: --difficulty " + c.file), std::string::npos) << run.output;
        EXPECT_NE(run.output.find(c.said), std::string::npos) << run.output;
        // A finished run prints a summary starting with "autoplay: ", so its absence shows that no
        // result was reported.
        EXPECT_EQ(run.output.find("autoplay: "), std::string::npos) << run.output;
    }
}

// The report's parent folder does not exist, so the file cannot be created.
TEST(AutoplayRun, UnwritableReportIsNamed) {
    // Said before any match is played.
    const Outcome run =
        RunProgram("--headless --fast --seed 1 --autoplay 1 --report /nonexistent-folder/r.json --profile '" +
                   (std::filesystem::path(TRAPDOOR_BINARY_DIR) / "app_test" / "autoplay-bad").string() + "'");
    // Unlike a wrong difficulty file, which exits with 2, this failure exits with 1.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.output.find("--report file cannot be written: /nonexistent-folder/r.json"), std::string::npos)
        << run.output;
    EXPECT_EQ(run.output.find("autoplay: "), std::string::npos) << run.output;
}

}  // namespace
