/*
 * Appends lines to a log file, first shifting the older numbered files up by one when the new line
 * would not fit. AppendLogLine decides this from the size on disk at each call, so nothing is
 * remembered between calls.
 */
#include "engine/data/rotating_log.h"

#include <fstream>
#include <system_error>

namespace engine {

namespace {

// Moves every kept file one place older, the current file becoming the first.
bool Rotate(const std::filesystem::path& file, int keptFiles, std::string& error) {
    std::error_code code;
    if (keptFiles <= 0) {
        std::filesystem::remove(file, code);
        if (code) error = file.string() + ": cannot be cleared: " + code.message();
        return !code;
    }
    std::filesystem::remove(RotatedLogPath(file, keptFiles), code);
    // Works from the oldest down so that each target name is already free: with keptFiles 3, .3 is
    // removed, then .2 becomes .3, .1 becomes .2 and the current file becomes .1.
    for (int index = keptFiles - 1; index >= 0; --index) {
        const std::filesystem::path from = index == 0 ? file : RotatedLogPath(file, index);
        if (!std::filesystem::exists(from, code)) continue;
        std::filesystem::rename(from, RotatedLogPath(file, index + 1), code);
        if (code) {
            error = from.string() + ": cannot be moved aside: " + code.message();
            return false;
        }
    }
    return true;
}

}  // namespace

std::filesystem::path RotatedLogPath(const std::filesystem::path& file, int index) {
    std::filesystem::path rotated = file.parent_path() / file.stem();
    rotated += ".";
    rotated += std::to_string(index);
    rotated += file.extension();
    return rotated;
}

bool AppendLogLine(const std::filesystem::path& file, std::string_view line, const LogRotation& rotation,
                   std::string& error) {
    error.clear();
    std::error_code code;
    const std::uintmax_t size = std::filesystem::exists(file, code) ? std::filesystem::file_size(file, code) : 0;
    // The 1 counts the newline: with maxBytes 100 and 90 bytes on disk, a 9-byte line still fits
    // and a 10-byte line rotates.
    if (!code && size > 0 && size + line.size() + 1 > rotation.maxBytes) Rotate(file, rotation.keptFiles, error);
    std::ofstream out(file, std::ios::app | std::ios::binary);
    out << line << '\n';
    out.flush();
    if (!out) {
        error = file.string() + ": cannot be written";
        return false;
    }
    return true;
}

}  // namespace engine
