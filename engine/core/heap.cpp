/*
 * Returns freed heap pages to the system where glibc allows it, and measures resident memory from
 * the kernel's summary of the process. The peak functions share one process-wide record: marking
 * adds a reading only after the watch has been started, and the getters report what the marks have
 * gathered so far.
 */
#include "engine/core/heap.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

// Included before the C library is asked about: __GLIBC__ is only defined
// once one of its headers is in, and the trim below must not vanish with a
// change of includes above.
#if __has_include(<malloc.h>)
#include <malloc.h>
#endif

namespace engine {

namespace {

struct PeakWatch {
    bool on = false;
    std::uint64_t peak = 0;
    std::uint64_t anonymousPeak = 0;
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

ResidentSize ResidentSizeNow() {
    ResidentSize size;
#if defined(__linux__)
    std::FILE* file = std::fopen("/proc/self/smaps_rollup", "r");
    if (!file) return size;
    char line[256];
    unsigned long long kilobytes = 0;
    bool total = false;
    bool anonymous = false;
    // Each flag keeps the first figure found, and the loop ends early once both are in. A line
    // "Rss: 2048 kB" gives 2048 * 1024 = 2097152 bytes.
    while ((!total || !anonymous) && std::fgets(line, sizeof line, file)) {
        if (!total && std::strncmp(line, "Rss:", 4) == 0 && std::sscanf(line + 4, "%llu", &kilobytes) == 1) {
            size.total = static_cast<std::uint64_t>(kilobytes) * 1024u;
            total = true;
        } else if (!anonymous && std::strncmp(line, "Anonymous:", 10) == 0 &&
                   std::sscanf(line + 10, "%llu", &kilobytes) == 1) {
            size.anonymous = static_cast<std::uint64_t>(kilobytes) * 1024u;
            anonymous = true;
        }
    }
    std::fclose(file);
    // An anonymous count without a total would mislead, so both go back to 0, the value for
    // "cannot tell".
    if (!total) size = ResidentSize{};
#endif
    return size;
}

void StartResidentPeakWatch() { Watch().on = true; }

void MarkResidentPeak() {
    PeakWatch& watch = Watch();
    if (!watch.on) return;
    const ResidentSize now = ResidentSizeNow();
    // The two maxima move independently: readings of 100 total with 40 anonymous, then 90 with 60,
    // leave peaks of 100 and 60.
    watch.peak = std::max(watch.peak, now.total);
    watch.anonymousPeak = std::max(watch.anonymousPeak, now.anonymous);
    ++watch.readings;
}

std::uint64_t ResidentPeakBytes() { return Watch().peak; }

std::uint64_t ResidentPeakAnonymousBytes() { return Watch().anonymousPeak; }

std::uint64_t ResidentPeakReadings() { return Watch().readings; }

}  // namespace engine
