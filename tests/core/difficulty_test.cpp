// The challengers' difficulty table: the content's file, a designer's file,
// and what a wrong one is told.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "core/difficulty.h"
#include "engine/data/resources.h"
#include "engine/data/data_test_support.h"

namespace {

using Pendra::DifficultyTable;

// Binary mode returns the bytes as they are on disk. A file that cannot be opened gives an empty
// string, which the parser refuses as "not valid JSON", so a missing content file shows up in the
// assertion below with that reason.
std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(DifficultyTable, TheContentFileHoldsTheShippedTable) {
    DifficultyTable read;
    // A default table already holds the shipped rows. Blanking them first means the equality below
    // can only pass if FromText filled every row from the file.
    read.rows = {};
    std::string reason;
    ASSERT_TRUE(DifficultyTable::FromText(ReadFile(std::filesystem::path(TRAPDOOR_SOURCE_DIR) / "content" /
                                                   "Difficulty.json"),
                                          read, reason))
        << reason;
    // Exactly, float for float: the challenger draws its targets from these.
    EXPECT_EQ(read, DifficultyTable{});
    EXPECT_EQ(read.Row(0), (DifficultyTable::Range{0.25f, 0.6f}));
    EXPECT_EQ(read.Row(5), (DifficultyTable::Range{0.55f, 0.9f}));
    // A round outside the table plays its nearest row.
    EXPECT_EQ(read.Row(-1), read.Row(0));
    // Six rows are indexed 0 to 5, so round 9 is clamped to row 5, just as -1 is clamped to row 0.
    EXPECT_EQ(read.Row(9), read.Row(5));
}

TEST(DifficultyTable, AWrongTableIsRefusedSayingWhere) {
    // Rows are counted from zero in the messages: the single number in the third row is reported
    // as row 2. The range cases cover each bound in turn: 0.5 over 0.2 breaks the order, 1.5 is
    // above 1 and -0.1 is below 0.
    const struct {
        const char* text;
        const char* reason;
    } cases[] = {
        {"", "not valid JSON"},
        {"[0.2, 0.3]", "not a JSON object"},
        {R"({"rounds": []})", "\"TOURNAMENT_DIFFICULTY\" is missing"},
        {R"({"TOURNAMENT_DIFFICULTY": [[0.1, 0.2]]})", "needs 6 rows"},
        {R"({"TOURNAMENT_DIFFICULTY": "hard"})", "needs 6 rows"},
        {R"({"TOURNAMENT_DIFFICULTY": [[0.1,0.2],[0.1,0.2],[0.1],[0.1,0.2],[0.1,0.2],[0.1,0.2]]})", "row 2 needs two numbers"},
        {R"({"TOURNAMENT_DIFFICULTY": [[0.1,0.2],[0.1,"x"],[0.1,0.2],[0.1,0.2],[0.1,0.2],[0.1,0.2]]})", "row 1 needs two numbers"},
        {R"({"TOURNAMENT_DIFFICULTY": [[0.5,0.2],[0.1,0.2],[0.1,0.2],[0.1,0.2],[0.1,0.2],[0.1,0.2]]})", "row 0 needs 0 <= min <= max <= 1, got [0.5, 0.2]"},
        {R"({"TOURNAMENT_DIFFICULTY": [[0.1,0.2],[0.1,0.2],[0.1,0.2],[0.1,0.2],[0.1,0.2],[0.1,1.5]]})", "row 5 needs 0 <= min"},
        {R"({"TOURNAMENT_DIFFICULTY": [[-0.1,0.2],[0.1,0.2],[0.1,0.2],[0.1,0.2],[0.1,0.2],[0.1,0.2]]})", "row 0 needs 0 <= min"},
    };
    for (const auto& c : cases) {
        DifficultyTable table;
        std::string reason;
        EXPECT_FALSE(DifficultyTable::FromText(c.text, table, reason)) << c.text;
        // Matching on part of the message lets a case give only the telling words, so "row 5 needs
        // 0 <= min" also accepts the full text with the values at its end.
        EXPECT_NE(reason.find(c.reason), std::string::npos) << c.text << " gave: " << reason;
        // A refused file leaves the table as it was.
        EXPECT_EQ(table, DifficultyTable{}) << c.text;
    }
}

TEST(DifficultyTable, ADesignersTableIsReadAsWritten) {
    DifficultyTable table;
    std::string reason;
    ASSERT_TRUE(DifficultyTable::FromText(
        R"({"TOURNAMENT_DIFFICULTY": [[0.44,0.64],[0.42,0.62],[0.4,0.6],[0.39,0.59],[0.38,0.58],[0,1]]})", table, reason))
        << reason;
    // Exact comparison works because 0.44 read from the text must end as the same float as the
    // literal 0.44f.
    EXPECT_EQ(table.Row(0), (DifficultyTable::Range{0.44f, 0.64f}));
    // The last row is written as the integers 0 and 1: whole numbers count as numbers, and both
    // ends of the range are allowed.
    EXPECT_EQ(table.Row(5), (DifficultyTable::Range{0.0f, 1.0f}));
}

// The game never stops for a missing or wrong file: the log names it and the
// challengers play the shipped table.
TEST(DifficultyTable, TheContentsTableOrTheShippedOneWithTheFileNamed) {
    const engine::testing::TempFolder folder;
    const struct {
        const char* text;  // nullptr: no file
        const char* logged;
    } cases[] = {
        {nullptr, "Difficulty.json: missing"},
        {"{\"TOURNAMENT_DIFFICULTY\": 3}", "Difficulty.json: \"TOURNAMENT_DIFFICULTY\" needs 6 rows"},
    };
    for (const auto& c : cases) {
        // Each case starts without the file. Removing a file that is not there is no error, so the
        // first pass is fine too.
        std::filesystem::remove(folder.path() / "Difficulty.json");
        if (c.text) folder.Write("Difficulty.json", c.text);
        // A new Resources for each case keeps anything read for the previous case out of this one.
        engine::Resources fresh(folder.path());
        engine::testing::LogCapture log;
        EXPECT_EQ(DifficultyTable::Load(fresh), DifficultyTable{});
        // Exactly one line is expected: a bad table is reported once and not once for each row.
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find(c.logged), std::string::npos) << log.lines[0];
    }
    // Equal ends are valid, at 0 as well as at 1, so a row may fix its target to a single value.
    folder.Write("Difficulty.json", R"({"TOURNAMENT_DIFFICULTY": [[0,0],[0,0],[0,0],[0,0],[0,0],[1,1]]})");
    engine::Resources fresh(folder.path());
    engine::testing::LogCapture log;
    const DifficultyTable read = DifficultyTable::Load(fresh);
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(read.Row(5), (DifficultyTable::Range{1.0f, 1.0f}));
}

}  // namespace
