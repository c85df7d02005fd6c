#pragma once
// The process heap. A session builds a whole map of tables and lets go of the
// one before it, match after match; the allocator keeps what was freed, in
// pieces, and a long session's resident size creeps up with them. Handing
// the free pages back before such a build keeps it to what is in use.

#include <cstdint>

namespace engine {

// Returns the heap's free pages to the system and merges its free pieces, where
// the C library can; elsewhere it does nothing. It costs a walk of the heap:
// call it before a large build, not every frame.
void ReturnFreeMemory();

// The process's resident size in bytes, counted page by page: all of it, and
// the pages of its own (heap, stacks, anonymous maps), the rest being mapped
// files (the program, its libraries), which the system may share or drop and
// fault back in. 0 where the system cannot tell. The kernel's running figures
// (VmRSS, and the peak it keeps for wait4) add up per-CPU counts lazily and
// can be a few hundred kB off either way; this walks the page tables instead,
// so it is exact, and costs a fraction of a millisecond: for measuring, not
// for every frame.
struct ResidentSize {
    std::uint64_t total = 0;
    std::uint64_t anonymous = 0;
};
ResidentSize ResidentSizeNow();

// The highest exact resident size seen at the moments the program marks as
// its high points (a map copy built next to the old one, the end of the run).
// Off until started; while off, marking costs nothing.
void StartResidentPeakWatch();
void MarkResidentPeak();                 // reads the resident size now when watching
std::uint64_t ResidentPeakBytes();       // 0 before the first reading
std::uint64_t ResidentPeakAnonymousBytes();  // the highest anonymous count, at whichever reading
std::uint64_t ResidentPeakReadings();    // how many readings were taken

}  // namespace engine
