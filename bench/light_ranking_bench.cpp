// The per-face light ranking against the ranking written out directly (score every light
// for every face, sort them all), on a room-sized scene of floors with lights moving above.
#include <benchmark/benchmark.h>

#include <chrono>
#include <random>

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

double secondsPerFrame(bool (*rank)(Scene&), Scene& scene, int reaching, int far, int frames) {
    auto start = std::chrono::steady_clock::now();
    for (int f = 0; f < frames; ++f) {
        placeLights(scene, reaching, far, 100 + f);
        rank(scene);
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / frames;
}

void rankingBench(benchmark::State& state, int reaching, int far) {
    Scene scene;
    buildRoom(scene);
    Scene reference;
    buildRoom(reference);
    double referenceSeconds = secondsPerFrame(referenceAssignFaceLights, reference, reaching, far, 3);
    unsigned frame = 0;
    for (auto _ : state) {
        state.PauseTiming();
        placeLights(scene, reaching, far, 100 + (frame++ % 3));
        state.ResumeTiming();
        assignFaceLights(scene);
    }
    double fastSeconds = secondsPerFrame(assignFaceLights, scene, reaching, far, 3);
    state.counters["lights"] = reaching + far;
    state.counters["speedup_vs_direct"] = referenceSeconds / fastSeconds;
}

void BM_Ranking(benchmark::State& state) { rankingBench(state, static_cast<int>(state.range(0)), 0); }
BENCHMARK(BM_Ranking)->Arg(12)->Arg(50)->Arg(124)->Arg(500)->Unit(benchmark::kMillisecond);

// Twelve lights reach the room; the rest reach nothing. The cost should follow the twelve.
void BM_RankingUnreachedLights(benchmark::State& state) {
    rankingBench(state, 12, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_RankingUnreachedLights)->Arg(0)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond);

}  // namespace
