// A whole lit frame in each mode (lights moved by a fixed frame time, ranking, batch rewrite,
// passes) against the same frame with the cheapest pixel program in every pass: the same
// passes, geometry, textures and states, so the difference is what the shipped programs'
// pixel work costs. Both sides are warmed alike and run in turn.
#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "core/device_globals.h"
#include "floor_timing.h"
#include "lit_frame.h"
#include "render/light_ranking.h"
#include "render/lit_renderer.h"

namespace {

constexpr int MaxLightsPerTriangle = 50;  // the setting's default
constexpr float FrameTime = 0.02f;

// Every program slot holds a one-instruction program that writes a dim constant.
class CheapestPrograms {
public:
    CheapestPrograms() {
        const std::string path = (std::filesystem::temp_directory_path() / "tarnwick_cheapest_ps.txt").string();
        FILE* file = std::fopen(path.c_str(), "w");
        if (!file) return;
        std::fputs("ps.1.1\ndef c7, 0.01, 0.01, 0.01, 0\nmov r0, c7\n", file);
        std::fclose(file);
        ready = true;
        for (PixelShaderProgram& program : pixel) ready = ready && program.load(path.c_str());
        std::remove(path.c_str());
    }
    bool ok() const { return ready; }

    PixelShaderProgram pixel[PixelProgramCount];

private:
    bool ready = false;
};

// The passes drawLitPasses draws something in: pass 0, then every `step` below the setting.
int drawnPasses(const Scene& scene, int step) {
    int passes = 0;
    int last = std::min(scene.lightList.size(), MaxLightsPerTriangle);
    for (int pass = 0; pass < last; pass = pass == 0 ? step : pass + step) {
        bool drawn = false;
        for (int k = 0; k < scene.objects.size() && !drawn; ++k) {
            const ObjectRenderData& data = scene.renderData[k];
            drawn = scene.objects[k].visible && data.passBatches && pass < data.passBatchCount &&
                    data.passBatches[pass].triangleCount > 0;
        }
        passes += drawn;
    }
    return passes;
}

// The lit frame at width x height against its cheapest-program twin; the view is drawn
// into the top left of the 800 x 600 back buffer, as a window of that size would be.
void wholeFrame(benchmark::State& state, int mode, UINT width, UINT height) {
    LitFrame& frame = sharedLitFrame();
    BenchRoom& room = sharedRoom();
    if (!frame.ok() || !room.ok()) return state.SkipWithError("no room or programs");
    static CheapestPrograms cheapest;
    if (!cheapest.ok()) return state.SkipWithError("no cheapest program");
    const LightingMode* info = lightingModeInfo(mode);
    const LitPrograms shipped = {frame.oneLight, frame.twoLights, frame.pixel, frame.cube};
    const LitPrograms floorPrograms = {frame.oneLight, frame.twoLights, cheapest.pixel, frame.cube};
    frame.look(static_cast<float>(width), static_cast<float>(height));
    D3DVIEWPORT8 view = {0, 0, width, height, 0.0f, 1.0f};
    d3dDevice->SetViewport(&view);
    auto litFrame = [&](const LitPrograms& programs) {
        d3dDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        d3dDevice->BeginScene();
        room.nextLights(FrameTime);
        assignFaceLights(room.scene);
        renderLitScene(room.scene, mode, MaxLightsPerTriangle, programs);
        d3dDevice->EndScene();
        glFinish();
    };
    auto shippedFrame = [&] { litFrame(shipped); };
    auto floorFrame = [&] { litFrame(floorPrograms); };
    // Buffers reach their size and every program combination is compiled, on both sides.
    for (int warm = 0; warm < 2; ++warm) {
        shippedFrame();
        floorFrame();
    }
    FloorComparison comparison;
    bool shippedFirst = true;
    for (auto _ : state) {
        double subject = 0, floor = 0;
        if (shippedFirst) {
            subject = secondsOf(shippedFrame);
            floor = secondsOf(floorFrame);
        } else {
            floor = secondsOf(floorFrame);
            subject = secondsOf(shippedFrame);
        }
        shippedFirst = !shippedFirst;
        comparison.add(state, subject, floor);
    }
    comparison.report(state);
    state.counters["passes"] = drawnPasses(room.scene, info->lightsPerPass);
    state.counters["triangles_x_passes"] = static_cast<double>(batchedTriangles(room.scene, MaxLightsPerTriangle));
    D3DVIEWPORT8 whole = {0, 0, 800, 600, 0.0f, 1.0f};
    d3dDevice->SetViewport(&whole);
}

void BM_WholeFrame(benchmark::State& state) { wholeFrame(state, static_cast<int>(state.range(0)), 800, 600); }
BENCHMARK(BM_WholeFrame)->ArgName("mode")->DenseRange(1, 7)->UseManualTime()->Unit(benchmark::kMillisecond);

// Mode 1 in windows of 200 x 150 to 800 x 600: how the frame grows with its pixels.
void BM_WholeFrameWindow(benchmark::State& state) {
    const UINT width = static_cast<UINT>(state.range(0));
    wholeFrame(state, 1, width, width * 3 / 4);
}
BENCHMARK(BM_WholeFrameWindow)->ArgName("width")->Arg(200)->Arg(400)->Arg(800)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
