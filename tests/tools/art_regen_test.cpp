// The checked-in cast and pictures are the generators' output: regenerating them must
// give the same bytes, and the cast check must refuse the casts that would break a board.

#include <gtest/gtest.h>

#include "support/run_program.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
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
const fs::path kContent = kSource / "content";
const fs::path kArtTools = kSource / "tools" / "art";
const fs::path kCastTool = kSource / "tools" / "characters" / "make_characters.py";
const std::string kPython = "/usr/bin/python3";

// The folders the art generators own; their hand-written README files are not output.
const std::vector<std::string> kGeneratedFolders = {
    "Characters", "QuestionSprites", "DailyPopup", "UI", "Textures", "Flags", "Icons", "HouseAds"};

// PNG bytes depend on the cairo build; another one may compress differently, so it
// skips the byte comparison instead of failing it.
const std::map<std::string, std::string> kExpectedVersions = {
    {"cairo", "1.16.0"},
    {"pycairo", "1.20.1"},
};

using testing_support::ProgramResult;
using testing_support::RunProgram;

// -B stops Python from writing bytecode caches, which would otherwise land beside the scripts in
// the source tree.
ProgramResult RunPython(const fs::path& script, const std::vector<std::string>& args) {
    std::vector<std::string> argv = {kPython, "-B", script.string()};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunProgram(argv);
}

// Owns one uniquely named scratch folder and removes it with its contents. The path stays empty
// when the folder could not be made, so a test must check it before use. Copying is deleted
// because two owners would remove the same folder.
class TempDir {
public:
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "trapdoor-art-XXXXXX").string();
        // mkdtemp overwrites the six X's in place, so it needs the writable buffer, and `pattern`
        // holds the real name only after it succeeds.
        if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    }
    ~TempDir() {
        std::error_code ignored;
        // The error_code overload reports a failed removal through its argument, so cleanup does
        // not throw a filesystem error out of the destructor.
        if (!path_.empty()) fs::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// A file that cannot be opened reads as an empty string. Binary mode keeps the bytes exactly as
// stored, which the comparison of pictures needs.
std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stream closes on return, so the text is on disk before a Python process is started to read
// it.
void WriteText(const fs::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary);
    out << text;
}

// Generated files under the art folders of `root`, as paths relative to `root`.
std::set<std::string> GeneratedFiles(const fs::path& root) {
    std::set<std::string> files;
    for (const auto& folder : kGeneratedFolders) {
        // A folder that is absent adds no names instead of making the iterator throw; the
        // comparison of the two sets then reports its files as missing on that side.
        if (!fs::is_directory(root / folder)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            if (!entry.is_regular_file() || entry.path().filename() == "README.md") continue;
            // Names relative to `root` make the sets from two roots comparable: UI/a.png under
            // content/ and under the scratch folder give the same entry.
            files.insert(fs::relative(entry.path(), root).generic_string());
        }
    }
    return files;
}

// Why the byte comparison cannot be trusted here, or empty when it can.
std::string ToolchainMismatch(const ProgramResult& run) {
    std::map<std::string, std::string> found;
    std::istringstream lines(run.output);
    for (std::string line; std::getline(lines, line);) {
        const auto colon = line.find(": ");
        // Splits at the first colon and space, so "cairo: 1.16.0" stores 1.16.0 under cairo. Lines
        // without that separator are ignored, and a repeated name keeps its last value.
        if (colon != std::string::npos) found[line.substr(0, colon)] = line.substr(colon + 2);
    }
    std::string mismatch;
    for (const auto& [tool, version] : kExpectedVersions) {
        // Indexing adds an empty version for a tool that was not printed, so an absent tool counts
        // as a mismatch and shows as ''.
        if (found[tool] != version)
            mismatch += tool + " is '" + found[tool] + "', the art was made with '" + version + "'; ";
    }
    return mismatch;
}

TEST(ArtRegen, GeneratorsRewriteTheCheckedInArtByteForByte) {
    ASSERT_TRUE(fs::exists(kPython)) << kPython << " is needed to run the art generators";
    const ProgramResult versions = RunPython(kArtTools / "make_all.py", {"--versions"});
    ASSERT_EQ(versions.status, 0) << "make_all.py --versions (is python3-cairo installed?): "
                                  << versions.output;
    const std::string mismatch = ToolchainMismatch(versions);
    // The skip leaves the test before anything is drawn, so on such a machine the checks for
    // missing and surplus files do not run either.
    if (!mismatch.empty()) GTEST_SKIP() << "drawing library differs: " << mismatch;

    const TempDir out;
    ASSERT_FALSE(out.path().empty());
    const ProgramResult made = RunPython(kArtTools / "make_all.py", {out.path().string()});
    ASSERT_EQ(made.status, 0) << made.output;

    const std::set<std::string> checked_in = GeneratedFiles(kContent);
    const std::set<std::string> regenerated = GeneratedFiles(out.path());
    // Without this, two empty sets would agree and the test would pass having compared nothing.
    ASSERT_FALSE(regenerated.empty()) << "the generators wrote nothing";

    // Problems are collected rather than stopping at the first, so one run lists each stale file.
    // The first loop finds missing and changed files, the second finds files left behind by a
    // generator that no longer writes them.
    std::vector<std::string> problems;
    for (const auto& name : regenerated) {
        if (!checked_in.contains(name))
            problems.push_back(name + ": generated, but missing from content/");
        else if (ReadBytes(kContent / name) != ReadBytes(out.path() / name))
            problems.push_back(name + ": differs from the generators' output");
    }
    for (const auto& name : checked_in) {
        if (!regenerated.contains(name)) problems.push_back(name + ": in content/, but no generator writes it");
    }
    std::string report;
    for (const auto& p : problems) report += "  " + p + "\n";
    EXPECT_TRUE(problems.empty()) << problems.size()
                                  << " file(s) out of date; run tools/art/make_all.sh:\n" << report;
}

TEST(ArtRegen, EveryNumberedCharacterHasItsPortraitAndTheSevenDailiesTheirPictures) {
    int count = 0;
    // Counts up from 0 and stops at the first gap: without character30.json the count ends at 30,
    // and the check for 60 below fails even if later files exist.
    while (fs::exists(kContent / "Characters" / ("character" + std::to_string(count) + ".json"))) {
        EXPECT_TRUE(fs::exists(kContent / "Characters" / "Portraits" / ("character" + std::to_string(count) + ".png")))
            << "character" << count << " has no portrait";
        ++count;
    }
    EXPECT_EQ(count, 60);
    for (int day = 0; day < 7; ++day)
        EXPECT_TRUE(fs::exists(kContent / "DailyPopup" / ("chara" + std::to_string(day) + ".png"))) << "day " << day;
    // Days are numbered 0 to 6, so chara7 would be an eighth picture.
    EXPECT_FALSE(fs::exists(kContent / "DailyPopup" / "chara7.png")) << "the popup has seven days only";
}

TEST(ArtRegen, CheckedInCastPassesTheCastCheck) {
    const ProgramResult run = RunPython(kCastTool, {"--check", (kContent / "Characters").string()});
    EXPECT_EQ(run.status, 0) << run.output;
}

// A small cast folder made from the real first character with a few fields changed.
struct CastFixture {
    std::string name;
    std::vector<std::pair<std::string, std::string>> second;  // text replacements in a copy
    std::string expected;                                      // part of the error message
};

// Changes the first occurrence only, and returns the text untouched when `from` is not in it. Thus
// the "broken JSON" case doubles just the opening brace.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
    const auto at = text.find(from);
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// Each case pairs the untouched first character with one altered copy, so the refusal must come
// from the alteration. The check has to fail and also print the expected cause; a failure for some
// other reason does not satisfy it.
TEST(ArtRegen, CastCheckRefusesBrokenCastsNamingTheCause) {
    const std::string anna = ReadBytes(kContent / "Characters" / "character0.json");
    // Replace does nothing when its text is absent, so a renamed first character would leave the
    // fixtures unaltered; this stops the test first.
    ASSERT_NE(anna.find("\"Anna\""), std::string::npos);
    const std::vector<CastFixture> cases = {
        {"twins", {{"\"Anna\"", "\"Annie\""}}, "Anna & Annie give the same 32 answers"},
        {"same name", {{"\"Twintails\"", "\"Hairbun\""}}, "Anna: the name is used twice"},
        {"unknown value", {{"\"Anna\"", "\"Bob\""}, {"\"Woman\"", "\"Girl\""}}, "Bob: gender 'Girl'"},
        {"laugh with a sad mouth", {{"\"Anna\"", "\"Bob\""}, {"\"Smiling\"", "\"Sad\""}},
         "Bob: a laugh needs a smiling mouth"},
        {"colour on closed eyes", {{"\"Anna\"", "\"Bob\""}, {"\"EyesOpen\"", "\"EyesClosed\""}},
         "Bob: eye colour cannot show on closed eyes"},
        {"mistyped field", {{"\"Anna\"", "\"Bob\""}, {"\"glasses\": true", "\"glasses\": \"yes\""}},
         "character1.json: missing or mistyped: glasses"},
        {"broken JSON", {{"{", "{{"}}, "character1.json: cannot be read"},
    };
    for (const auto& c : cases) {
        // A new folder for each case keeps one case's files out of the next.
        const TempDir dir;
        ASSERT_FALSE(dir.path().empty());
        std::string second = anna;
        // Replacements run in order, each on the result of the one before. Renaming the copy to
        // Bob avoids the duplicate-name error and lets the expected message point at the copy.
        for (const auto& [from, to] : c.second) second = Replace(second, from, to);
        WriteText(dir.path() / "character0.json", anna);
        WriteText(dir.path() / "character1.json", second);
        const ProgramResult run = RunPython(kCastTool, {"--check", dir.path().string()});
        EXPECT_NE(run.status, 0) << c.name;
        EXPECT_NE(run.output.find(c.expected), std::string::npos) << c.name << ": " << run.output;
    }
}

}  // namespace
