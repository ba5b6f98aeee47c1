// A whole lit frame in each mode (lights moved by a fixed frame time, ranking, batch rewrite,
// passes) against the same frame with the cheapest pixel program in every pass: the same
// passes, geometry, textures and states, so the difference is what the shipped programs'
// pixel work costs; and against the same frame with hand-written GLSL of the shipped programs,
// so that difference is what their translation costs. All sides are warmed alike and run in
// turn, each first in its turn.
#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/device_globals.h"
#include "floor_timing.h"
#include "hand_written_programs.h"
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

// The picture the frame just drawn presents, one byte per channel; empty when unreadable.
std::vector<unsigned char> presentedPicture() {
    std::vector<unsigned char> bytes;
    d3dDevice->Present(nullptr, nullptr, nullptr, nullptr);
    D3DDISPLAYMODE mode;
    IDirect3DSurface8* surface = nullptr;
    if (d3dDevice->GetDisplayMode(&mode) != D3D_OK ||
        d3dDevice->CreateImageSurface(mode.Width, mode.Height, D3DFMT_A8R8G8B8, &surface) != D3D_OK)
        return bytes;
    D3DLOCKED_RECT locked;
    if (d3dDevice->GetFrontBuffer(surface) == D3D_OK && surface->LockRect(&locked, nullptr, D3DLOCK_READONLY) == D3D_OK) {
        for (UINT y = 0; y < mode.Height; ++y) {
            const unsigned char* row = static_cast<const unsigned char*>(locked.pBits) + y * locked.Pitch;
            bytes.insert(bytes.end(), row, row + mode.Width * 4);
        }
        surface->UnlockRect();
    }
    surface->Release();
    return bytes;
}

// The largest difference of a colour channel between the pictures of the two program sets
// with the lights held still (the hand-written programs must draw what the shipped ones
// draw), or -1 when the pictures cannot be read.
int largestDifference(const std::function<void(float)>& shippedFrame, const std::function<void(float)>& handFrame) {
    shippedFrame(0.0f);
    const std::vector<unsigned char> shippedPicture = presentedPicture();
    handFrame(0.0f);
    const std::vector<unsigned char> handPicture = presentedPicture();
    if (shippedPicture.empty() || shippedPicture.size() != handPicture.size()) return -1;
    int largest = 0;
    for (size_t i = 0; i < shippedPicture.size(); ++i)
        largest = std::max(largest, std::abs(shippedPicture[i] - handPicture[i]));
    return largest;
}

// The lit frame at width x height against its cheapest-program and hand-written twins; the
// view is drawn into the top left of the 800 x 600 back buffer, as a window of that size
// would be.
void wholeFrame(benchmark::State& state, int mode, UINT width, UINT height) {
    LitFrame& frame = sharedLitFrame();
    BenchRoom& room = sharedRoom();
    if (!frame.ok() || !room.ok()) return state.SkipWithError("no room or programs");
    static CheapestPrograms cheapest;
    if (!cheapest.ok()) return state.SkipWithError("no cheapest program");
    static HandWrittenPrograms handWritten;
    if (!handWritten.ok()) return state.SkipWithError("no hand-written programs");
    const LightingMode* info = lightingModeInfo(mode);
    const LitPrograms shipped = {frame.oneLight, frame.twoLights, frame.pixel, frame.cube};
    const LitPrograms floorPrograms = {frame.oneLight, frame.twoLights, cheapest.pixel, frame.cube};
    const LitPrograms handPrograms = {frame.oneLight, frame.twoLights, handWritten.pixel, frame.cube};
    frame.look(static_cast<float>(width), static_cast<float>(height));
    D3DVIEWPORT8 view = {0, 0, width, height, 0.0f, 1.0f};
    d3dDevice->SetViewport(&view);
    auto litFrame = [&](const LitPrograms& programs, float frameTime) {
        d3dDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        d3dDevice->BeginScene();
        room.nextLights(frameTime);
        assignFaceLights(room.scene);
        renderLitScene(room.scene, mode, MaxLightsPerTriangle, programs);
        d3dDevice->EndScene();
        glFinish();
    };
    const std::function<void()> sides[3] = {[&] { litFrame(shipped, FrameTime); },
                                            [&] { litFrame(floorPrograms, FrameTime); },
                                            [&] { litFrame(handPrograms, FrameTime); }};
    // Buffers reach their size and every program combination is compiled, on every side.
    for (int warm = 0; warm < 2; ++warm)
        for (const auto& side : sides) side();
    const int difference = largestDifference([&](float still) { litFrame(shipped, still); },
                                             [&](float still) { litFrame(handPrograms, still); });
    if (difference < 0) return state.SkipWithError("the pictures cannot be read");
    FloorComparison cheapestFloor, handFloor;
    int first = 0;
    for (auto _ : state) {
        double seconds[3];
        for (int turn = 0; turn < 3; ++turn) {
            const int side = (first + turn) % 3;
            seconds[side] = secondsOf(sides[side]);
        }
        first = (first + 1) % 3;
        cheapestFloor.add(state, seconds[0], seconds[1]);
        handFloor.addBeside(seconds[0], seconds[2]);
    }
    cheapestFloor.report(state);
    handFloor.report(state, "glsl_");
    state.counters["glsl_largest_difference"] = difference;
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
