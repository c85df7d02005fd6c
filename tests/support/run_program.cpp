/*
 * Starts a program with both its output streams joined in one pipe, collects the text until the
 * pipe closes, and then fetches the exit status.
 */
#include "support/run_program.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>

extern char** environ;

namespace testing_support {

ProgramResult RunProgram(const std::vector<std::string>& args) {
    ProgramResult run;
    if (args.empty()) return run;
    std::array<int, 2> pipeEnds{};
    if (pipe(pipeEnds.data()) != 0) return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    std::vector<char*> argv;
    for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    // posix_spawn needs a null at the end of the list; the other pointers borrow from `args`.
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's own write end must go first, or the read below would never reach the end.
    close(pipeEnds[1]);
    std::array<char, 4096> buffer{};
    for (ssize_t got = 0; (got = read(pipeEnds[0], buffer.data(), buffer.size())) > 0;) {
        run.output.append(buffer.data(), static_cast<std::size_t>(got));
    }
    close(pipeEnds[0]);
    if (spawned != 0) return run;
    int status = 0;
    // Waiting comes after reading, because a child blocked on a full pipe would never exit.
    waitpid(pid, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

}  // namespace testing_support
