// The device layer's cost: one frame's passes on the room drawn through it, against the GL
// calls it made issued again directly. A small viewport keeps the pixels from hiding the
// calls; both sides end with glFinish. The wire frame is drawn as lines on a context without
// polygon modes (TARNWICK_GL=es3), by polygon mode on GL.
#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include "core/device_globals.h"
#include "floor_timing.h"
#include "gl_call_tape.h"
#include "lit_frame.h"
#include "render/light_ranking.h"
#include "render/pass_batches.h"

namespace {

// Times a room frame drawn through the device layer against a replay of the GL calls that frame
// made. Lights are moved and assigned and the batches built once, before timing, so each iteration
// repeats the same drawing. Both sides finish the GL queue inside their timed span, and the
// difference of the medians is reported as the layer's own cost.
constexpr int MaxLightsPerTriangle = 50;

void BM_DeviceLayerFrame(benchmark::State& state) {
    LitFrame& frame = sharedLitFrame();
    if (!frame.ok() || !sharedRoom().ok()) return state.SkipWithError("no room or programs");
    Scene& scene = sharedRoom().scene;
    const int mode = static_cast<int>(state.range(0));
    frame.look(800, 600);
    sharedRoom().nextLights(0.02f);
    assignFaceLights(scene);
    if (lightingModeInfo(mode)->lightsPerPass == 2)
        buildPairPassBatches(scene, MaxLightsPerTriangle);
    else
        buildPassBatches(scene, MaxLightsPerTriangle);
    d3dDevice->SetRenderState(D3DRS_FILLMODE, state.range(1) ? D3DFILL_WIREFRAME : D3DFILL_SOLID);
    D3DVIEWPORT8 small = {0, 0, 64, 48, 0.0f, 1.0f};
    d3dDevice->SetViewport(&small);
    auto throughLayer = [&] {
        frame.drawPasses(scene, mode, MaxLightsPerTriangle);
        glFinish();
    };
    throughLayer();
    GlCallTape tape;
    tape.record([&] { frame.drawPasses(scene, mode, MaxLightsPerTriangle); });
    FloorComparison comparison;
    for (auto _ : state) {
        double layer = secondsOf(throughLayer);
        double direct = secondsOf([&] {
            tape.replay();
            glFinish();
        });
        comparison.add(state, layer, direct);
    }
    comparison.report(state);
    state.counters["gl_calls"] = static_cast<double>(tape.size());
    state.counters["drawn_triangles"] = static_cast<double>(batchedTriangles(scene, MaxLightsPerTriangle));
    state.counters["layer_us"] = (comparison.subjectMedian() - comparison.floorMedian()) * 1e6;
    D3DVIEWPORT8 whole = {0, 0, 800, 600, 0.0f, 1.0f};
    d3dDevice->SetViewport(&whole);
    d3dDevice->SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
}
BENCHMARK(BM_DeviceLayerFrame)
    ->ArgNames({"mode", "wire_frame"})
    ->Args({1, 0})
    ->Args({4, 0})
    ->Args({7, 0})
    ->Args({1, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
