#pragma once
// Where the game's content folder is: --content when given, else the
// installed one next to the program (<exe dir>/../share/trapdoor/content),
// else the source tree's content/ of the build.

#include <filesystem>
#include <optional>
#include <string>

namespace app {

std::filesystem::path DefaultContentRoot(const std::filesystem::path& executable);
// None with `error` when the folder given does not exist.
std::optional<std::filesystem::path> ChooseContentRoot(const std::optional<std::filesystem::path>& argument,
                                                       const std::filesystem::path& executable, std::string& error);
std::filesystem::path ExecutablePath(const char* argv0);

}  // namespace app
