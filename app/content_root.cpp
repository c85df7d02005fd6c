#include "app/content_root.h"

#include <system_error>

namespace app {

std::filesystem::path ExecutablePath(const char* argv0) {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) return self;
    return std::filesystem::absolute(argv0 != nullptr ? argv0 : "trapdoor", error);
}

std::filesystem::path DefaultContentRoot(const std::filesystem::path& executable) {
    std::error_code error;
    const std::filesystem::path installed = executable.parent_path() / ".." / "share" / "trapdoor" / "content";
    if (std::filesystem::is_directory(installed, error)) return installed.lexically_normal();
    return std::filesystem::path(TRAPDOOR_SOURCE_CONTENT);
}

std::optional<std::filesystem::path> ChooseContentRoot(const std::optional<std::filesystem::path>& argument,
                                                       const std::filesystem::path& executable, std::string& error) {
    if (!argument) return DefaultContentRoot(executable);
    std::error_code fsError;
    if (!std::filesystem::is_directory(*argument, fsError)) {
        error = "trapdoor: --content folder not found: " + argument->string();
        return std::nullopt;
    }
    return *argument;
}

}  // namespace app
