/*
 * Settles which content folder the game reads, and finds the program's own path from which the
 * default is worked out. ChooseContentRoot checks that the folder exists, whether it came from the
 * argument or from DefaultContentRoot, and otherwise gives a message naming it.
 */
#include "app/content_root.h"

#include <system_error>

namespace app {

namespace {

bool IsFolder(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}

std::filesystem::path Canonical(const std::filesystem::path& path) {
    std::error_code error;
    // Resolves symlinks and accepts a path whose last parts do not exist, so two spellings of one
    // folder compare equal.
    const std::filesystem::path canonical = std::filesystem::weakly_canonical(path, error);
    return error ? path.lexically_normal() : canonical;
}

}  // namespace

std::filesystem::path ExecutablePath(const char* argv0) {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) return self;
    // Without a readable /proc link, argv0 is taken relative to the current folder; PATH is not
    // searched.
    return std::filesystem::absolute(argv0 != nullptr ? argv0 : "trapdoor", error);
}

std::filesystem::path InstalledContentRoot(const std::filesystem::path& executable) {
    return (executable.parent_path() / TRAPDOOR_INSTALLED_CONTENT).lexically_normal();
}

bool IsBuildTreeProgram(const std::filesystem::path& executable) {
    return Canonical(executable.parent_path()) == Canonical(TRAPDOOR_BUILD_PROGRAM_DIR);
}

std::filesystem::path DefaultContentRoot(const std::filesystem::path& executable) {
    const std::filesystem::path installed = InstalledContentRoot(executable);
    // An installed folder wins even for the build tree's program. When neither applies, the
    // missing installed path is still returned, so the caller's error can name it.
    if (IsFolder(installed) || !IsBuildTreeProgram(executable)) return installed;
    return std::filesystem::path(TRAPDOOR_SOURCE_CONTENT);
}

std::optional<std::filesystem::path> ChooseContentRoot(const std::optional<std::filesystem::path>& argument,
                                                       const std::filesystem::path& executable, std::string& error) {
    if (argument) {
        // A given folder that does not exist ends the search: the default is not tried in its
        // place.
        if (IsFolder(*argument)) return *argument;
        error = "trapdoor: --content folder not found: " + argument->string();
        return std::nullopt;
    }
    const std::filesystem::path folder = DefaultContentRoot(executable);
    if (IsFolder(folder)) return folder;
    error = "trapdoor: the game's content folder is missing: " + folder.string() +
            " (is the game installed? --content DIR reads it from elsewhere)";
    return std::nullopt;
}

}  // namespace app
