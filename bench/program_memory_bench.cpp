// The resident size of the long deterministic run, early and late, as figures. It counts what
// the GL driver holds in flight, which follows the machine's load, so it is watched here; the
// memory test judges the program's own heap and GL objects instead.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "app_memory/long_run.h"

namespace {

long median(const std::vector<long>& samples, size_t from, size_t to) {
    std::vector<long> part(samples.begin() + long(from), samples.begin() + long(to));
    std::nth_element(part.begin(), part.begin() + long(part.size() / 2), part.end());
    return part[part.size() / 2];
}

void ProgramResidentSize(benchmark::State& state) {
    constexpr int frames = 6000;
    TempFolder folder;
    prepareLongRun(folder, frames);
    std::vector<long> residentKb;
    for (auto _ : state) {
        residentKb.clear();
        const ProgramRun run = runProgramSampled(folder.path(), longRunArguments(frames), 200,
                                                 residentKb);
        if (run.exitCode != 0 || residentKb.size() < 20) {
            state.SkipWithError("the run failed or was too short to sample");
            return;
        }
    }
    // After the start-up and the first cycles (the first fifth) against the last fifth.
    const size_t n = residentKb.size();
    const long early = median(residentKb, n / 5, 2 * n / 5);
    const long late = median(residentKb, 4 * n / 5, n);
    state.counters["early_kB"] = double(early);
    state.counters["late_kB"] = double(late);
    state.counters["growth_kB"] = double(late - early);
    state.counters["early_peak_kB"] =
        double(*std::max_element(residentKb.begin() + long(n / 5), residentKb.begin() + long(2 * n / 5)));
    state.counters["late_peak_kB"] =
        double(*std::max_element(residentKb.begin() + long(4 * n / 5), residentKb.end()));
}

BENCHMARK(ProgramResidentSize)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
