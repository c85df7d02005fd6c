/*
 * Reads a small text file and hands it to the table's own parser. The file's kind and size are
 * checked before anything is loaded, and each refusal puts one line with the same prefix into
 * error.
 */
#include "app/difficulty_file.h"

#include <fstream>
#include <iterator>

namespace app {

namespace {

// A table is a few lines; anything much larger is not one.
constexpr std::uintmax_t MAX_BYTES = 64 * 1024;

}  // namespace

bool ReadDifficultyFile(const std::filesystem::path& file, Pendra::DifficultyTable& table, std::string& error) {
    const std::string prefix = "trapdoor: --difficulty " + file.string() + ": ";
    std::error_code code;
    if (!std::filesystem::is_regular_file(file, code)) {
        error = prefix + (std::filesystem::exists(file, code) ? "not a regular file" : "no such file");
        return false;
    }
    // When the size cannot be had, file_size returns the largest value, so that file is refused
    // here too.
    if (std::filesystem::file_size(file, code) > MAX_BYTES) {
        error = prefix + "larger than " + std::to_string(MAX_BYTES / 1024) + " KiB: not a difficulty table";
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that did not open has failed without reaching its end.
    if (!in && !in.eof()) {
        error = prefix + "cannot be read";
        return false;
    }
    std::string reason;
    if (!Pendra::DifficultyTable::FromText(text, table, reason)) {
        error = prefix + reason;
        return false;
    }
    return true;
}

}  // namespace app
