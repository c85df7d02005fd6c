// The checked-in sounds are the generators' output: regenerating them must give the
// same bytes, and the level check must pass on them and catch the faults it exists for.

#include <gtest/gtest.h>

#include "support/run_program.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

const fs::path kSource = TRAPDOOR_SOURCE_DIR;
const fs::path kSounds = kSource / "content" / "Sounds";
const fs::path kTools = kSource / "tools" / "audio";
const std::string kPython = "/usr/bin/python3";

// The versions the checked-in sounds were made with. Another speech engine, sox or
// Vorbis encoder can round differently, so a different one skips the byte comparison
// instead of failing it.
const std::map<std::string, std::string> kExpectedVersions = {
    {"numpy", "1.24.2"},
    {"espeak-ng", "1.51"},
    {"sox", "v14.4.2"},
    {"oggenc", "vorbis-tools 1.4.2"},
};

using testing_support::ProgramResult;
using testing_support::RunProgram;

ProgramResult RunTool(const std::string& script, const std::vector<std::string>& args) {
    std::vector<std::string> argv = {kPython, "-B", (kTools / script).string()};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunProgram(argv);
}

// Why the byte comparison cannot be trusted here, or empty when it can.
std::string ToolchainMismatch() {
    if (!fs::exists(kPython)) return kPython + " is not installed";
    const ProgramResult run = RunTool("make_all.py", {"--versions"});
    if (run.status != 0) return "make_all.py --versions failed: " + run.output;
    std::map<std::string, std::string> found;
    std::istringstream lines(run.output);
    for (std::string line; std::getline(lines, line);) {
        const auto colon = line.find(": ");
        if (colon != std::string::npos) found[line.substr(0, colon)] = line.substr(colon + 2);
    }
    std::string mismatch;
    for (const auto& [tool, version] : kExpectedVersions) {
        if (found[tool] != version)
            mismatch += tool + " is '" + found[tool] + "', the sounds were made with '" + version + "'; ";
    }
    return mismatch;
}

class TempDir {
public:
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "trapdoor-sounds-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    }
    ~TempDir() {
        std::error_code ignored;
        if (!path_.empty()) fs::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::set<std::string> FilesUnder(const fs::path& root) {
    std::set<std::string> files;
    if (!fs::is_directory(root)) return files;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file()) files.insert(fs::relative(entry.path(), root).generic_string());
    return files;
}

TEST(SoundRegen, GeneratorsRewriteTheCheckedInSoundsByteForByte) {
    const std::string mismatch = ToolchainMismatch();
    if (!mismatch.empty()) GTEST_SKIP() << "sound toolchain differs: " << mismatch;

    const TempDir out;
    ASSERT_FALSE(out.path().empty());
    const ProgramResult made = RunTool("make_all.py", {out.path().string()});
    ASSERT_EQ(made.status, 0) << made.output;

    const std::set<std::string> checked_in = FilesUnder(kSounds);
    const std::set<std::string> regenerated = FilesUnder(out.path());
    ASSERT_FALSE(checked_in.empty()) << kSounds << " holds no sounds";

    std::vector<std::string> problems;
    for (const auto& name : checked_in) {
        if (!regenerated.contains(name))
            problems.push_back(name + ": checked in, but no generator writes it");
        else if (ReadBytes(kSounds / name) != ReadBytes(out.path() / name))
            problems.push_back(name + ": differs from its regenerated version (run tools/audio/make_all.sh)");
    }
    for (const auto& name : regenerated)
        if (!checked_in.contains(name)) problems.push_back(name + ": generated, but missing from content/Sounds");

    std::string report;
    for (const auto& problem : problems) report += "\n  " + problem;
    EXPECT_TRUE(problems.empty()) << report;
}

TEST(SoundLevels, CheckedInSoundsPassTheLevelCheck) {
    if (!fs::exists(kPython)) GTEST_SKIP() << kPython << " is not installed";
    const ProgramResult run = RunTool("levels.py", {kSounds.string()});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("0 problem(s)"), std::string::npos) << run.output;
}

// A copy of the real sound folder with one effect swapped for a faulty clip.
struct FaultCase {
    std::string what;
    std::string file;            // the effect replaced or removed
    std::vector<double> samples; // empty: the file is removed
    std::string expected;        // words the level check must print
};

void PrintTo(const FaultCase& fault, std::ostream* os) { *os << fault.what; }

void WriteWav16Mono(const fs::path& file, const std::vector<double>& samples) {
    std::ofstream out(file, std::ios::binary);
    const auto put = [&out](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
    };
    const std::uint32_t data_bytes = static_cast<std::uint32_t>(samples.size() * 2);
    out.write("RIFF", 4);
    put(36 + data_bytes, 4);
    out.write("WAVEfmt ", 8);
    put(16, 4);
    put(1, 2);          // PCM
    put(1, 2);          // mono
    put(44100, 4);
    put(44100 * 2, 4);  // bytes per second
    put(2, 2);          // block align
    put(16, 2);         // bits per sample
    out.write("data", 4);
    put(data_bytes, 4);
    for (const double s : samples) {
        const auto pcm = static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0, 1.0) * 32767.0));
        put(static_cast<std::uint16_t>(pcm), 2);
    }
}

// A soft 440 Hz tone of 0.3 s with clean fades, or cut off mid-wave at its end.
std::vector<double> Tone(double amplitude, bool cut_off_at_the_end) {
    std::vector<double> samples(13230);
    const double pi = std::acos(-1.0);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double t = static_cast<double>(i) / 44100.0;
        const double edge = std::min(1.0, std::min(t, 0.3 - t) / 0.01);
        const double fade = cut_off_at_the_end && t > 0.15 ? 1.0 : std::max(0.0, edge);
        samples[i] = amplitude * fade * std::sin(2 * pi * 440.0 * t + (cut_off_at_the_end ? 1.0 : 0.0));
    }
    return samples;
}

class SoundLevelFaults : public testing::TestWithParam<FaultCase> {};

TEST_P(SoundLevelFaults, AreFlaggedWithTheFileName) {
    if (!fs::exists(kPython)) GTEST_SKIP() << kPython << " is not installed";
    const FaultCase& fault = GetParam();
    const TempDir dir;
    ASSERT_FALSE(dir.path().empty());
    fs::copy(kSounds, dir.path(), fs::copy_options::recursive);
    const fs::path target = dir.path() / "Effects" / fault.file;
    if (fault.samples.empty())
        fs::remove(target);
    else
        WriteWav16Mono(target, fault.samples);

    const ProgramResult run = RunTool("levels.py", {dir.path().string()});
    EXPECT_EQ(run.status, 1) << run.output;
    const std::string line = "PROBLEM " + target.string() + ": " + fault.expected;
    EXPECT_NE(run.output.find(line), std::string::npos) << "expected '" << line << "' in\n" << run.output;
}

INSTANTIATE_TEST_SUITE_P(
    Levels, SoundLevelFaults,
    testing::Values(
        // Peak at 0 dBFS would clip once the mixer adds anything on top.
        FaultCase{"clipping", "coin.wav", Tone(1.0, false), "clipping risk"},
        // A clip cut off mid-wave pops every time the button is pressed.
        FaultCase{"click", "button.wav", Tone(0.2, true), "click at the end"},
        // A voice the challenger plays that is not there at all.
        FaultCase{"missing", "DisagreeWoman5.wav", {}, "missing"}),
    [](const testing::TestParamInfo<FaultCase>& info) { return info.param.what; });

}  // namespace
