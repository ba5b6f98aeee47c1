// Timing against a floor in the same run: the subject and its floor run in turn, and their
// medians are compared, so load from other processes on a shared machine hits both alike.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

template <typename Work>
double secondsOf(Work&& work) {
    auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

inline double medianOf(std::vector<double> values) {
    if (values.empty()) return 0.0;
    auto middle = values.begin() + values.size() / 2;
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

// Collects subject and floor times of each iteration; the iteration's own time is the
// subject's (benchmarks using it are registered with UseManualTime).
class FloorComparison {
public:
    void add(benchmark::State& state, double subjectSeconds, double floorSeconds) {
        state.SetIterationTime(subjectSeconds);
        addBeside(subjectSeconds, floorSeconds);
    }
    // A second floor of the same subject beside a comparison that add() sets the time for.
    void addBeside(double subjectSeconds, double floorSeconds) {
        subject.push_back(subjectSeconds);
        floor.push_back(floorSeconds);
    }
    double subjectMedian() const { return medianOf(subject); }
    double floorMedian() const { return medianOf(floor); }

    // ratio = subject / floor; the floor's median time in milliseconds beside it. A prefix
    // tells floors of one subject apart.
    void report(benchmark::State& state, const std::string& prefix = "") const {
        state.counters[prefix + "floor_ms"] = floorMedian() * 1e3;
        state.counters[prefix + "ratio"] = floorMedian() > 0 ? subjectMedian() / floorMedian() : 0.0;
    }

private:
    std::vector<double> subject;
    std::vector<double> floor;
};
