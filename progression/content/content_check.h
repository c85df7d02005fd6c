#pragma once
// The content check behind `trapdoor --check-content [DIR]`: every file of a
// content folder against its format and against what the code asks of it.
// One line per problem, "<file>: <problem>", the file relative to the folder.

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace Pendra {

struct ContentProblem {
    std::string file;
    std::string problem;
};

std::vector<ContentProblem> CheckContent(const std::filesystem::path& folder);

// Prints the problems to `out` and gives the exit code: 0 with none, 1 otherwise.
// With none it says so in one line naming the folder and what was checked.
int RunContentCheck(const std::filesystem::path& folder, std::ostream& out);

}  // namespace Pendra
