// The per-pass batch rewrite against its floor: a plain copy of as many bytes as the batches
// hold (192 per triangle and pass), on the shipped room and on a large synthetic scene.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench_scenes.h"
#include "floor_timing.h"
#include "render/light_ranking.h"
#include "render/pass_batches.h"

namespace {

constexpr int MaxLightsPerTriangle = 50;  // the setting's default

void batchesAgainstCopy(benchmark::State& state, Scene& scene, bool pairs) {
    auto build = [&] {
        if (pairs)
            buildPairPassBatches(scene, MaxLightsPerTriangle);
        else
            buildPassBatches(scene, MaxLightsPerTriangle);
    };
    build();  // buffers reach their size once
    const long long triangles = batchedTriangles(scene, MaxLightsPerTriangle);
    const size_t bytes = static_cast<size_t>(triangles) * 192;
    std::vector<char> source(bytes, 1), target(bytes);
    FloorComparison comparison;
    for (auto _ : state) {
        double subject = secondsOf(build);
        double floor = secondsOf([&] {
            std::memcpy(target.data(), source.data(), bytes);
            benchmark::ClobberMemory();
        });
        comparison.add(state, subject, floor);
    }
    comparison.report(state);
    state.counters["triangles_x_passes"] = static_cast<double>(triangles);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}

void BM_PassBatchesRoom(benchmark::State& state) {
    if (!sharedDevice().ok() || !sharedRoom().ok()) return state.SkipWithError("no room on a device");
    BenchRoom& room = sharedRoom();
    room.showEverything();
    room.nextLights(0.02f);
    assignFaceLights(room.scene);
    batchesAgainstCopy(state, room.scene, state.range(0) != 0);
}
BENCHMARK(BM_PassBatchesRoom)->ArgName("pairs")->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// 10 grids of 100 x 100 cells of 0.1: 200 000 triangles on 50 x 20 units under 124 lights.
void BM_PassBatches200k(benchmark::State& state) {
    if (!sharedDevice().ok()) return state.SkipWithError("no device");
    Scene scene;
    for (int i = 0; i < 10; ++i) addTexturedGrid(scene, 100, 0.1f, 10.0f * (i % 5), -10.0f * (i / 5));
    placeRandomLights(scene, 124, 0.0f, 0.0f, 50.0f, 20.0f, 5);
    assignFaceLights(scene);
    batchesAgainstCopy(state, scene, state.range(0) != 0);
    scene.releaseRenderData();
}
BENCHMARK(BM_PassBatches200k)->ArgName("pairs")->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
