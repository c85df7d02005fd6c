/*
 * Checks which file a font's content path leads to when some fonts also have a copy in a system
 * folder. A real temporary folder plays the system one, while the content root is just a name, so
 * the fallback answers are compared as paths.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "platform/gl/text_drawer.h"

namespace {

namespace fs = std::filesystem;
namespace gl = platform::gl;

TEST(FontFiles, ASystemCopyIsReadWhenItIsThereElseTheContentCopy) {
    // The random number in the name keeps two runs at the same time from sharing, and removing,
    // one folder.
    const fs::path system = fs::temp_directory_path() / ("trapdoor-fonts-" + std::to_string(std::random_device{}()));
    fs::create_directories(system);
    // The temporary stream closes at the end of this statement, so the file is on disk before the
    // lookups start.
    std::ofstream(system / "Game.ttf") << "font";
    gl::FontFiles files;
    files.contentRoot = "/content";
    files.systemCopies["Fonts/Game.ttf"] = system / "Game.ttf";
    files.systemCopies["Fonts/Gone.ttf"] = system / "Gone.ttf";
    files.systemCopies["Fonts/Folder.ttf"] = system;  // not a file

    struct Case {
        std::string contentPath;
        std::optional<fs::path> file;
    };
    const std::vector<Case> cases = {
        {"Fonts/Game.ttf", system / "Game.ttf"},
        {"Fonts/Gone.ttf", fs::path("/content/Fonts/Gone.ttf")},
        {"Fonts/Folder.ttf", fs::path("/content/Fonts/Folder.ttf")},
        {"Fonts/Other.ttf", fs::path("/content/Fonts/Other.ttf")},
        // A content path still never leaves the content folder, system copies or not.
        {"../Fonts/Game.ttf", std::nullopt},
        {"/etc/passwd", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(gl::FindFontFile(files, c.contentPath), c.file) << c.contentPath;
    fs::remove_all(system);
}

}  // namespace
