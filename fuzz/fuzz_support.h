#pragma once
// What the fuzz targets share: a quiet world per input, the shipped content
// folder for loaders that read the pictures and clips a file names, and a
// scratch folder for loaders that read their input from disk.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/world.h"

namespace fuzz {

// The input as text.
inline std::string_view Text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// The input parsed as the game parses a content file; none when it is not JSON.
std::optional<nlohmann::json> ParseInput(const std::uint8_t* data, std::size_t size);

// The shipped content folder.
std::filesystem::path ContentRoot();

// A world made current for one input, whose log lines go nowhere: the loaders
// report every bad input, and a million reports would only slow the run.
class QuietWorld {
public:
    QuietWorld();
    engine::World& world() { return _world; }

private:
    engine::World _world;
};

// A folder of this process, emptied for each input (in memory when the
// machine has /dev/shm, since the settings store syncs every write).
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return _path; }
    void Clear() const;
    std::filesystem::path Write(const std::string& relative, std::string_view bytes) const;

private:
    std::filesystem::path _path;
};

}  // namespace fuzz
