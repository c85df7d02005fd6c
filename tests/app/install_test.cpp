// `cmake --install` of this build into a scratch prefix gives a game that runs
// from anywhere and reads only what was installed.

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "support/run_program.h"

namespace {

namespace fs = std::filesystem;

using testing_support::ProgramResult;
using testing_support::RunProgram;

// Owns a uniquely named folder for one test. The destructor also runs when an assertion leaves the
// test early, so no installed tree is left behind. The constructor only chooses the name; the
// installation creates the folder.
class ScratchPrefix {
public:
    ScratchPrefix() : root_(fs::temp_directory_path() / ("trapdoor-install-" + std::to_string(std::random_device{}()))) {}
    ~ScratchPrefix() {
        std::error_code ignored;
        // The overload with an error code reports a failed removal there instead of throwing,
        // since an exception leaving a destructor would end the whole test program.
        fs::remove_all(root_, ignored);
    }
    const fs::path& root() const { return root_; }

private:
    fs::path root_;
};

// Installs the existing build and hands back the result for the caller to check. An empty
// `component` leaves the option out, which installs every component. `cmake --install` does not
// build anything, so the build must be complete before.
ProgramResult Install(const fs::path& prefix, const std::string& component = "") {
    std::vector<std::string> args = {TRAPDOOR_CMAKE, "--install", TRAPDOOR_BINARY_DIR, "--prefix", prefix.string()};
    if (!component.empty()) args.insert(args.end(), {"--component", component});
    return RunProgram(args);
}

// Runs `program` from the root folder, far from the source and build trees.
ProgramResult RunFromRoot(const fs::path& program, const std::vector<std::string>& options) {
    // The shell takes the program as "$0" and the options as "$@", so spaces in them survive. exec
    // replaces the shell, which makes the status and output those of the program. The path must be
    // absolute, because the folder changes first.
    std::vector<std::string> args = {"/bin/sh", "-c", "cd / && exec \"$0\" \"$@\"", program.string()};
    args.insert(args.end(), options.begin(), options.end());
    return RunProgram(args);
}

// The width and height of a PNG file, from its header.
std::pair<int, int> PngSize(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    // A PNG begins with 8 signature bytes, then the header chunk's 4-byte length and 4-byte type.
    // The width therefore starts at byte 16 and the height at byte 20, and 24 bytes are enough.
    std::array<unsigned char, 24> head{};
    in.read(reinterpret_cast<char*>(head.data()), head.size());
    // A missing file or one shorter than 24 bytes fails the read. The size {0, 0} equals none of
    // the expected icon sizes, so the caller's comparison fails.
    if (!in) return {0, 0};
    // PNG stores numbers with the highest byte first: the bytes 0, 0, 1, 0 give 1 << 8 = 256.
    const auto be = [&](int at) { return head[at] << 24 | head[at + 1] << 16 | head[at + 2] << 8 | head[at + 3]; };
    return {be(16), be(20)};
}

TEST(Install, PutsTheGameAndItsDesktopFilesInTheGnuLayout) {
    const ScratchPrefix prefix;
    const ProgramResult install = Install(prefix.root());
    ASSERT_EQ(install.status, 0) << install.output;
    const fs::path& p = prefix.root();
    for (const char* file : {"bin/trapdoor", "share/trapdoor/content/PDConfig.json",
                             "share/trapdoor/content/Characters/character0.json",
                             "share/trapdoor/content/Icons/trapdoor_128.png",
                             "share/trapdoor/content/Fonts/Comfortaa-Bold.ttf",
                             "share/trapdoor/content/Fonts/Comfortaa-OFL.txt",
                             "share/trapdoor/content/Fonts/DejaVuSans-Bold.ttf",
                             "share/trapdoor/content/Fonts/DejaVu-LICENSE.txt",
                             "share/applications/trapdoor.desktop",
                             "share/metainfo/example.trapdoor_tournament.trapdoor.metainfo.xml",
                             "share/man/man6/trapdoor.6.gz", "share/doc/trapdoor/copyright",
                             "share/doc/trapdoor/changelog.gz"}) {
        EXPECT_TRUE(fs::is_regular_file(p / file)) << file;
    }
    // Each icon's real pixel size is compared with the folder it lies in, so a picture installed
    // under the wrong size is noticed.
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
        const std::string side = std::to_string(size);
        const fs::path icon = p / "share/icons/hicolor" / (side + "x" + side) / "apps/trapdoor.png";
        EXPECT_EQ(PngSize(icon), std::make_pair(size, size)) << icon;
    }
    // The content's notes for its authors and the icon's other sizes stay out of the game's data.
    EXPECT_FALSE(fs::exists(p / "share/trapdoor/content/README.md"));
    EXPECT_FALSE(fs::exists(p / "share/trapdoor/content/Icons/trapdoor_16.png"));
}

TEST(Install, TheInstalledGameRunsFromAnywhereOnItsInstalledContent) {
    const ScratchPrefix prefix;
    ASSERT_EQ(Install(prefix.root()).status, 0);
    const fs::path program = prefix.root() / "bin" / "trapdoor";
    const fs::path content = prefix.root() / "share" / "trapdoor" / "content";

    const ProgramResult check = RunFromRoot(program, {"--check-content"});
    EXPECT_EQ(check.status, 0) << check.output;
    // The start of the report names the folder that was read, which shows that the program found
    // the content under its own prefix.
    EXPECT_EQ(check.output.rfind("content OK: " + content.string() + ": 60 characters", 0), 0u) << check.output;

    // The profile lies inside the prefix, so the run leaves the user's own profile alone and its
    // files go away with the scratch folder.
    const ProgramResult run = RunFromRoot(program, {"--headless", "--fast", "--frames", "30", "--stats", "--profile",
                                                    (prefix.root() / "profile").string()});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("frames: 30\n"), std::string::npos) << run.output;
    // The run may log an error and still end with status 0, so the output is searched as well.
    EXPECT_EQ(run.output.find("[error]"), std::string::npos) << run.output;

    // Without its content the installed game says where it looked; it never reads the source tree's.
    fs::remove_all(content);
    const ProgramResult lost = RunFromRoot(program, {"--check-content"});
    EXPECT_EQ(lost.status, 1) << lost.output;
    EXPECT_NE(lost.output.find("content folder is missing: " + content.string()), std::string::npos) << lost.output;
}

// The package installs the game's component only: the fonts come from the system's font packages.
TEST(Install, TheGameComponentLeavesTheFontsOut) {
    const ScratchPrefix prefix;
    const ProgramResult install = Install(prefix.root(), "game");
    ASSERT_EQ(install.status, 0) << install.output;
    // These two checks come before the one for the fonts, because an installation that copied
    // nothing would also have no fonts.
    EXPECT_TRUE(fs::is_regular_file(prefix.root() / "bin/trapdoor"));
    EXPECT_TRUE(fs::is_regular_file(prefix.root() / "share/trapdoor/content/PDConfig.json"));
    // Not even an empty folder may remain.
    EXPECT_FALSE(fs::exists(prefix.root() / "share/trapdoor/content/Fonts"));
}

}  // namespace
