/*
 * Starts the game as a child process and turns the files it leaves into values a test can check.
 * TraceScratch empties a folder, StartAutoplay points the profile, trace and output into it, and
 * Wait() blocks until the child ends; ReadTrace and ReadText belong after that, when the trace is
 * complete. Starting does not block, so runs may overlap if each has its own folder.
 * ContentAnswers stands apart: it loads the characters inside the test process, to compare a trace
 * with.
 */
#pragma once
// Runs the built program headless with an argument vector (no shell), its
// output kept in a file beside the run, and reads back the trace it wrote.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/character.h"
#include "e2e/trace_rules.h"
#include "engine/data/resources.h"
#include "progression/a_resources_manager.h"
#include "progression/content/content_factories.h"
#include "support/test_world.h"

// POSIX leaves this declaration to the program. It is handed on so that the child gets the test's
// environment.
extern char** environ;

namespace testing_support {

// An exit code of -1 covers a program that never started, a failed wait and an end by a signal; a
// normal exit gives 0 to 255.
struct ProgramRun {
    int exitCode = -1;
    std::string output;  // stdout and stderr
};

// Names must differ between runs that overlap, as this deletes what the folder held.
inline std::filesystem::path TraceScratch(const std::string& name) {
    const auto folder = std::filesystem::path(TRAPDOOR_BINARY_DIR) / "e2e_trace" / name;
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    std::filesystem::create_directories(folder);
    return folder;
}

// A started run of the program; Wait() gives its outcome.
struct StartedRun {
    pid_t pid = -1;
    std::filesystem::path outputFile;

    // Call it once: the wait collects the child, and a second call would find none and report -1.
    ProgramRun Wait() const {
        ProgramRun run;
        int status = 0;
        // The pid is tested first because waitpid(-1) would wait for any child.
        if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
        std::ifstream in(outputFile);
        std::stringstream text;
        text << in.rdbuf();
        run.output = text.str();
        return run;
    }
};

inline StartedRun StartProgram(const std::vector<std::string>& arguments, const std::filesystem::path& outputFile) {
    std::vector<std::string> words{TRAPDOOR_EXE};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // The pointers lead into words, so words must be complete before this loop and outlive the
    // spawn.
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Comes after the open, so that stderr joins stdout in the file.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return StartedRun{spawned == 0 ? pid : -1, outputFile};
}

// A seeded, headless, fast autoplay run of `matches` matches in a fresh
// profile under `folder`, tracing to folder/trace.jsonl.
inline StartedRun StartAutoplay(const std::filesystem::path& folder, const std::string& seed, int matches,
                              const std::string& bot, const std::vector<std::string>& extra = {}) {
    std::vector<std::string> arguments{"--headless", "--fast", "--seed", seed, "--autoplay", std::to_string(matches),
                                       "--bot", bot, "--profile", (folder / "profile").string(), "--trace",
                                       (folder / "trace.jsonl").string()};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    return StartProgram(arguments, folder / "output.txt");
}

// A line that does not parse is kept as a discarded value, so the positions still match the file's
// line numbers.
inline std::vector<nlohmann::ordered_json> ReadTrace(const std::filesystem::path& file) {
    std::vector<nlohmann::ordered_json> lines;
    std::ifstream in(file);
    std::string text;
    while (std::getline(in, text)) lines.push_back(nlohmann::ordered_json::parse(text, nullptr, false));
    return lines;
}

inline std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every character of the game's content with its answers, built by the
// game's own character factory from the content files.
inline CharacterAnswers ContentAnswers() {
    TestWorld world;
    const std::filesystem::path content = std::filesystem::path(TRAPDOOR_SOURCE_DIR) / "content";
    auto resources = std::make_shared<engine::Resources>(content);
    Pendra::RegisterContentFactories(*resources);
    Pendra::AResourcesManager::SetDefaultResources(resources);
    CharacterAnswers answers;
    for (const auto& entry : std::filesystem::directory_iterator(content / "Characters")) {
        if (entry.path().extension() != ".json") continue;
        const engine::Ref<engine::SceneObject> characterTemplate =
            resources->LoadTemplate("Characters/" + entry.path().stem().string());
        Pendra::Character* character = characterTemplate ? characterTemplate->GetComponent<Pendra::Character>() : nullptr;
        if (!character) continue;
        character->LoadAttributes();
        for (const auto& attribute : character->Attributes()) {
            // The entry is made here, so a character without attributes gets none.
            answers[character->characterName].emplace(attribute.name, attribute.isGood);
        }
    }
    // The default is shared by the whole process, so it is cleared once the answers are copied
    // out.
    Pendra::AResourcesManager::SetDefaultResources(nullptr);
    return answers;
}

}  // namespace testing_support
