// The translation check runs on the shipped tables and on a small broken set of
// tables, so that both a bad translation and a check that lets one through fail here.

#include <gtest/gtest.h>

#include "support/run_program.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

const fs::path kSourceDir{TRAPDOOR_SOURCE_DIR};
const fs::path kCheck = kSourceDir / "tools" / "i18n" / "check.py";
const fs::path kKeys = kSourceDir / "tools" / "i18n" / "keys.txt";
constexpr const char* kPython = "/usr/bin/python3";

// The exit code starts at -1, a value no test here accepts.
struct RunResult {
    int exitCode = -1;
    std::vector<std::string> lines;
};

// Runs a program from an argument vector (no shell) and collects its output lines.
RunResult Run(const std::vector<std::string>& args) {
    RunResult result;
    const testing_support::ProgramResult run = testing_support::RunProgram(args);
    // A negative status means the program did not run. The failure is recorded but the result is
    // still returned, so the caller's own check of the exit code fails as well.
    if (run.status < 0) ADD_FAILURE() << "cannot run " << args[0];
    result.exitCode = run.status;
    const std::string& output = run.output;
    std::istringstream stream(output);
    // getline drops the line ends, and Joined puts them back for failure messages.
    for (std::string line; std::getline(stream, line);) result.lines.push_back(line);
    return result;
}

RunResult RunCheck(const fs::path& content, const fs::path& keys) {
    return Run({kPython, kCheck.string(), "--content", content.string(), "--keys", keys.string()});
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const auto& line : lines) all += line + "\n";
    return all;
}

// Every problem line starts with the file it is about.
bool HasLine(const std::vector<std::string>& lines, const fs::path& file, const std::string& message) {
    // The colon ends the path, so a longer path that merely begins the same way does not match.
    const std::string prefix = file.string() + ":";
    for (const auto& line : lines) {
        // rfind with position 0 can match only at the start of the line. The message is searched
        // after the prefix, so words in the path cannot satisfy it. An empty message matches any
        // line about the file, which is how a sound file is shown to be unreported.
        if (line.rfind(prefix, 0) == 0 && line.find(message, prefix.size()) != std::string::npos) return true;
    }
    return false;
}

void WriteFile(const fs::path& path, const std::string& text) {
    // Creates the parent first, so a fixture such as I18n/EN.json can be written straight into an
    // empty folder.
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Skips blank lines and # headings. The set hides duplicates, which the check script reports
// instead, and an unreadable file gives an empty set, so every later lookup fails.
std::set<std::string> ReadKeys(const fs::path& path) {
    std::set<std::string> keys;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line[0] != '#') keys.insert(line);
    }
    return keys;
}

// Owns a uniquely named scratch folder for one test and deletes it at the end. An empty path means
// it could not be created, which the tests assert against before writing.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "trapdoor-i18n-XXXXXX").string();
        // mkdtemp fills in the X's inside `pattern` itself, so the path is taken from it only on
        // success.
        if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    }
    ~TempFolder() {
        std::error_code ignored;
        // The empty check avoids a removal when no folder was made, and the error_code keeps a
        // failed one from throwing.
        if (!path_.empty()) fs::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

TEST(I18nTables, ShippedTablesPassTheCheck) {
    const RunResult result = RunCheck(kSourceDir / "content", kKeys);
    EXPECT_EQ(result.exitCode, 0) << Joined(result.lines);
    // front() on an empty vector is undefined, so this must stop the test before the next line.
    ASSERT_FALSE(result.lines.empty());
    EXPECT_EQ(result.lines.front().rfind("translations OK", 0), 0U) << Joined(result.lines);
}

// One fixture file and the complaint it should cause. All the fixtures are checked in a single
// run, so a table that cannot be parsed must not keep the others from being reported.
struct BrokenTable {
    const char* file;     // under the fixture's content folder
    const char* json;
    const char* problem;  // expected in the line naming this file; empty when the file is sound
};

TEST(I18nTables, BrokenTablesAreNamedWithTheirProblem) {
    const TempFolder folder;
    ASSERT_FALSE(folder.path().empty());
    const fs::path keys = folder.path() / "keys.txt";
    // This gives four keys in two headed sections, each section in alphabetical order, so the key
    // list itself adds no problem to the output.
    WriteFile(keys, "# Questions\nHat?\nIs it {0}?\n# Buttons\nBack\nYes\n");

    const std::vector<BrokenTable> tables = {
        {"I18n/EN.json", R"({"Hat?":"Hat?","Is it {0}?":"Is it {0}?","Back":"Back","Yes":"Yes"})", ""},
        // The base table fills in what the main table lacks: only "Back" is really missing.
        {"I18n/FR.json", R"({"Is it {0}?":"C'est {0} ?","Yes":"Oui"})", "missing key 'Back'"},
        {"I18nBase/FR.json", R"({"Hat?":"Chapeau ?"})", ""},
        {"I18n/DE.json", R"({"Hat?":"Hut?","Is it {0}?":"Ist es {1}?","Back":"Zurück","Yes":"Ja"})",
         "key 'Is it {0}?': placeholders"},
        {"I18n/ES.json", R"({"Hat?":"¿Sombrero?","Is it {0}?":"¿Es {0}?","Back":"  ","Yes":"Sí"})",
         "key 'Back': empty text"},
        {"I18n/IT.json", R"(["Cappello?"])", "must be one JSON object"},
        {"I18n/PT.json", R"({"Hat?":"Chapéu?","Is it {0}?":"É {0}?","Back":7,"Yes":"Sim"})",
         "key 'Back': text must be a string"},
        {"I18n/RU.json", R"({"Hat?":"Шляпа?","Is it {0}?":"Это {0}?","Back":"Назад","Yes":"Да","Hat":"x"})",
         "unknown key 'Hat'"},
        {"I18n/NL.json", R"({"Hat?":"Hoed?","Hat?":"Pet?")", "not valid JSON"},
        {"I18n/SV.json", R"({"Hat?":"Hatt?","Is it {0}?":"Är det {0}?","Back":"Tillbaka","Yes":"Ja","Yes":"J"})",
         "duplicate key 'Yes'"},
        {"I18nBase/PL.json", R"({"Hat?":"Kapelusz?"})", "never loaded"},
    };
    for (const auto& table : tables) WriteFile(folder.path() / table.file, table.json);

    const RunResult result = RunCheck(folder.path(), keys);
    EXPECT_EQ(result.exitCode, 1) << Joined(result.lines);
    for (const auto& table : tables) {
        const fs::path file = folder.path() / table.file;
        // A null first character marks a file that must not be reported at all; the other files
        // must be named together with their own problem.
        if (*table.problem != '\0') {
            EXPECT_TRUE(HasLine(result.lines, file, table.problem))
                << file << " should report \"" << table.problem << "\", got:\n" << Joined(result.lines);
        } else {
            EXPECT_FALSE(HasLine(result.lines, file, ""))
                << file << " is sound but was reported:\n" << Joined(result.lines);
        }
    }
    // FR.json is rightly reported for 'Back', so it cannot be tested with an empty message.
    // Looking for 'Hat?' instead shows that the text from I18nBase/FR.json was counted.
    EXPECT_FALSE(HasLine(result.lines, folder.path() / "I18n/FR.json", "'Hat?'")) << Joined(result.lines);
}

TEST(I18nTables, KeyListProblemsAreNamedWithTheirLine) {
    const TempFolder folder;
    ASSERT_FALSE(folder.path().empty());
    const fs::path keys = folder.path() / "keys.txt";
    WriteFile(keys, "# Buttons\nYes\nBack\n# Questions\nHat?\nHat?\n");
    WriteFile(folder.path() / "I18n/EN.json", R"({"Hat?":"Hat?","Back":"Back","Yes":"Yes"})");

    const RunResult result = RunCheck(folder.path(), keys);
    EXPECT_EQ(result.exitCode, 1) << Joined(result.lines);
    EXPECT_TRUE(HasLine(result.lines, keys.string() + ":3", "'Back' is out of order")) << Joined(result.lines);
    EXPECT_TRUE(HasLine(result.lines, keys.string() + ":6", "duplicate key 'Hat?'")) << Joined(result.lines);
}

TEST(I18nTables, MissingContentFolderIsAnErrorNotASuccess) {
    const TempFolder folder;
    ASSERT_FALSE(folder.path().empty());
    // The folder is never created. The problem is expected under its I18n subfolder, where the
    // tables would have been.
    const RunResult result = RunCheck(folder.path() / "nowhere", kKeys);
    EXPECT_EQ(result.exitCode, 1) << Joined(result.lines);
    EXPECT_TRUE(HasLine(result.lines, folder.path() / "nowhere" / "I18n", "no language table")) << Joined(result.lines);
}

// A character's question is its attribute value's name with spaces before inner capitals,
// lower-cased, first letter capitalised and a question mark: the key list must hold every one
// exactly so, misspellings included ("Laughting?"), or the panel shows untranslated English.
std::string QuestionName(const std::string& valueName) {
    std::string spaced;
    for (size_t i = 0; i < valueName.size(); ++i) {
        // The character functions are undefined for negative values, which a plain char can hold,
        // hence the cast.
        const unsigned char c = static_cast<unsigned char>(valueName[i]);
        // Looks back at the original name, not at the lower-cased copy, so case is still visible.
        // BigNose becomes "big nose" here and "Big nose?" at the end, while a capital after
        // another capital gets no space.
        if (i > 0 && std::isupper(c) && std::islower(static_cast<unsigned char>(valueName[i - 1]))) {
            spaced += ' ';
        }
        spaced += static_cast<char>(std::tolower(c));
    }
    spaced[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(spaced[0])));
    return spaced + "?";
}

// Builds the question for each of the 32 value names and looks it up together with the fixed
// texts. The checks do not stop at a failure, so one run names every missing key.
TEST(I18nTables, KeyListHoldsEveryTextTheMatchLooksUp) {
    const std::set<std::string> keys = ReadKeys(kKeys);
    const std::vector<std::string> valueNames = {
        "Hat", "Glasses", "Beard", "Mustache", "Headdress", "IsWhite", "IsBlack", "BlondHair",
        "BlackHair", "WhiteHair", "Ginger", "EyesOpen", "EyesClosed", "Wink", "Smiling", "Sad",
        "Man", "Woman", "Hairbun", "Bald", "Twintails", "BigNose", "LongNose", "SmallNose",
        "SmallEars", "BigEars", "Laughting", "Angry", "Surprised", "BrownEyes", "GreenEyes", "BlueEyes"};
    for (const auto& name : valueNames) {
        EXPECT_TRUE(keys.count(QuestionName(name))) << QuestionName(name);
    }
    // These are compared exactly as spelled, so "32th Final" must stand in the key list in that
    // form.
    const std::vector<std::string> fixedTexts = {
        "32th Final", "16th Final", "8th Final", "Quarterfinal", "Semi final", "Final",
        "Nice", "Wow", "You rock", "Impressive", "Perfect", "Is it {0}?",
        "You win", "You lose", "Special", "OK", "Day 1", "Day 7"};
    for (const auto& text : fixedTexts) EXPECT_TRUE(keys.count(text)) << text;
}

}  // namespace
