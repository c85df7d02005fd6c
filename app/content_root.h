#pragma once
// Where the game's content folder is: --content when given, else the
// installed one next to the program (<exe dir>/../share/trapdoor/content).
// Only the program the build tree made, run from where it was built, falls
// back to the source tree's content/: an installed program never reads the
// folder it was built from.

#include <filesystem>
#include <optional>
#include <string>

namespace app {

// The content folder an installed program at `executable` reads.
std::filesystem::path InstalledContentRoot(const std::filesystem::path& executable);
// Whether `executable` is the program where the build tree made it.
bool IsBuildTreeProgram(const std::filesystem::path& executable);
std::filesystem::path DefaultContentRoot(const std::filesystem::path& executable);
// None with `error` when the folder given, or the default one, does not exist.
std::optional<std::filesystem::path> ChooseContentRoot(const std::optional<std::filesystem::path>& argument,
                                                       const std::filesystem::path& executable, std::string& error);
std::filesystem::path ExecutablePath(const char* argv0);

}  // namespace app
