// The resident size the memory log writes follows the pages the process touches, in bytes.
#include <gtest/gtest.h>

#include <sys/mman.h>

#include <cstddef>
#include <filesystem>
#include <iterator>

#include "heap_in_use.h"

TEST(ResidentBytes, GrowByTheBlockTheProcessWrites) {
    constexpr size_t block = size_t{64} << 20;
    // A mapping of its own: the allocator could hand out pages already in memory.
    void* const mapped = mmap(nullptr, block, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(mapped, MAP_FAILED);
    const size_t before = residentBytes();
    ASSERT_GT(before, 0u);
    // One write a page brings each page in; volatile keeps the writes.
    volatile char* const pages = static_cast<char*>(mapped);
    for (size_t at = 0; at < block; at += 1024) pages[at] = 1;
    const size_t after = residentBytes();
    munmap(mapped, block);
    EXPECT_GE(after, before + block - block / 16) << before << " then " << after;
    EXPECT_LE(after, before + block + block / 16) << before << " then " << after;
}

// The log asks every 20th frame for as long as the program runs.
TEST(ResidentBytes, LeaveNoFileOpen) {
    const auto openFiles = [] {
        const std::filesystem::directory_iterator files("/proc/self/fd");
        return std::distance(begin(files), end(files));
    };
    const auto before = openFiles();
    for (int ask = 0; ask < 100; ++ask) ASSERT_GT(residentBytes(), 0u);
    EXPECT_EQ(openFiles(), before);
}
