/*
 * Feeds argument lists to ParseOptions and checks the settings, the error line and the exit code
 * that come back. The parser and HelpText both work from the table that OptionTable returns, so a
 * new entry there reaches both. That table is shared by all tests of the program, and a test that
 * changes it has to restore it. The last test covers RunIsOver, which applies the parsed frame and
 * time limits to a running game.
 */
#include <gtest/gtest.h>

#include "app/game_loop.h"
#include "app/options.h"

namespace app {
namespace {

TEST(Options, GoodCommandLinesFillTheSettings) {
    // The list mixes both ways of giving a value, as the next word and after "=", with switches
    // that take none.
    const ParseResult r = ParseOptions({"--profile", "/tmp/p", "--content=/tmp/c", "--lang", "pt-BR", "--windowed",
                                        "720x1280", "--fast", "--seed", "42", "--frames", "10", "--seconds", "2.5",
                                        "--screenshot", "shot.png", "--trace", "t.jsonl", "--stats", "--msaa", "2"});
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.exitCode, kExitOk);
    const Options& o = r.options;
    EXPECT_EQ(o.profileDir, std::filesystem::path("/tmp/p"));
    EXPECT_EQ(o.contentDir, std::filesystem::path("/tmp/c"));
    EXPECT_EQ(o.lang, "pt-BR");
    // The size is only present when the option was given, so this has to stop the test before the
    // size is read.
    ASSERT_TRUE(o.windowed);
    EXPECT_EQ(o.windowed->width, 720);
    EXPECT_EQ(o.windowed->height, 1280);
    EXPECT_TRUE(o.fast);
    EXPECT_EQ(o.seed, 42u);
    EXPECT_EQ(o.frames, 10);
    EXPECT_DOUBLE_EQ(*o.seconds, 2.5);
    EXPECT_EQ(o.screenshot, "shot.png");
    EXPECT_EQ(o.trace, "t.jsonl");
    EXPECT_TRUE(o.stats);
    EXPECT_EQ(o.msaa, 2);
    EXPECT_FALSE(o.headless);
}

TEST(Options, NoArgumentsIsAPlainWindowedRun) {
    const ParseResult r = ParseOptions({});
    EXPECT_EQ(r.error, "");
    // The window size and the frame limit are tested for being set at all, not for their value.
    EXPECT_FALSE(r.options.headless || r.options.fast || r.options.windowed || r.options.frames);
}

// One rejected command line and the complete message expected for it. `args` must not be empty,
// because the loop labels its failures with the first argument.
struct BadCase {
    std::vector<std::string> args;
    std::string message;
};

TEST(Options, EachBadOptionIsOneLineNamingItWithExitCodeTwo) {
    // Numbers must use up the whole word, hence "12abc" and "1.5s". 99999999999 is above
    // 4294967295, the largest 32-bit seed. A required value takes the next word even if it starts
    // with "-", so "-1" is reported as a bad number and not as an unknown option. An empty value,
    // as in "--profile=", counts as missing.
    const std::vector<BadCase> cases = {
        {{"--bogus"}, "trapdoor: unknown option --bogus (see --help)"},
        {{"-x"}, "trapdoor: unknown option -x (see --help)"},
        {{"stray"}, "trapdoor: unexpected argument 'stray' (see --help)"},
        {{"--frames"}, "trapdoor: --frames needs a value (N)"},
        {{"--frames", "ten"}, "trapdoor: --frames needs a whole number above 0, got 'ten'"},
        {{"--frames", "0"}, "trapdoor: --frames needs a whole number above 0, got '0'"},
        {{"--frames", "12abc"}, "trapdoor: --frames needs a whole number above 0, got '12abc'"},
        {{"--seconds", "-1"}, "trapdoor: --seconds needs a number of seconds above 0, got '-1'"},
        {{"--seconds", "nan"}, "trapdoor: --seconds needs a number of seconds above 0, got 'nan'"},
        {{"--seconds", "1.5s"}, "trapdoor: --seconds needs a number of seconds above 0, got '1.5s'"},
        {{"--seed", "-3"}, "trapdoor: --seed needs a whole number from 0 to 4294967295, got '-3'"},
        {{"--seed", "99999999999"}, "trapdoor: --seed needs a whole number from 0 to 4294967295, got '99999999999'"},
        {{"--windowed", "540"}, "trapdoor: --windowed needs a size like 540x960, got '540'"},
        {{"--windowed", "0x960"}, "trapdoor: --windowed needs a size like 540x960, got '0x960'"},
        {{"--windowed", "540x99999"}, "trapdoor: --windowed needs a size like 540x960, got '540x99999'"},
        {{"--lang", "../../etc"}, "trapdoor: --lang needs a language code like fr or pt-BR, got '../../etc'"},
        {{"--lang", "f"}, "trapdoor: --lang needs a language code like fr or pt-BR, got 'f'"},
        {{"--profile="}, "trapdoor: --profile needs a value (DIR)"},
        {{"--peak-memory"}, "trapdoor: --peak-memory needs a value (FILE)"},
        {{"--msaa", "3"}, "trapdoor: --msaa needs 0, 2 or 4, got '3'"},
        {{"--msaa", "8"}, "trapdoor: --msaa needs 0, 2 or 4, got '8'"},
        {{"--msaa", "x4"}, "trapdoor: --msaa needs 0, 2 or 4, got 'x4'"},
        {{"--msaa"}, "trapdoor: --msaa needs a value (N)"},
        {{"--fast=yes"}, "trapdoor: --fast takes no value"},
        {{"--windowed", "540x960", "--fullscreen"}, "trapdoor: --windowed and --fullscreen cannot be used together"},
        {{"--headless", "--screenshot", "a.png"},
         "trapdoor: --screenshot needs a picture: it cannot be used with --headless"},
    };
    for (const BadCase& c : cases) {
        const ParseResult r = ParseOptions(c.args);
        EXPECT_EQ(r.error, c.message) << c.args.front();
        EXPECT_EQ(r.exitCode, kExitUsage) << c.args.front();
        EXPECT_EQ(r.error.find('\n'), std::string::npos);
    }
}

TEST(Options, OptionalValuesTakeTheNextWordOnlyWhenItIsNoOption) {
    // This is the live table and not a copy, so the entry added below is seen by both ParseOptions
    // and HelpText.
    std::vector<OptionSpec>& table = OptionTable();
    std::string seen = "unset";
    // The handler returns an error text, where empty means accepted. It keeps a reference to
    // `seen`, so the entry must not outlive this test.
    table.push_back({"--try-optional", ArgumentKind::Optional, "DIR", "test only",
                     [&seen](Options&, const std::string& v) { seen = v; return std::string(); }});
    EXPECT_EQ(ParseOptions({"--try-optional", "here"}).error, "");
    EXPECT_EQ(seen, "here");
    EXPECT_EQ(ParseOptions({"--try-optional", "--fast"}).error, "");
    // `seen` still held "here" before this call, so an empty string proves that the handler ran
    // again, without taking "--fast" as its value.
    EXPECT_EQ(seen, "");
    EXPECT_NE(HelpText().find("--try-optional [DIR]"), std::string::npos);
    // The checks above are EXPECTs, which carry on after a failure, so this line is reached. An
    // ASSERT there could leave the entry in the table for later tests, with a reference to a dead
    // variable.
    table.pop_back();
}

TEST(Options, ShortNamesAreTheSameOptions) {
    struct Case {
        std::vector<std::string> args;
        bool help, version;
    };
    // The last case shows that parsing goes on after -h: both flags end up set.
    for (const Case& c : std::vector<Case>{{{"-h"}, true, false}, {{"-V"}, false, true}, {{"-h", "-V"}, true, true}}) {
        const ParseResult r = ParseOptions(c.args);
        EXPECT_EQ(r.error, "") << c.args.front();
        EXPECT_EQ(r.options.help, c.help) << c.args.front();
        EXPECT_EQ(r.options.version, c.version) << c.args.front();
    }
    // A short name is one word: no value, no other letters.
    EXPECT_EQ(ParseOptions({"-v"}).error, "trapdoor: unknown option -v (see --help)");
    EXPECT_EQ(ParseOptions({"-hV"}).error, "trapdoor: unknown option -hV (see --help)");
    EXPECT_EQ(ParseOptions({"-h=1"}).error, "trapdoor: unknown option -h=1 (see --help)");
    const std::string help = HelpText();
    EXPECT_NE(help.find("  -h, --help "), std::string::npos) << help;
    EXPECT_NE(help.find("  -V, --version "), std::string::npos) << help;
}

TEST(Options, HelpListsEveryOption) {
    const std::string help = HelpText();
    for (const OptionSpec& option : OptionTable()) EXPECT_NE(help.find(option.name), std::string::npos) << option.name;
}

TEST(GameLoop, RunEndsAtTheFrameOrTimeLimit) {
    Options o;
    // Without a limit the run goes on, however many frames or seconds have passed.
    EXPECT_FALSE(RunIsOver(o, 1000000, 1e6));
    o.frames = 3;
    EXPECT_FALSE(RunIsOver(o, 2, 0.0));
    EXPECT_TRUE(RunIsOver(o, 3, 0.0));
    // The frame limit is cleared so that only the time limit can end the run in the checks below.
    o.frames.reset();
    o.seconds = 600.0;
    // 18,000 float steps of 1/30 s land a hair off 600: the last frame still counts.
    EXPECT_TRUE(RunIsOver(o, 18000, 599.99998));
    // Here a whole frame is missing, 600 - 599.96667 = 0.03333 s, so the tolerance that accepts
    // the 0.00002 s above must not reach this far.
    EXPECT_FALSE(RunIsOver(o, 17999, 599.96667));
}

}  // namespace
}  // namespace app
