// A content folder with a damaged Ogg and a picture declaring 16000 x 16000
// pixels: the game starts without them, naming each, and the content check
// names both. Run as the player would, so a crash shows as a signal.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "support/broken_files.h"
#include "support/run_program.h"

namespace {

namespace fs = std::filesystem;

// Holds a scratch copy of the content, so the damage never touches the source tree, and an empty
// profile folder beside it. The object must outlive each program run that reads it, since its
// destructor deletes the whole folder.
class BrokenContentFolder {
public:
    BrokenContentFolder() {
        std::random_device seed;
        // Two random draws make it unlikely that parallel runs share a folder.
        _root = fs::temp_directory_path() / ("trapdoor-broken-" + std::to_string(seed()) + std::to_string(seed()));
        // This also creates the root, which must exist before the recursive copy can make content
        // inside it.
        fs::create_directories(_root / "profile");
        fs::copy(fs::path(TRAPDOOR_SOURCE_DIR) / "content", _root / "content", fs::copy_options::recursive);
        // Without overwrite_existing, copy_file reports an error when the target is already there.
        fs::copy_file(fs::path(TRAPDOOR_SOURCE_DIR) / "tests/fixtures/broken-music.ogg", content() / "Sounds/Musics/menu.ogg",
                      fs::copy_options::overwrite_existing);
        // The temporary stream closes at the end of the statement, so the bytes are on disk before
        // the program starts.
        std::ofstream(content() / "UI/coin.png", std::ios::binary) << testing_support::PngDeclaring(16000, 16000);
    }
    ~BrokenContentFolder() {
        // The error_code overload keeps a failed removal from throwing out of the destructor,
        // which would end the test program.
        std::error_code ignored;
        fs::remove_all(_root, ignored);
    }
    fs::path content() const { return _root / "content"; }
    fs::path profile() const { return _root / "profile"; }

private:
    fs::path _root;
};

TEST(BrokenContent, TheGameStartsNamingEachBadFileAndTheCheckNamesBoth) {
    const BrokenContentFolder folder;
    const testing_support::ProgramResult run =
        testing_support::RunProgram({TRAPDOOR_EXE, "--headless", "--fast", "--frames", "90", "--content",
                                     folder.content().string(), "--profile", folder.profile().string()});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("Sounds/Musics/menu.ogg"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("UI/coin.png"), std::string::npos) << run.output;

    const testing_support::ProgramResult check =
        testing_support::RunProgram({TRAPDOOR_EXE, "--check-content", folder.content().string()});
    EXPECT_EQ(check.status, 1) << check.output;
    EXPECT_NE(check.output.find("Sounds/Musics/menu.ogg: does not decode"), std::string::npos) << check.output;
    // The text includes the declared size, so a picture refused for another reason would not
    // match.
    EXPECT_NE(check.output.find("UI/coin.png: does not decode: picture of 16000 x 16000"), std::string::npos)
        << check.output;
}

}  // namespace
