// A long deterministic run holds no more once the first cycles of its script have allocated
// what the program needs: per-frame lists, fired lights and batches reuse their storage, and
// GL objects are not made anew. Judged by what the program itself holds (heap in use, live GL
// objects of the device layer), not by the resident size, which also counts what the GL
// driver keeps in flight and so follows the machine's load; but in a window on the driver a
// portability run names, the resident size must hold too.
#include "long_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "gl_drivers.h"

namespace {

struct MemoryLine {
    long present;
    long heapBytes;
    long textures;
    long buffers;
    long programs;
    long residentBytes;
};

std::vector<MemoryLine> readMemoryLog(const std::string& path) {
    std::ifstream in(path);
    std::vector<MemoryLine> lines;
    MemoryLine line{};
    while (in >> line.present >> line.heapBytes >> line.textures >> line.buffers >> line.programs >>
           line.residentBytes)
        lines.push_back(line);
    return lines;
}

// The largest value of `field` over the lines of presents [from, to).
long peak(const std::vector<MemoryLine>& lines, long MemoryLine::*field, long from, long to) {
    long most = -1;
    for (const MemoryLine& line : lines)
        if (line.present >= from && line.present < to) most = std::max(most, line.*field);
    return most;
}

TEST(ProgramMemory, SixThousandFramesHoldNoMoreHeapNorGlObjects) {
    TempFolder folder;
    constexpr int frames = 6000;
    prepareLongRun(folder, frames);

    // The software rasterizer on the drawing thread itself keeps no frames in flight, so the
    // heap holds what the program holds.
    setenv("LP_NUM_THREADS", "0", 1);
    setenv("TARNWICK_MEMORY_LOG", folder.file("memory.log").c_str(), 1);
    const ProgramRun run = runProgram(folder.path(), longRunArguments(frames));
    unsetenv("TARNWICK_MEMORY_LOG");
    unsetenv("LP_NUM_THREADS");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const std::vector<MemoryLine> lines = readMemoryLog(folder.file("memory.log"));
    ASSERT_GE(lines.size(), size_t(frames / 20 - 1));

    // Frames 2000 to 3600 are four cycles after the first ones met every need; the last four
    // cycles must not hold more.
    const long earlyFrom = 2000, earlyTo = 3600, lateFrom = 4400, lateTo = frames + 1;
    for (auto [name, field] : {std::pair{"textures", &MemoryLine::textures},
                               std::pair{"vertex buffers", &MemoryLine::buffers},
                               std::pair{"programs", &MemoryLine::programs}}) {
        EXPECT_LE(peak(lines, field, lateFrom, lateTo), peak(lines, field, earlyFrom, earlyTo))
            << name;
    }
    const long earlyHeap = peak(lines, &MemoryLine::heapBytes, earlyFrom, earlyTo);
    const long lateHeap = peak(lines, &MemoryLine::heapBytes, lateFrom, lateTo);
    // The allocator's own bookkeeping moves by a few kB; a leak of 64 bytes a frame is 100 kB.
    EXPECT_LT(lateHeap - earlyHeap, 64 * 1024)
        << "early peak " << earlyHeap << " bytes, late peak " << lateHeap << " bytes";
}

// The resident size the line of `present` logged, -1 when there is none.
long residentAt(const std::vector<MemoryLine>& lines, long present) {
    for (const MemoryLine& line : lines)
        if (line.present == present) return line.residentBytes;
    return -1;
}

// As the program runs for a person: in a window on an X display (the portability run gives
// one), not offscreen, since what a driver keeps for a window is what grew.
TEST(ProgramMemory, ResidentSizeInAWindowHoldsOnTheTestedDriver) {
    const TestedDriver* driver = testedDriver();
    if (!driver) GTEST_SKIP() << "not a portability run (TARNWICK_TESTED_DRIVER)";
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "needs an X display";
    TempFolder folder;
    constexpr int frames = 3000;
    prepareLongRun(folder, frames);

    const std::string videoDriver = std::getenv("SDL_VIDEODRIVER") ? std::getenv("SDL_VIDEODRIVER") : "";
    unsetenv("SDL_VIDEODRIVER");
    setenv("TARNWICK_D3D8_LOG", "1", 1);
    setenv("TARNWICK_MEMORY_LOG", folder.file("memory.log").c_str(), 1);
    const ProgramRun run = runProgram(folder.path(), longRunArguments(frames));
    unsetenv("TARNWICK_MEMORY_LOG");
    unsetenv("TARNWICK_D3D8_LOG");
    if (!videoDriver.empty()) setenv("SDL_VIDEODRIVER", videoDriver.c_str(), 1);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const std::string line = driverLine(run.errors);
    ASSERT_TRUE(isDriver(*driver, line)) << "asked for " << driver->name << ", got " << line;

    // Start-up and the first fired lights are behind frame 300; what a driver kept with every
    // frame (40 kB over zink's GLX) added over a third by frame 3000.
    const std::vector<MemoryLine> lines = readMemoryLog(folder.file("memory.log"));
    const long early = residentAt(lines, 300), late = residentAt(lines, frames);
    ASSERT_GT(early, 0);
    ASSERT_GT(late, 0);
    EXPECT_LE(late, early + early / 10) << "frame 300: " << early / 1024 << " kB, frame " << frames
                                         << ": " << late / 1024 << " kB";
}

}  // namespace
