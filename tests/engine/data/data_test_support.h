#pragma once
// Fixtures for the data tests: a fresh temp folder per test and a capture of
// the error lines the data facilities write.

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "engine/core/world.h"

namespace engine::testing {

class TempFolder {
public:
    TempFolder() {
        std::random_device device;
        _path = std::filesystem::temp_directory_path() /
                ("trapdoor-data-" + std::to_string(device()) + "-" + std::to_string(device()));
        std::filesystem::create_directories(_path);
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(_path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return _path; }

    std::filesystem::path Write(const std::string& relative, const std::string& bytes) const {
        const std::filesystem::path file = _path / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return file;
    }

private:
    std::filesystem::path _path;
};

// Captures the error lines of the engine's log through a world of its own,
// current while the capture lives.
class LogCapture {
public:
    LogCapture() {
        _world.MakeCurrent();
        _world.logger().SetStderr(false);
        _world.logger().AddSink([this](const LogLine& line) {
            if (line.level == LogLevel::Error) lines.push_back(line.text);
        });
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> lines;

private:
    World _world;
};

inline std::string ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace engine::testing
