#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace {

struct Outcome {
    int exitCode = -1;
    std::string output;  // stdout and stderr
};

// Runs the built program with `arguments` (already quoted where needed); with
// `standardOutput` its output goes there and only its errors are kept.
Outcome RunTrapdoor(const std::string& arguments, const std::string& environment = "",
                    const std::string& standardOutput = "") {
    const std::string command = environment + " '" + TRAPDOOR_EXE + "' " + arguments + " 2>&1" +
                                (standardOutput.empty() ? "" : " >" + standardOutput);
    Outcome outcome;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return outcome;
    std::array<char, 4096> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe) != nullptr) outcome.output += buffer.data();
    const int status = pclose(pipe);
    outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return outcome;
}

std::filesystem::path Scratch(const std::string& name) {
    const auto folder = std::filesystem::path(TRAPDOOR_BINARY_DIR) / "app_test" / name;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

TEST(Trapdoor, VersionAndHelpExitCleanly) {
    const Outcome version = RunTrapdoor("--version");
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.output.rfind("trapdoor ", 0), 0u) << version.output;
    const Outcome help = RunTrapdoor("--help");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.output.find("--headless"), std::string::npos);
}

TEST(Trapdoor, HelpOrVersionThatCannotBeWrittenIsAFailureThatSaysSo) {
    for (const char* option : {"--help", "-h", "--version", "-V"}) {
        const Outcome run = RunTrapdoor(option, "", "/dev/full");
        EXPECT_EQ(run.exitCode, 1) << option << ": " << run.output;
        EXPECT_NE(run.output.find("cannot be written to the standard output"), std::string::npos) << run.output;
    }
}

TEST(Trapdoor, BadOptionIsOneLineAndExitCodeTwo) {
    const Outcome bad = RunTrapdoor("--frames nope");
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_EQ(bad.output, "trapdoor: --frames needs a whole number above 0, got 'nope'\n");
}

TEST(Trapdoor, AnUnknownLanguageIsAUsageErrorListingTheLanguages) {
    const Outcome run = RunTrapdoor("--headless --frames 1 --lang xx");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.output, "trapdoor: --lang 'xx' is not a language of the game; the languages are: DE EN ES FR IT PT RU\n");
}

// The first in-match message is the round's name, in the language of the run.
std::string FirstMessage(const std::filesystem::path& trace) {
    std::ifstream in(trace);
    for (std::string line; std::getline(in, line);) {
        if (line.find("\"ev\":\"message\"") != std::string::npos) return line.substr(line.find("\"text\""));
    }
    return "";
}

TEST(Trapdoor, LangWinsOverTheLanguageTheProfileRemembers) {
    const auto folder = Scratch("lang");
    const auto profile = folder / "profile";
    // The bot starts a match at once; a second of it shows the round's name.
    const auto play = [&](const std::string& lang, const std::string& trace) {
        RunTrapdoor("--headless --fast --autoplay 1 --seconds 1 " + lang + " --profile '" + profile.string() +
                    "' --trace '" + (folder / trace).string() + "'");
        return FirstMessage(folder / trace);
    };
    EXPECT_EQ(play("--lang fr", "fr.jsonl"), "\"text\":\"32es de finale\"}");
    EXPECT_EQ(play("--lang DE", "de.jsonl"), "\"text\":\"Runde der letzten 64\"}");
    // And the choice is remembered for the next run without --lang.
    EXPECT_EQ(play("", "again.jsonl"), "\"text\":\"Runde der letzten 64\"}");
}

TEST(Trapdoor, MissingContentFolderIsNamed) {
    const Outcome bad = RunTrapdoor("--headless --content /nonexistent/trapdoor-content");
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_NE(bad.output.find("/nonexistent/trapdoor-content"), std::string::npos);
}

// Two minutes is long enough to idle through the home screen and its daily
// popup and to show that frames of whole fixed steps add up to whole game
// seconds; a headless run skips the time nothing waits for, so it takes far
// fewer than the 3,600 frames of single steps. Longer runs belong to the
// benchmarks, since every frame here pays for the sanitizers.
TEST(Trapdoor, HeadlessFastTwoMinutesAreWholeStepsWithTheQuietTimeSkipped) {
    const auto profile = Scratch("headless");
    const Outcome run = RunTrapdoor("--headless --fast --seconds 120 --stats --profile '" + profile.string() + "'");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("game seconds: 120.000"), std::string::npos) << run.output;
    const std::size_t at = run.output.find("frames: ");
    ASSERT_NE(at, std::string::npos) << run.output;
    const long long frames = std::stoll(run.output.substr(at + 8));
    // At least one frame per second of game time, never one per step of it.
    EXPECT_GE(frames, 120) << run.output;
    EXPECT_LT(frames, 3600) << run.output;
}

TEST(Trapdoor, FrameLimitStopsTheRun) {
    const auto profile = Scratch("frames");
    const Outcome run = RunTrapdoor("--headless --fast --frames 7 --stats --profile '" + profile.string() + "'");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("frames: 7\n"), std::string::npos) << run.output;
}

TEST(Trapdoor, PeakMemoryIsWrittenAtExitAndAFileThatCannotBeIsNamed) {
    const auto folder = Scratch("peak-memory");
    const auto file = folder / "peak.txt";
    const Outcome run = RunTrapdoor("--headless --fast --frames 5 --peak-memory '" + file.string() + "' --profile '" +
                                    (folder / "profile").string() + "'");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::ifstream in(file);
    std::map<std::string, long long> figures;
    std::string word;
    long long value = 0;
    while (in >> word >> value) figures[word] = value;
    ASSERT_EQ(figures.size(), 3u);
    const long long kilobytes = figures["peak_rss_kb"];
    EXPECT_GT(kilobytes, 8 * 1024);  // a booted game with its home screen, far above an empty process
    EXPECT_LT(kilobytes, 1024 * 1024);
    EXPECT_GT(figures["peak_anonymous_kb"], 0);
    EXPECT_LT(figures["peak_anonymous_kb"], kilobytes);
    EXPECT_GE(figures["readings"], 3);  // before and after the first map copy, the end of play

    const auto unwritable = folder / "no-such-folder" / "peak.txt";
    const Outcome refused = RunTrapdoor("--headless --fast --frames 5 --peak-memory '" + unwritable.string() +
                                        "' --profile '" + (folder / "profile").string() + "'");
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.output, "trapdoor: --peak-memory file cannot be written: " + unwritable.string() + "\n");

    // A figure that cannot be written at the end fails the run: it is no success without it.
    const Outcome full = RunTrapdoor("--headless --fast --frames 5 --peak-memory /dev/full --profile '" +
                                     (folder / "profile").string() + "'");
    EXPECT_EQ(full.exitCode, 1);
    EXPECT_NE(full.output.find("trapdoor: --peak-memory file cannot be written: /dev/full\n"), std::string::npos)
        << full.output;
}

TEST(Trapdoor, WindowedRunWritesAScreenshot) {
    const auto folder = Scratch("screenshot");
    const auto shot = folder / "shot.png";
    const Outcome run = RunTrapdoor("--seconds 1 --screenshot '" + shot.string() + "' --profile '" +
                                        (folder / "profile").string() + "'",
                                    "SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null");
    if (run.exitCode == 3 || run.exitCode == 4) GTEST_SKIP() << "no OpenGL 3.3 display here: " << run.output;
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::ifstream in(shot, std::ios::binary);
    std::array<char, 8> signature{};
    in.read(signature.data(), signature.size());
    EXPECT_EQ(std::string(signature.data(), 8), std::string("\x89PNG\r\n\x1a\n", 8));
    EXPECT_GT(std::filesystem::file_size(shot), 1000u);
}

TEST(Trapdoor, NoDisplayIsAClearMessageAndItsOwnExitCode) {
    const auto folder = Scratch("nodisplay");
    const Outcome run = RunTrapdoor("--frames 1 --profile '" + folder.string() + "'",
                                    "SDL_VIDEODRIVER=trapdoor-no-such-driver DISPLAY= WAYLAND_DISPLAY=");
    EXPECT_EQ(run.exitCode, 3) << run.output;
    EXPECT_NE(run.output.find("no display"), std::string::npos) << run.output;
    // The same machine still runs headless.
    EXPECT_EQ(RunTrapdoor("--headless --fast --frames 3 --profile '" + folder.string() + "'",
                          "SDL_VIDEODRIVER=trapdoor-no-such-driver").exitCode, 0);
}

// Without any display the video library would pick an offscreen driver and
// the game would play to nobody.
TEST(Trapdoor, NoDisplayAtAllIsSaidAndExitsThreeInsteadOfPlayingUnseen) {
    const auto folder = Scratch("nodisplayatall");
    const std::string bare = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER";
    const Outcome run = RunTrapdoor("--frames 1 --profile '" + folder.string() + "'", bare);
    EXPECT_EQ(run.exitCode, 3) << run.output;
    EXPECT_NE(run.output.find("trapdoor: no display to open the window on"), std::string::npos) << run.output;
    EXPECT_EQ(RunTrapdoor("--headless --fast --frames 3 --profile '" + folder.string() + "'", bare).exitCode, 0);
}

}  // namespace
