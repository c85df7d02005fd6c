// Peak memory of the whole program, headless and fast, after the bot has
// played 1,000 matches, against after its first match: each a separate run of
// the built program with a fresh profile.
//
// Two readings of each run's peak resident set:
// - the kernel's, ru_maxrss from wait4. On this kind of kernel it is taken
//   from per-CPU counters summed lazily and reads a few hundred kB off either
//   way from run to run, about the size of the 1 % being looked for;
// - the program's own (--peak-memory FILE): the resident pages counted from
//   the page tables at the moments the peak can come (before and after every
//   map copy is built, and at the end of play), the highest.
//   The same quantity, read exactly.
// The runs start with the address layout fixed (no randomisation). With it
// random, the system maps the program's and the libraries' file pages in
// aligned groups around each fault, so how many of them are resident moves
// by a few hundred kB from one start to the next, whatever the run plays.
// Fixed, that part of the noise is gone; the page cache can still move the
// file pages a little, so the anonymous pages remain the steadier figure.
// Each length runs several times side by side (TRAPDOOR_BENCH_RUNS, 3 unless
// told) and both readings give their median and spread.
// TRAPDOOR_BENCH_MATCHES=N plays N instead of 1,000.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/personality.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Peak {
    double kernel = -1.0;  // MB, from ru_maxrss
    double exact = -1.0;   // MB, as the program counted it
    double anonymous = -1.0;  // MB, the program's own pages among them (not mapped files)
};

struct Summary {
    double median = 0.0;
    double low = 0.0;
    double high = 0.0;
};

struct Summaries3 {
    Summary kernel, exact, anonymous;
};

std::map<int, Summaries3>& Summaries() {
    static std::map<int, Summaries3> summaries;
    return summaries;
}

int FromEnvironment(const char* name, int fallback, int least) {
    const char* text = std::getenv(name);
    const int n = text ? std::atoi(text) : fallback;
    return n >= least ? n : fallback;
}

int LongRun() { return FromEnvironment("TRAPDOOR_BENCH_MATCHES", 1000, 2); }
int Runs() { return FromEnvironment("TRAPDOOR_BENCH_RUNS", 3, 1); }

struct Child {
    pid_t pid = 0;
    std::filesystem::path profile;
    std::filesystem::path report;
};

bool Spawn(int matches, int index, Child& child) {
    const std::string tag = std::to_string(::getpid()) + "-" + std::to_string(matches) + "-" + std::to_string(index);
    const auto temp = std::filesystem::temp_directory_path();
    child.profile = temp / ("trapdoor-bench-memory-" + tag);
    child.report = temp / ("trapdoor-bench-memory-" + tag + ".peak");
    std::filesystem::remove_all(child.profile);
    std::filesystem::remove(child.report);
    std::vector<std::string> words{TRAPDOOR_EXE, "--headless", "--fast",  "--seed",    "1",
                                   "--autoplay", std::to_string(matches), "--bot",     "best",
                                   "--profile",  child.profile.string(),  "--peak-memory", child.report.string()};
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    // Opened before the fork, so the child only calls what is safe there.
    // For writing: a read-only descriptor would make every write of the run fail.
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null < 0) return false;
    child.pid = ::fork();
    if (child.pid == 0) {
        const int current = ::personality(0xffffffff);
        if (current != -1) ::personality(static_cast<unsigned long>(current) | ADDR_NO_RANDOMIZE);
        ::dup2(null, STDOUT_FILENO);
        ::dup2(null, STDERR_FILENO);
        ::execve(argv[0], argv.data(), environ);
        ::_exit(127);
    }
    ::close(null);
    return child.pid > 0;
}

// The run's peaks, or negative ones when it failed.
Peak Wait(const Child& child) {
    Peak peak;
    int status = 0;
    rusage usage{};
    const bool finished = wait4(child.pid, &status, 0, &usage) == child.pid && WIFEXITED(status) &&
                          WEXITSTATUS(status) == 0;
    std::filesystem::remove_all(child.profile);
    if (finished) {
        peak.kernel = static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in kilobytes
        std::ifstream in(child.report);
        std::string word;
        long long kilobytes = 0;
        while (in >> word >> kilobytes) {
            if (word == "peak_rss_kb" && kilobytes > 0) peak.exact = static_cast<double>(kilobytes) / 1024.0;
            if (word == "peak_anonymous_kb" && kilobytes > 0) peak.anonymous = static_cast<double>(kilobytes) / 1024.0;
        }
    }
    std::filesystem::remove(child.report);
    return peak;
}

Summary Summarize(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    const double median = n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
    return Summary{median, values.front(), values.back()};
}

void BM_PeakMemoryAfterMatches(benchmark::State& state) {
    const int matches = static_cast<int>(state.range(0)) == 1 ? 1 : LongRun();
    std::vector<Peak> peaks;
    for (auto _ : state) {
        std::vector<Child> children(static_cast<std::size_t>(Runs()));
        std::size_t started = 0;
        for (; started < children.size(); ++started) {
            if (!Spawn(matches, static_cast<int>(started), children[started])) break;
        }
        for (std::size_t i = 0; i < started; ++i) peaks.push_back(Wait(children[i]));
        if (started < children.size()) peaks.push_back(Peak{});
    }
    std::vector<double> kernel;
    std::vector<double> exact;
    std::vector<double> anonymous;
    for (const Peak& peak : peaks) {
        if (peak.kernel < 0.0) {
            state.SkipWithError("an autoplay run failed");
            return;
        }
        if (peak.exact < 0.0 || peak.anonymous < 0.0) {
            state.SkipWithError("an autoplay run wrote no --peak-memory figure");
            return;
        }
        kernel.push_back(peak.kernel);
        exact.push_back(peak.exact);
        anonymous.push_back(peak.anonymous);
    }
    const Summary k = Summarize(kernel);
    const Summary e = Summarize(exact);
    const Summary a = Summarize(anonymous);
    state.counters["matches"] = matches;
    state.counters["runs"] = static_cast<double>(peaks.size());
    state.counters["peak_MB"] = e.median;
    state.counters["peak_spread_MB"] = e.high - e.low;
    state.counters["peak_anon_MB"] = a.median;
    state.counters["maxrss_MB"] = k.median;
    state.counters["maxrss_spread_MB"] = k.high - k.low;
    Summaries()[matches] = {k, e, a};
}
BENCHMARK(BM_PeakMemoryAfterMatches)->Arg(1)->Arg(1000)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void PrintGrowth(const char* what, int longRun, const Summary& one, const Summary& many) {
    const double growth = many.median / one.median;
    std::printf("%s, median: after %d matches / after 1 match: %.4f (%.2f MB / %.2f MB, %+.2f %%); "
                "spread %.2f-%.2f MB / %.2f-%.2f MB\n",
                what, longRun, growth, many.median, one.median, (growth - 1.0) * 100.0, many.low, many.high, one.low,
                one.high);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const auto& summaries = Summaries();
    if (summaries.size() == 2 && summaries.begin()->second.kernel.median > 0.0) {
        const auto& one = summaries.begin()->second;
        const auto& many = summaries.rbegin()->second;
        const int longRun = summaries.rbegin()->first;
        PrintGrowth("peak memory, counted exactly", longRun, one.exact, many.exact);
        PrintGrowth("  of it the program's own pages", longRun, one.anonymous, many.anonymous);
        PrintGrowth("peak memory, kernel's ru_maxrss", longRun, one.kernel, many.kernel);
    }
    return 0;
}
