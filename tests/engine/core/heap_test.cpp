#include <gtest/gtest.h>

#include <sys/mman.h>

#include <cstddef>

#include "engine/core/heap.h"

namespace engine {
namespace {

#if defined(__linux__)
// Pages mapped and touched here are resident at once, page for page; the
// count must see them all and see them go, not a neighbouring field's figure.
TEST(ResidentSize, CountsPagesAsTheyAreTouchedAndLetGo) {
    constexpr std::size_t kBytes = 16u << 20;
    const std::uint64_t before = ResidentBytes();
    ASSERT_GT(before, 0u);
    void* block = mmap(nullptr, kBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(block, MAP_FAILED);
    EXPECT_LT(ResidentBytes(), before + kBytes / 2);  // mapped, not touched
    for (std::size_t at = 0; at < kBytes; at += 4096) static_cast<volatile char*>(block)[at] = 1;
    const std::uint64_t touched = ResidentBytes();
    EXPECT_GE(touched, before + kBytes);
    EXPECT_LT(touched, before + kBytes + (4u << 20));
    munmap(block, kBytes);
    EXPECT_LT(ResidentBytes(), touched - kBytes / 2);
}
#endif

// The watch keeps the highest reading, only once started.
TEST(ResidentSize, ThePeakWatchReadsOnlyOnceStartedAndKeepsTheHighest) {
    MarkResidentPeak();
    EXPECT_FALSE(ResidentPeakWatched());
    EXPECT_EQ(ResidentPeakReadings(), 0u);
    EXPECT_EQ(ResidentPeakBytes(), 0u);
    StartResidentPeakWatch();
#if defined(__linux__)
    constexpr std::size_t kBytes = 8u << 20;
    void* block = mmap(nullptr, kBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(block, MAP_FAILED);
    for (std::size_t at = 0; at < kBytes; at += 4096) static_cast<volatile char*>(block)[at] = 1;
    MarkResidentPeak();
    const std::uint64_t high = ResidentPeakBytes();
    munmap(block, kBytes);
    MarkResidentPeak();
    EXPECT_EQ(ResidentPeakReadings(), 2u);
    EXPECT_EQ(ResidentPeakBytes(), high);
    EXPECT_GT(high, ResidentBytes() + kBytes / 2);
#endif
}

}  // namespace
}  // namespace engine
