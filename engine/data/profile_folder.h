#pragma once
// The player's profile folder, where the settings store lives: the folder
// given with --profile, else $XDG_DATA_HOME/<name>, else
// ~/.local/share/<name>, where the app names its folder ("trapdoor"). It is
// private to the player (mode 0700).

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace engine {

// Reads an environment variable; none when unset. Tests pass their own.
using EnvironmentLookup = std::function<std::optional<std::string>(const std::string& name)>;
std::optional<std::string> ProcessEnvironment(const std::string& name);

// Where the profile folder is, without touching the disk. `profileArgument` is
// the value of --profile (none when not given); `folderName` is the app's
// folder under the data home. None, with an error line, when no place can be
// named (an empty --profile, no usable home folder).
std::optional<std::filesystem::path> ResolveProfileFolder(const std::optional<std::string>& profileArgument,
                                                          const std::string& folderName,
                                                          const EnvironmentLookup& environment = ProcessEnvironment);

// Creates `folder` and every missing parent with mode 0700; true when it exists
// as a folder afterwards. An error line names the folder when it cannot be made.
bool EnsureProfileFolder(const std::filesystem::path& folder);

// Both steps: the profile folder ready for use, or none with the reason logged.
std::optional<std::filesystem::path> PrepareProfileFolder(const std::optional<std::string>& profileArgument,
                                                          const std::string& folderName,
                                                          const EnvironmentLookup& environment = ProcessEnvironment);

}  // namespace engine
