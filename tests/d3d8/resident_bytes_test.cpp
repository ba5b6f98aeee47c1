// The resident size the memory log writes follows the pages the process touches, in bytes.
#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <iterator>
#include <memory>

#include "heap_in_use.h"

TEST(ResidentBytes, GrowByTheBlockTheProcessWrites) {
    constexpr size_t block = size_t{64} << 20;
    const size_t before = residentBytes();
    ASSERT_GT(before, 0u);
    const std::unique_ptr<char[]> bytes(new char[block]);
    // One write a page brings each page in; volatile keeps the writes.
    volatile char* const pages = bytes.get();
    for (size_t at = 0; at < block; at += 1024) pages[at] = 1;
    const size_t after = residentBytes();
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
