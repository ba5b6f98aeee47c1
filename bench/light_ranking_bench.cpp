// The per-face light ranking against the ranking written out directly (score every light
// for every face, sort them all), on a room-sized scene of floors with lights moving above.
#include <benchmark/benchmark.h>

#include <random>

#include "floor_timing.h"
#include "render/light_ranking.h"
#include "support/ranking_fixtures.h"

namespace {

// About the shipped room's size: 16 floors of 12 x 12 quads, 4608 faces.
void buildRoom(Scene& scene) {
    for (int i = 0; i < 16; ++i) addFloor(scene, 12, -24.0f + 12.0f * (i % 4), 12.0f * (i / 4) - 20.0f);
}

// `reaching` lights above the floors with the moving lights' range, then `far` lights that
// reach no face, all marked for rescoring as moving and fired lights are every frame.
void placeLights(Scene& scene, int reaching, int far, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> x(-24.0f, 24.0f), z(-44.0f, 4.0f), y(0.5f, 3.0f);
    scene.lightList.clear();
    for (int i = 0; i < reaching; ++i)
        scene.lightList.append(SceneLight{{x(random), y(random), z(random)}, {1, 1, 1}, 4.0f, 1});
    for (int i = 0; i < far; ++i)
        scene.lightList.append(SceneLight{{x(random), 500.0f, z(random)}, {1, 1, 1}, 4.0f, 1});
}

// Each iteration moves the lights to new places and ranks them both ways; the speed-up is
// the ratio of the medians.
void rankingBench(benchmark::State& state, int reaching, int far) {
    Scene scene;
    buildRoom(scene);
    Scene reference;
    buildRoom(reference);
    ReferenceRanking direct;
    FloorComparison comparison;
    unsigned frame = 0;
    for (auto _ : state) {
        placeLights(scene, reaching, far, 100 + frame);
        placeLights(reference, reaching, far, 100 + frame++);
        double fast = secondsOf([&] { assignFaceLights(scene); });
        double directTime = secondsOf([&] { direct.assign(reference); });
        comparison.add(state, fast, directTime);
    }
    state.counters["lights"] = reaching + far;
    state.counters["direct_ms"] = comparison.floorMedian() * 1e3;
    state.counters["speedup_vs_direct"] = comparison.floorMedian() / comparison.subjectMedian();
}

void BM_Ranking(benchmark::State& state) { rankingBench(state, static_cast<int>(state.range(0)), 0); }
BENCHMARK(BM_Ranking)->Arg(12)->Arg(50)->Arg(124)->Arg(500)->UseManualTime()->Unit(benchmark::kMillisecond);

// Twelve lights reach the room; the rest reach nothing. The cost should follow the twelve.
void BM_RankingUnreachedLights(benchmark::State& state) {
    rankingBench(state, 12, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_RankingUnreachedLights)->Arg(0)->Arg(100)->Arg(500)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
