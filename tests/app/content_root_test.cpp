/*
 * Checks how the content folder is chosen from the program's own path and an optional folder given
 * by the user. A program in a prefix's bin maps to share/trapdoor/content under that prefix, the
 * build tree's own executable maps to the source content, and a given folder outranks both.
 * DefaultContentRoot names a path even when nothing is there, while ChooseContentRoot returns
 * nothing and fills the error text if the folder is missing.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "app/content_root.h"

namespace app {
namespace {

namespace fs = std::filesystem;

const fs::path kSourceContent = fs::path(TRAPDOOR_SOURCE_DIR) / "content";
const fs::path kBuiltProgram = TRAPDOOR_EXE;

// A scratch install prefix: <prefix>/bin/trapdoor, with or without its content.
class Prefix {
public:
    explicit Prefix(bool withContent) {
        root_ = fs::temp_directory_path() / ("trapdoor-prefix-" + std::to_string(std::random_device{}()));
        // Only the folder is made, not the program file, so the lookups here work from the path
        // alone.
        fs::create_directories(root_ / "bin");
        // An empty folder is enough, as the tests look for its presence and not its files.
        if (withContent) fs::create_directories(root_ / "share" / "trapdoor" / "content");
    }
    ~Prefix() {
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }
    fs::path program() const { return root_ / "bin" / "trapdoor"; }
    fs::path content() const { return root_ / "share" / "trapdoor" / "content"; }

private:
    fs::path root_;
};

TEST(ContentRoot, AnInstalledProgramReadsTheContentBesideIt) {
    const Prefix prefix(true);
    EXPECT_EQ(InstalledContentRoot(prefix.program()), prefix.content());
    // Worked by path: drop bin/trapdoor to get /usr, then append share/trapdoor/content.
    EXPECT_EQ(InstalledContentRoot("/usr/bin/trapdoor"), fs::path("/usr/share/trapdoor/content"));
    std::string error;
    EXPECT_EQ(ChooseContentRoot(std::nullopt, prefix.program(), error), prefix.content());
    EXPECT_EQ(error, "");
}

TEST(ContentRoot, AnInstalledProgramWithoutItsContentNeverFallsBackToTheSourceTree) {
    const Prefix prefix(false);
    EXPECT_FALSE(IsBuildTreeProgram(prefix.program()));
    EXPECT_EQ(DefaultContentRoot(prefix.program()), prefix.content());
    std::string error;
    EXPECT_FALSE(ChooseContentRoot(std::nullopt, prefix.program(), error));
    EXPECT_NE(error.find("content folder is missing: " + prefix.content().string()), std::string::npos) << error;
    EXPECT_NE(error.find("--content DIR"), std::string::npos) << error;
}

TEST(ContentRoot, OnlyTheBuildTreesOwnProgramReadsTheSourceContent) {
    EXPECT_TRUE(IsBuildTreeProgram(kBuiltProgram));
    EXPECT_EQ(DefaultContentRoot(kBuiltProgram), kSourceContent);
    // The same name in another folder of the build tree is not that program.
    EXPECT_FALSE(IsBuildTreeProgram(fs::path(TRAPDOOR_BINARY_DIR) / "trapdoor"));
}

TEST(ContentRoot, ContentGivenOnTheCommandLineWinsAndMustExist) {
    const Prefix prefix(true);
    std::string error;
    // The prefix has content of its own, so this result shows the given folder winning over a
    // usable default.
    EXPECT_EQ(ChooseContentRoot(kSourceContent, prefix.program(), error), kSourceContent);
    // The built program has a default too, so an empty result proves a bad folder is not silently
    // replaced by it.
    EXPECT_FALSE(ChooseContentRoot(fs::path("/nonexistent/trapdoor-content"), kBuiltProgram, error));
    EXPECT_EQ(error, "trapdoor: --content folder not found: /nonexistent/trapdoor-content");
}

}  // namespace
}  // namespace app
