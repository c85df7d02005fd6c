/*
 * Runs the content generator into a fresh temporary folder and compares the result with the
 * checked-in content in both directions. First each generated file must exist in the source tree
 * with identical bytes, then each checked-in JSON file in three generated folders must have a
 * generated counterpart.
 */
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

// Binary mode keeps line endings as they are, so the comparison is byte for byte. A file that
// cannot be opened reads as empty text, which is why existence is asserted separately.
std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The maps, appearances and clips are written by tools/content/make_content.py;
// the checked-in files must be what it writes today.
TEST(ContentGenerated, CheckedInFilesMatchAFreshRun) {
    const fs::path source(TRAPDOOR_SOURCE_DIR);
    std::random_device seed;
    const fs::path out = fs::temp_directory_path() / ("trapdoor-generated-" + std::to_string(seed()));
    const std::string command = "/usr/bin/python3 " + (source / "tools/content/make_content.py").string() + " " +
                                out.string();
    // Without a successful run there is nothing to compare, so the test stops here.
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    int compared = 0;
    for (const auto& entry : fs::recursive_directory_iterator(out)) {
        if (!entry.is_regular_file()) continue;
        const fs::path relative = fs::relative(entry.path(), out);
        const fs::path shipped = source / "content" / relative;
        ASSERT_TRUE(fs::exists(shipped)) << relative << " is generated but not checked in";
        EXPECT_EQ(ReadAll(entry.path()), ReadAll(shipped)) << relative << " is out of date: run tools/content/make_content.py";
        ++compared;
    }
    // 7 maps, 14 appearances, their controller and 7 clips, 3 idles.
    EXPECT_EQ(compared, 7 + 14 + 8 + 3);
    for (const char* folder : {"MapsTournament", "Challengers", "AnimationsPlayer"}) {
        for (const auto& entry : fs::recursive_directory_iterator(source / "content" / folder)) {
            if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
            EXPECT_TRUE(fs::exists(out / fs::relative(entry.path(), source / "content")))
                << entry.path() << " is checked in but no longer generated";
        }
    }
    fs::remove_all(out);
}

}  // namespace
