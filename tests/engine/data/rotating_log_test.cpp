/*
 * Exercises appending to a size-limited log: when the next line would take the file past its byte
 * limit, the file moves to a numbered older name, and the oldest is dropped. The appending tests
 * each write under their own temporary folder, so none sees another's files. Contents are read
 * back from disk and compared as whole lists, which checks both the order of lines and where each
 * rotation fell.
 */
#include "engine/data/rotating_log.h"

#include <gtest/gtest.h>

#include <fstream>

#include "data_test_support.h"

namespace engine {
namespace {

// A file that cannot be opened gives an empty list, the same as an empty file.
std::vector<std::string> Lines(const std::filesystem::path& file) {
    std::vector<std::string> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A line of 29 characters and its number: 30 bytes on disk with its newline.
std::string Numbered(int n) {
    std::string line = "event " + std::to_string(n);
    line.resize(29, '.');
    return line;
}

TEST(RotatingLogTest, NamesTheOlderFilesBeforeTheExtension) {
    EXPECT_EQ(RotatedLogPath("p/analytics.jsonl", 1), std::filesystem::path("p/analytics.1.jsonl"));
    EXPECT_EQ(RotatedLogPath("p/analytics.jsonl", 3), std::filesystem::path("p/analytics.3.jsonl"));
    // With no extension to precede, the number goes at the end.
    EXPECT_EQ(RotatedLogPath("p/events", 2), std::filesystem::path("p/events.2"));
}

TEST(RotatingLogTest, KeepsTheNewestLinesInBoundedFilesAndDropsTheOldest) {
    testing::TempFolder folder;
    const std::filesystem::path file = folder.path() / "analytics.jsonl";
    const LogRotation rotation{100, 2};  // three lines a file
    std::string error;
    for (int n = 1; n <= 13; ++n) {
        ASSERT_TRUE(AppendLogLine(file, Numbered(n), rotation, error)) << error;
        EXPECT_EQ(error, "");
        for (const auto& kept : {file, RotatedLogPath(file, 1), RotatedLogPath(file, 2)}) {
            // The older files appear only after the first rotations, and file_size throws on a
            // missing path.
            if (std::filesystem::exists(kept)) {
                EXPECT_LE(std::filesystem::file_size(kept), 100u) << kept;
            }
        }
    }
    EXPECT_EQ(Lines(file), (std::vector<std::string>{Numbered(13)}));
    EXPECT_EQ(Lines(RotatedLogPath(file, 1)), (std::vector<std::string>{Numbered(10), Numbered(11), Numbered(12)}));
    EXPECT_EQ(Lines(RotatedLogPath(file, 2)), (std::vector<std::string>{Numbered(7), Numbered(8), Numbered(9)}));
    EXPECT_FALSE(std::filesystem::exists(RotatedLogPath(file, 3)));
}

TEST(RotatingLogTest, ALineLongerThanTheLimitIsWrittenWholeInAFileOfItsOwn) {
    testing::TempFolder folder;
    const std::filesystem::path file = folder.path() / "analytics.jsonl";
    const LogRotation rotation{50, 1};
    std::string error;
    ASSERT_TRUE(AppendLogLine(file, "short", rotation, error));
    const std::string longLine(120, 'x');
    ASSERT_TRUE(AppendLogLine(file, longLine, rotation, error));
    EXPECT_EQ(Lines(file), (std::vector<std::string>{longLine}));
    EXPECT_EQ(Lines(RotatedLogPath(file, 1)), (std::vector<std::string>{"short"}));
    // The long file is already over the limit, so even a short line rotates it; with one older
    // file kept, "short" is dropped.
    ASSERT_TRUE(AppendLogLine(file, "next", rotation, error));
    EXPECT_EQ(Lines(file), (std::vector<std::string>{"next"}));
    EXPECT_EQ(Lines(RotatedLogPath(file, 1)), (std::vector<std::string>{longLine}));
}

TEST(RotatingLogTest, AFileThatCannotBeWrittenIsNamedInTheError) {
    testing::TempFolder folder;
    // The parent folder is never created, so the append has to fail.
    const std::filesystem::path file = folder.path() / "missing-folder" / "analytics.jsonl";
    std::string error;
    EXPECT_FALSE(AppendLogLine(file, "lost", LogRotation{}, error));
    EXPECT_NE(error.find(file.string()), std::string::npos) << error;
}

}  // namespace
}  // namespace engine
