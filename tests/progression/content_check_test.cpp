/*
 * Runs the content check on the shipped content and on damaged copies of it, both by direct call
 * and through the built program. The expected success line is rebuilt from the folder and the rule
 * lists, so adding a character needs no change here. For damaged content each test makes a private
 * copy, breaks chosen files, and looks for one output line per fault that starts with the file's
 * name and contains the problem. The exit code or return value is 0 for good content and 1 when
 * problems were found.
 */
#include <algorithm>
#include <array>
#include <functional>
#include <set>
#include <sys/wait.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/broken_files.h"
#include "core/difficulty.h"
#include "progression/content/content_check.h"
#include "progression/content/content_rules.h"
#include "progression/resources_manager.h"

namespace {

namespace fs = std::filesystem;

// Tests that need to change a file do so in a BrokenContent copy, because this path is the source
// tree itself.
const fs::path CONTENT = fs::path(TRAPDOOR_SOURCE_DIR) / "content";

// A copy of the shipped content, to break one thing of each kind in.
class BrokenContent {
public:
    BrokenContent() {
        std::random_device seed;
        root_ = fs::temp_directory_path() / ("trapdoor-content-" + std::to_string(seed()));
        fs::copy(CONTENT, root_, fs::copy_options::recursive);
    }
    ~BrokenContent() {
        // A cleanup failure is dropped here, since throwing from a destructor would end the whole
        // test run.
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }
    const fs::path& root() const { return root_; }

    nlohmann::json Read(const std::string& file) const {
        std::ifstream in(root_ / file);
        // The parser throws when the file is missing or is not JSON, so a mistyped name in a test
        // fails at once rather than editing an empty document.
        return nlohmann::json::parse(in);
    }
    // The stream is a temporary that is flushed and closed at the end of the statement, so a Read
    // or a check right after it sees the complete file.
    void Write(const std::string& file, const nlohmann::json& json) const { std::ofstream(root_ / file) << json.dump(1); }
    void Edit(const std::string& file, const std::function<void(nlohmann::json&)>& change) const {
        nlohmann::json json = Read(file);
        change(json);
        Write(file, json);
    }

private:
    fs::path root_;
};

// Runs the program through the shell and returns its standard output only, as the error stream is
// discarded. The exit code becomes -1 when the pipe cannot be opened or the program did not exit
// normally, for example when a signal killed it, so a crash cannot pass for the 0 or 1 a test
// expects.
std::string RunExe(const std::string& arguments, int& exitCode) {
    const std::string command = std::string(TRAPDOOR_EXE) + " " + arguments + " 2>/dev/null";
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        exitCode = -1;
        return output;
    }
    // One fgets call takes at most 511 characters plus the terminator. A longer line arrives in
    // several pieces, which the appending joins again.
    std::array<char, 512> buffer{};
    while (fgets(buffer.data(), static_cast<int>(buffer.size()), pipe)) output += buffer.data();
    const int status = pclose(pipe);
    exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return output;
}

// A final newline does not produce an extra empty entry, so "a\nb\n" gives two lines and the size
// of the result can be compared with a number of faults.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The files of a numbered series (`stem` + 0, 1, ... + ".json") in `folder`.
std::size_t SeriesLength(const fs::path& folder, const std::string& stem) {
    // Counting stops at the first missing number: with files 0, 1 and 3 present the length is 2.
    std::size_t n = 0;
    while (fs::exists(folder / (stem + std::to_string(n) + ".json"))) ++n;
    return n;
}

// What the check says of the shipped content: what it looked at, counted here from the folder.
std::string ShippedSummary() {
    namespace ContentRules = Pendra::ContentRules;
    // Characters, maps and idle clips are counted on disk, while challengers, sounds, pictures,
    // texts and rounds come from the constants and lists in the code. The text ends in a newline
    // because it is compared with the complete output.
    return "content OK: " + CONTENT.string() + ": " + std::to_string(SeriesLength(CONTENT / "Characters", "character")) +
           " characters, " + std::to_string(SeriesLength(CONTENT / "MapsTournament", "Map")) + " tournament maps, " +
           std::to_string(Pendra::ResourcesManager::CHALLENGER_MAX) + " challengers, " +
           std::to_string(SeriesLength(CONTENT / "AnimationsPlayer" / "Idles", "Idle")) + " idle clips, " +
           std::to_string(ContentRules::SoundEffects().size() + ContentRules::Musics().size()) + " sounds, " +
           std::to_string(ContentRules::QuestionSprites().size()) + " question pictures, " +
           std::to_string(ContentRules::ShownTexts().size()) + " shown texts in English, " +
           std::to_string(Pendra::DifficultyTable::ROUNDS) + " difficulty rounds\n";
}

TEST(ContentCheck, TheShippedContentPassesAndTheCheckSaysWhatItLookedAt) {
    std::ostringstream out;
    EXPECT_EQ(Pendra::RunContentCheck(CONTENT, out), 0);
    // The whole output is compared, so even one additional line beside the summary fails the test.
    EXPECT_EQ(out.str(), ShippedSummary());
}

TEST(ContentCheck, TheProgramsCheckOptionPassesTheShippedContent) {
    // Starting from -1 keeps the later comparison with 0 from passing unless RunExe has really
    // stored a result.
    int exitCode = -1;
    EXPECT_EQ(RunExe("--check-content " + CONTENT.string(), exitCode), ShippedSummary());
    EXPECT_EQ(exitCode, 0);
}

TEST(ContentCheck, OneNamedLinePerFaultOfEachKind) {
    // All the faults go into one copy and are checked in one run. Each is placed in a different
    // file or group of files so that it yields a line of its own and does not hide another.
    BrokenContent content;
    // Schema: a field missing.
    content.Edit("Characters/character5.json", [](nlohmann::json& j) { j.erase("nose"); });
    // An enumeration value that does not exist.
    content.Edit("Characters/character6.json", [](nlohmann::json& j) { j["hairColor"] = "Purple"; });
    // Twins: character8 takes character7's answers.
    const nlohmann::json seventh = content.Read("Characters/character7.json");
    // Only the fifteen answer fields are copied. The name and the flags such as isDefault stay
    // character8's own, so the pair differs in everything but its answers.
    content.Edit("Characters/character8.json", [&](nlohmann::json& j) {
        for (const char* field : {"skinColor", "hairColor", "eyes", "eyesColor", "mouth", "emotion", "gender", "hair",
                                  "nose", "ears", "hat", "glasses", "beard", "mustache", "headdress"}) {
            j[field] = seventh[field];
        }
    });
    // A daily name gone.
    content.Edit("Characters/character46.json", [](nlohmann::json& j) { j["characterName"] = "Babe"; });
    // Too few default cards for the largest board (24 traps).
    for (int i = 10; i < 28; ++i) {
        // Numbers 10 to 27 lose the flag, which is 18 characters, enough to bring the default
        // cards below the 24 a board needs.
        content.Edit("Characters/character" + std::to_string(i) + ".json", [](nlohmann::json& j) { j["isDefault"] = false; });
    }
    // A character after a gap.
    content.Write("Characters/character61.json", content.Read("Characters/character0.json"));
    // A map and a challenger missing a field.
    content.Edit("MapsTournament/Map2.json", [](nlohmann::json& j) { j.erase("reward"); });
    content.Edit("Challengers/Challenger3.json", [](nlohmann::json& j) { j.erase("isMan"); });
    // A sound, a question picture and an English text gone.
    fs::remove(content.root() / "Sounds/Effects/coin.wav");
    fs::remove(content.root() / "QuestionSprites/Hat/hat.png");
    // The edited file lies under I18nBase, but the report is expected to name it as I18n/EN.json.
    content.Edit("I18nBase/EN.json", [](nlohmann::json& j) { j.erase("Perfect"); });
    // A difficulty row the wrong way round.
    content.Edit("Difficulty.json", [](nlohmann::json& j) { j["TOURNAMENT_DIFFICULTY"][4] = {0.8, 0.3}; });

    int exitCode = -1;
    const std::vector<std::string> lines = Lines(RunExe("--check-content " + content.root().string(), exitCode));
    EXPECT_EQ(exitCode, 1);
    // Each pair holds the start of a line and a fragment found somewhere in it. The order of the
    // entries is free, because every one is searched for among all lines.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Characters/character5.json: ", "'nose': is missing"},
        {"Characters/character6.json: ", "'hairColor': unknown value \"Purple\""},
        {"Characters/character8.json: ", "same 32 answers as Characters/character7.json"},
        {"Characters: ", "no daily character named \"Baby\""},
        {"Characters: ", "unlocked by default, but a board of MapsTournament/Map0.json has 24 traps"},
        {"Characters/character61.json: ", "after a gap"},
        {"MapsTournament/Map2.json: ", "'reward': is missing"},
        {"Challengers/Challenger3.json: ", "'isMan': is missing"},
        {"Sounds/Effects/coin: ", "missing"},
        {"QuestionSprites/Hat/hat.png: ", "missing"},
        {"I18n/EN.json: ", "\"Perfect\""},
        {"Difficulty.json: ", "row 4 needs 0 <= min <= max <= 1, got [0.8, 0.3]"},
    };
    // There are twelve faults and twelve entries, so a fault that is reported twice or sets off a
    // second message shows up here. EXPECT lets the test go on to say which entry is wrong.
    EXPECT_EQ(lines.size(), expected.size());
    for (const auto& entry : expected) {
        // Named, not bound: lambdas cannot capture structured bindings on every compiler yet.
        const auto& file = entry.first;
        const auto& problem = entry.second;
        const int matches = static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
            // Calling rfind with position 0 only tries a match at the very start, which makes it a
            // prefix test that does not search the rest of the line.
            return line.rfind(file, 0) == 0 && line.find(problem) != std::string::npos;
        }));
        EXPECT_EQ(matches, 1) << file << problem;
    }
    if (lines.size() != expected.size()) {
        for (const std::string& line : lines) ADD_FAILURE() << line;
    }
}

TEST(ContentCheck, EverySoundAndPictureIsDecodedAndEachBadFileNamed) {
    BrokenContent content;
    // A sound cut off by a broken download, an Ogg that crashed the old
    // decoder, a picture declaring 16000 x 16000, a link the game refuses, a
    // folder where a file should be and a binary file where JSON should be.
    fs::resize_file(content.root() / "Sounds/Effects/coin.wav", 100);
    // The copy already has a menu.ogg, and without the overwrite option copy_file would fail on an
    // existing target.
    fs::copy_file(fs::path(TRAPDOOR_SOURCE_DIR) / "tests/fixtures/broken-music.ogg",
                  content.root() / "Sounds/Musics/menu.ogg", fs::copy_options::overwrite_existing);
    std::ofstream(content.root() / "UI/coin.png", std::ios::binary) << testing_support::PngDeclaring(16000, 16000);
    // A relative link target is resolved from the link's own folder, so this points at
    // Textures/wall.png.
    fs::create_symlink("wall.png", content.root() / "Textures/alias.png");
    // The file must go first, since a folder cannot be created under a name that a regular file
    // still holds.
    fs::remove(content.root() / "Challengers/Challenger0.json");
    fs::create_directory(content.root() / "Challengers/Challenger0.json");
    std::string binary("\x89PNG\r\n\x1a\n", 8);
    // The step 37 is odd, so any 256 consecutive values of i give each byte value once. The 600
    // bytes therefore include control characters, zero and bytes above 127.
    for (int i = 0; i < 600; ++i) binary.push_back(static_cast<char>(i * 37 % 256));
    std::ofstream(content.root() / "Characters/character3.json", std::ios::binary) << binary;

    std::ostringstream out;
    EXPECT_EQ(Pendra::RunContentCheck(content.root(), out), 1);
    const std::vector<std::string> lines = Lines(out.str());
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Sounds/Effects/coin.wav: ", "does not decode: "},
        {"Sounds/Musics/menu.ogg: ", "does not decode: "},
        {"UI/coin.png: ", "16000 x 16000 pixels is larger than the game takes"},
        {"Textures/alias.png: ", "symbolic link"},
        {"Challengers/Challenger0.json: ", "is a folder, not a file"},
        {"Characters/character3.json: ", "not valid JSON"},
    };
    // Unlike the test above, this one does not compare the number of lines, so further messages
    // are allowed as long as each expected one appears exactly once.
    for (const auto& entry : expected) {
        // Named, not bound: lambdas cannot capture structured bindings on every compiler yet.
        const auto& file = entry.first;
        const auto& problem = entry.second;
        const int matches = static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.rfind(file, 0) == 0 && line.find(problem) != std::string::npos;
        }));
        EXPECT_EQ(matches, 1) << file << problem << "\n" << out.str();
    }
    for (const std::string& line : lines) {
        // Only printable ASCII from space to tilde may appear, so the raw bytes of the binary
        // character file must not reach the output through an error message.
        EXPECT_TRUE(std::all_of(line.begin(), line.end(), [](char c) { return c >= 0x20 && c < 0x7f; })) << line;
    }
}

TEST(ContentCheck, AFolderThatIsNotThereIsOneProblem) {
    std::ostringstream out;
    EXPECT_EQ(Pendra::RunContentCheck(CONTENT / "no such folder", out), 1);
    EXPECT_NE(out.str().find("not a content folder"), std::string::npos);
}

TEST(ContentCheck, TheTranslationKeyListCoversEveryShownText) {
    std::ifstream in(fs::path(TRAPDOOR_SOURCE_DIR) / "tools/i18n/keys.txt");
    std::set<std::string> keys;
    for (std::string line; std::getline(in, line);) {
        // Blank lines and lines starting with # are not keys. If the file cannot be opened the set
        // stays empty and each shown text is reported as absent.
        if (!line.empty() && line[0] != '#') keys.insert(line);
    }
    // The comparison runs one way: a key in the file that is no longer shown does not fail the
    // test.
    for (const std::string& text : Pendra::ContentRules::ShownTexts()) EXPECT_TRUE(keys.contains(text)) << text;
    EXPECT_EQ(Pendra::ContentRules::QuestionNames().size(), 32u);
    EXPECT_EQ(Pendra::ContentRules::QuestionSprites().size(), 32u);
}

}  // namespace
