#include <gtest/gtest.h>

#include <sys/mman.h>

#include <cstddef>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/core/heap.h"

namespace engine {
namespace {

#if defined(__linux__)
// Pages mapped and touched here are resident at once, page for page; the
// count must see them all and see them go, not a neighbouring field's figure.
TEST(ResidentSize, CountsPagesAsTheyAreTouchedAndLetGo) {
    constexpr std::size_t kBytes = 16u << 20;
    const ResidentSize before = ResidentSizeNow();
    ASSERT_GT(before.total, 0u);
    ASSERT_GT(before.anonymous, 0u);
    void* block = mmap(nullptr, kBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(block, MAP_FAILED);
    EXPECT_LT(ResidentSizeNow().total, before.total + kBytes / 2);  // mapped, not touched
    for (std::size_t at = 0; at < kBytes; at += 4096) static_cast<volatile char*>(block)[at] = 1;
    const ResidentSize touched = ResidentSizeNow();
    EXPECT_GE(touched.total, before.total + kBytes);
    EXPECT_LT(touched.total, before.total + kBytes + (4u << 20));
    // The block is the process's own memory, not a mapped file.
    EXPECT_GE(touched.anonymous, before.anonymous + kBytes);
    EXPECT_LT(touched.anonymous, before.anonymous + kBytes + (4u << 20));
    munmap(block, kBytes);
    const ResidentSize after = ResidentSizeNow();
    EXPECT_LT(after.total, touched.total - kBytes / 2);
    EXPECT_LT(after.anonymous, touched.anonymous - kBytes / 2);
}
#endif

#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
// Blocks small enough for the heap itself, freed below a block still in use,
// stay resident in the allocator's hands until handed back.
TEST(ReturnFreeMemory, HandsTheHeapsFreedPagesBack) {
    constexpr std::size_t kBlock = 4096;
    constexpr std::size_t kBlocks = 4096;  // 16 MB
    std::vector<std::unique_ptr<char[]>> blocks;
    for (std::size_t i = 0; i < kBlocks; ++i) {
        blocks.push_back(std::make_unique<char[]>(kBlock));
        std::memset(blocks.back().get(), 1, kBlock);
    }
    const auto keeper = std::make_unique<char[]>(kBlock);  // keeps the freed run off the heap's top
    std::memset(keeper.get(), 1, kBlock);
    blocks.clear();
    const ResidentSize freed = ResidentSizeNow();
    ReturnFreeMemory();
    const ResidentSize trimmed = ResidentSizeNow();
    EXPECT_LT(trimmed.anonymous + kBlock * kBlocks / 2, freed.anonymous);
}
#endif

// The watch keeps the highest reading, only once started.
TEST(ResidentSize, ThePeakWatchReadsOnlyOnceStartedAndKeepsTheHighest) {
    MarkResidentPeak();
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
    EXPECT_GT(high, ResidentSizeNow().total + kBytes / 2);
#endif
}

}  // namespace
}  // namespace engine
