/*
 * Picks the player's profile folder from the command line, the environment or the password
 * database, then creates it. Resolving does not create or check the folder, and each source is
 * tried when the one before it gives nothing, except that a bad --profile ends the search.
 * Creation walks the path from the top down. PrepareProfileFolder runs both steps and passes on a
 * failure that has already been logged.
 */
#include "engine/data/profile_folder.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/core/log.h"

namespace engine {
namespace {

// The home folder from $HOME, or from the password database when unset.
std::optional<std::filesystem::path> HomeFolder(const EnvironmentLookup& environment) {
    if (const auto home = environment("HOME"); home && !home->empty()) return std::filesystem::path(*home);
    // getpwuid_r stores the strings that entry points to in this buffer, so it has to live until
    // the path is built. A zero result with a null found means the user has no entry.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr && found->pw_dir[0] != '\0') {
        return std::filesystem::path(found->pw_dir);
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> ProcessEnvironment(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}

std::optional<std::filesystem::path> ResolveProfileFolder(const std::optional<std::string>& profileArgument,
                                                          const std::string& folderName,
                                                          const EnvironmentLookup& environment) {
    if (profileArgument) {
        // An empty value is an error, not a cue to fall back, so a mistyped option does not
        // quietly use another profile. A NUL would cut the name short in the C calls.
        if (profileArgument->empty() || profileArgument->find('\0') != std::string::npos) {
            Log::Error("--profile: needs a folder name");
            return std::nullopt;
        }
        return std::filesystem::path(*profileArgument);
    }
    // A relative $XDG_DATA_HOME is invalid and ignored, as the base-directory rules say.
    if (const auto dataHome = environment("XDG_DATA_HOME");
        dataHome && !dataHome->empty() && std::filesystem::path(*dataHome).is_absolute()) {
        return std::filesystem::path(*dataHome) / folderName;
    }
    if (const auto home = HomeFolder(environment)) return *home / ".local" / "share" / folderName;
    Log::Error("Profile folder: neither XDG_DATA_HOME nor a home folder is known; pass --profile DIR");
    return std::nullopt;
}

bool EnsureProfileFolder(const std::filesystem::path& folder) {
    std::filesystem::path built;
    for (const auto& part : folder) {
        // For /home/ann/.local this tries /, /home, /home/ann and then /home/ann/.local. Folders
        // that exist keep their mode; 0700 applies to the ones made here.
        built /= part;
        if (mkdir(built.c_str(), 0700) == 0 || errno == EEXIST) continue;
        // Saved at once, since the folder check below can overwrite errno.
        const int cause = errno;
        // Some file systems answer another error for a folder that is there (the browser's for "/").
        std::error_code there;
        if (std::filesystem::is_directory(built, there)) continue;
        Log::Error("Profile folder " + folder.string() + " cannot be created (" + built.string() +
                     "): " + std::strerror(cause));
        return false;
    }
    std::error_code error;
    // EEXIST also comes back when a plain file has the name, so the loop alone does not prove that
    // the last part is a folder.
    if (!std::filesystem::is_directory(folder, error)) {
        Log::Error("Profile folder " + folder.string() + " cannot be created: a file of that name is in the way");
        return false;
    }
    return true;
}

std::optional<std::filesystem::path> PrepareProfileFolder(const std::optional<std::string>& profileArgument,
                                                          const std::string& folderName,
                                                          const EnvironmentLookup& environment) {
    auto folder = ResolveProfileFolder(profileArgument, folderName, environment);
    if (!folder || !EnsureProfileFolder(*folder)) return std::nullopt;
    return folder;
}

}  // namespace engine
