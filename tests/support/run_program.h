#pragma once
// Runs a tool the way a person would from a terminal, but never through a
// shell: the argument vector goes to posix_spawn as it is.

#include <string>
#include <vector>

namespace testing_support {

struct ProgramResult {
    int status = -1;       // exit status, -1 when the program could not start or did not exit
    std::string output;    // stdout and stderr together
};

ProgramResult RunProgram(const std::vector<std::string>& args);

}  // namespace testing_support
