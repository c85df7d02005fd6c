// Peak memory of the whole program, headless and fast, after the bot has
// played 1,000 matches, against after its first match: each a separate run of
// the built program with a fresh profile, its peak resident set read from the
// kernel when it exits. TRAPDOOR_BENCH_MATCHES=N plays N instead of 1,000.

#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

extern char** environ;

namespace {

std::map<int, double>& PeakMegabytes() {
    static std::map<int, double> peaks;
    return peaks;
}

int LongRun() {
    const char* text = std::getenv("TRAPDOOR_BENCH_MATCHES");
    const int n = text ? std::atoi(text) : 1000;
    return n > 1 ? n : 1000;
}

// Peak resident megabytes of one autoplay run, or a negative number when it failed.
double PeakOfRun(int matches) {
    const auto profile = std::filesystem::temp_directory_path() /
                         ("trapdoor-bench-memory-" + std::to_string(::getpid()) + "-" + std::to_string(matches));
    std::filesystem::remove_all(profile);
    std::vector<std::string> words{TRAPDOOR_EXE, "--headless",  "--fast", "--seed", "1", "--autoplay",
                                   std::to_string(matches), "--bot", "best", "--profile", profile.string()};
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", 0, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", 0, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1.0;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1.0;
    std::filesystem::remove_all(profile);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in kilobytes
}

void BM_PeakMemoryAfterMatches(benchmark::State& state) {
    const int matches = static_cast<int>(state.range(0)) == 1 ? 1 : LongRun();
    double peak = 0.0;
    for (auto _ : state) peak = PeakOfRun(matches);
    if (peak < 0.0) {
        state.SkipWithError("the autoplay run failed");
        return;
    }
    state.counters["matches"] = matches;
    state.counters["peak_MB"] = peak;
    PeakMegabytes()[matches] = peak;
}
BENCHMARK(BM_PeakMemoryAfterMatches)->Arg(1)->Arg(1000)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const auto& peaks = PeakMegabytes();
    if (peaks.size() == 2 && peaks.begin()->second > 0.0) {
        const double growth = peaks.rbegin()->second / peaks.begin()->second;
        std::printf("peak memory after %d matches / after 1 match: %.2f (%.1f MB / %.1f MB, %+.2f %%)\n",
                    peaks.rbegin()->first, growth, peaks.rbegin()->second, peaks.begin()->second,
                    (growth - 1.0) * 100.0);
    }
    return 0;
}
