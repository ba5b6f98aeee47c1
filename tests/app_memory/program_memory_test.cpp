// A long deterministic run keeps its resident size flat once the first frames have allocated
// what the program needs: per-frame lists, fired lights and batches reuse their storage.
#include "app/program_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The median of samples[from, to).
long median(std::vector<long> samples, size_t from, size_t to) {
    std::vector<long> part(samples.begin() + static_cast<long>(from),
                           samples.begin() + static_cast<long>(to));
    std::nth_element(part.begin(), part.begin() + static_cast<long>(part.size() / 2), part.end());
    return part[part.size() / 2];
}

// The largest median of five consecutive samples in [from, to).
long smoothedPeak(const std::vector<long>& samples, size_t from, size_t to) {
    long peak = 0;
    for (size_t i = from; i + 5 <= to; ++i) peak = std::max(peak, median(samples, i, i + 5));
    return peak;
}

TEST(ProgramMemory, TenThousandFramesKeepTheResidentSizeFlat) {
    TempFolder folder;
    folder.copyShippedData();
    // A small window: the frames cost less, and what could leak does not depend on the size.
    std::ifstream in(folder.file("data/init.txt"));
    std::stringstream config;
    config << in.rdbuf();
    std::string text = config.str();
    text.replace(text.find("width = 800"), 11, "width = 160");
    text.replace(text.find("height = 600"), 12, "height = 120");
    folder.write("data/init.txt", text);
    // Fire all the time while walking out and back and turning there and back, so lights are
    // fired, fly, rest, fade and are removed over and over. Every cycle repeats the first, so
    // the first one meets the largest light list the run will have; a growing size after it
    // is a leak, not a new need.
    std::string script = "1 key F1 down\n2 key F1 up\n3 button left down\n";
    for (int frame = 3; frame < 10000; frame += 400) {
        const std::string f = std::to_string(frame), turn = std::to_string(frame + 100),
                          back = std::to_string(frame + 200), home = std::to_string(frame + 300);
        script += f + " key W down\n" + turn + " key W up\n" + turn + " mouse 300 0\n" + back +
                  " key S down\n" + home + " key S up\n" + home + " mouse -300 0\n";
    }
    folder.write("script.txt", script);

    std::vector<long> residentKb;
    const ProgramRun run = runProgramSampled(
        folder.path(), "--frame-time 0.02 --seed 11 --frames 10000 --script script.txt", 200,
        residentKb);
    ASSERT_EQ(run.exitCode, 0);
    ASSERT_GE(residentKb.size(), 20u);
    // The start-up and the first cycles lie in the first fifth; the size then stays within
    // the allocator's noise.
    const size_t n = residentKb.size();
    const long early = median(residentKb, n / 5, 2 * n / 5);
    const long late = median(residentKb, 4 * n / 5, n);
    // Peaks of the size over a second (five samples), so one sample taken while the GL
    // driver still holds a few orphaned buffers does not count as growth.
    const long earlyPeak = smoothedPeak(residentKb, n / 5, 2 * n / 5);
    const long latePeak = smoothedPeak(residentKb, 4 * n / 5, n);
    EXPECT_LT(late - early, 1536) << "early " << early << " kB, late " << late << " kB";
    EXPECT_LT(latePeak - earlyPeak, 2048) << "early peak " << earlyPeak << " kB, late peak "
                                          << latePeak << " kB";
}

}  // namespace
