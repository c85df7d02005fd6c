#pragma once
// A log file of lines kept to a bounded size on the player's disk. When a line
// would take the file past its limit, the file moves aside as NAME.1.EXT (an
// older NAME.1.EXT to NAME.2.EXT, and so on; the oldest kept one is dropped)
// and the line starts a new file. A single line longer than the limit is
// still written whole.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

struct LogRotation {
    std::uintmax_t maxBytes = 1u << 20;
    int keptFiles = 3;  // older files kept beside the current one
};

// "analytics.jsonl", 2 gives "analytics.2.jsonl", beside it.
std::filesystem::path RotatedLogPath(const std::filesystem::path& file, int index);

// Appends `line` and a newline. False with the reason in `error` when the line
// could not be written; a file that cannot be moved aside keeps growing
// rather than losing the line (the reason is still given).
bool AppendLogLine(const std::filesystem::path& file, std::string_view line, const LogRotation& rotation,
                   std::string& error);

}  // namespace engine
