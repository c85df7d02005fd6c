#include "engine/core/heap.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace engine {

namespace {

struct PeakWatch {
    bool on = false;
    std::uint64_t peak = 0;
    std::uint64_t readings = 0;
};

PeakWatch& Watch() {
    static PeakWatch watch;
    return watch;
}

}  // namespace

void ReturnFreeMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

std::uint64_t ResidentBytes() {
#if defined(__linux__)
    std::FILE* file = std::fopen("/proc/self/smaps_rollup", "r");
    if (!file) return 0;
    char line[256];
    unsigned long long kilobytes = 0;
    bool found = false;
    while (!found && std::fgets(line, sizeof line, file)) {
        found = std::strncmp(line, "Rss:", 4) == 0 && std::sscanf(line + 4, "%llu", &kilobytes) == 1;
    }
    std::fclose(file);
    return found ? static_cast<std::uint64_t>(kilobytes) * 1024u : 0;
#else
    return 0;
#endif
}

void StartResidentPeakWatch() { Watch().on = true; }

bool ResidentPeakWatched() { return Watch().on; }

void MarkResidentPeak() {
    PeakWatch& watch = Watch();
    if (!watch.on) return;
    watch.peak = std::max(watch.peak, ResidentBytes());
    ++watch.readings;
}

std::uint64_t ResidentPeakBytes() { return Watch().peak; }

std::uint64_t ResidentPeakReadings() { return Watch().readings; }

}  // namespace engine
