// The processor's work of a lit frame on the shipped room as the lights grow: moving lights,
// light list, ranking, batch rewrite and the passes' calls through our device layer, per
// triangle x pass drawn, in total and part by part. A 64 x 48 viewport keeps the pixels out;
// the calls are waited for.
#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include "bench_scenes.h"
#include "core/device_globals.h"
#include "floor_timing.h"
#include "lit_frame.h"
#include "render/light_ranking.h"
#include "render/lit_renderer.h"
#include "render/pass_batches.h"

namespace {

constexpr int MaxLightsPerTriangle = 50;  // the setting's default
constexpr int Mode = 1;

// The twelve moving lights and the rest fired at the walls; the static lights are off, so
// the light list holds exactly `lights`.
void BM_FrameWorkGrowth(benchmark::State& state) {
    LitFrame& frame = sharedLitFrame();
    BenchRoom& room = sharedRoom();
    if (!frame.ok() || !room.ok()) return state.SkipWithError("no room or programs");
    const int lights = static_cast<int>(state.range(0));
    room.staticLightsOn = 0;
    room.fireAtWalls(lights - 12, 7);
    frame.look(800, 600);
    D3DVIEWPORT8 small = {0, 0, 64, 48, 0.0f, 1.0f};
    d3dDevice->SetViewport(&small);
    // The parts in the frame's order, each timed: lights and ranking, batches, the passes.
    auto moveAndRank = [&] {
        room.nextLights(0.02f);
        assignFaceLights(room.scene);
    };
    auto batches = [&] { buildPassBatches(room.scene, MaxLightsPerTriangle); };
    const LightingMode* info = lightingModeInfo(Mode);
    auto passes = [&] {
        d3dDevice->BeginScene();
        for (int stage : info->cubeStages)
            if (stage >= 0) d3dDevice->SetTexture(stage, frame.cube.texture);
        d3dDevice->SetVertexShader(frame.oneLight.handle);
        drawLitPasses(room.scene, MaxLightsPerTriangle, frame.pixel[info->firstPassProgram].handle,
                      frame.pixel[info->laterPassProgram].handle, false);
        d3dDevice->SetPixelShader(0);
        d3dDevice->EndScene();
        glFinish();
    };
    moveAndRank();  // rankings and the stream buffer reach their size
    batches();
    passes();
    std::vector<double> times, ranking, rewrite, submission;
    long long drawn = 0;
    for (auto _ : state) {
        double parts[3] = {secondsOf(moveAndRank), secondsOf(batches), secondsOf(passes)};
        state.SetIterationTime(parts[0] + parts[1] + parts[2]);
        times.push_back(parts[0] + parts[1] + parts[2]);
        ranking.push_back(parts[0]);
        rewrite.push_back(parts[1]);
        submission.push_back(parts[2]);
        drawn = batchedTriangles(room.scene, MaxLightsPerTriangle);
    }
    const double perUnit = drawn > 0 ? 1e9 / static_cast<double>(drawn) : 0.0;
    state.counters["lights"] = room.scene.lightList.size();
    state.counters["triangles_x_passes"] = static_cast<double>(drawn);
    state.counters["ns_per_triangle_pass"] = medianOf(times) * perUnit;
    state.counters["ranking_ns"] = medianOf(ranking) * perUnit;
    state.counters["batches_ns"] = medianOf(rewrite) * perUnit;
    state.counters["passes_ns"] = medianOf(submission) * perUnit;
    D3DVIEWPORT8 whole = {0, 0, 800, 600, 0.0f, 1.0f};
    d3dDevice->SetViewport(&whole);
    room.fireAtWalls(0, 7);
    room.staticLightsOn = 1;
}
BENCHMARK(BM_FrameWorkGrowth)->ArgName("lights")->Arg(12)->Arg(50)->Arg(116)->Arg(500)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
