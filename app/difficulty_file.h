#pragma once
// `--difficulty FILE`: a designer's difficulty table, read before the game
// starts so a wrong file stops the run with one line naming it.

#include <filesystem>
#include <string>

#include "core/difficulty.h"

namespace app {

// False with `error` ("trapdoor: --difficulty FILE: ...") when the file cannot
// be read or is not a table.
bool ReadDifficultyFile(const std::filesystem::path& file, Pendra::DifficultyTable& table, std::string& error);

}  // namespace app
