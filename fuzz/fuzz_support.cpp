/*
 * Gives the fuzz targets their input as JSON, a current world that does not log to stderr, and a
 * scratch folder tied to an object's lifetime.
 */
#include "fuzz_support.h"

#include <unistd.h>

#include <fstream>
#include <system_error>

#include "engine/data/json_util.h"

namespace fuzz {

std::optional<nlohmann::json> ParseInput(const std::uint8_t* data, std::size_t size) {
    std::string reason;
    // The parser's reason is dropped, since callers only need to know whether there is a value.
    return engine::ParseJson(Text(data, size), reason);
}

std::filesystem::path ContentRoot() { return std::filesystem::path(TRAPDOOR_SOURCE_DIR) / "content"; }

QuietWorld::QuietWorld() {
    _world.MakeCurrent();
    _world.logger().SetStderr(false);
}

ScratchFolder::ScratchFolder() {
    std::error_code error;
    const std::filesystem::path memory = "/dev/shm";
    const std::filesystem::path base =
        std::filesystem::is_directory(memory, error) ? memory : std::filesystem::temp_directory_path();
    // The process id keeps fuzzers running side by side out of each other's folders.
    _path = base / ("trapdoor-fuzz-" + std::to_string(::getpid()));
    // An earlier process with the same id may have left files behind.
    std::filesystem::remove_all(_path, error);
    std::filesystem::create_directories(_path);
}

ScratchFolder::~ScratchFolder() {
    // The error_code overload reports failure without throwing a filesystem error out of the
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(_path, ignored);
}

void ScratchFolder::Clear() const {
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(_path, ignored)) {
        std::filesystem::remove_all(entry.path(), ignored);
    }
}

std::filesystem::path ScratchFolder::Write(const std::string& relative, std::string_view bytes) const {
    const std::filesystem::path file = _path / relative;
    std::error_code ignored;
    // `relative` may name subfolders, which must exist before the stream can create the file.
    std::filesystem::create_directories(file.parent_path(), ignored);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return file;
}

}  // namespace fuzz
