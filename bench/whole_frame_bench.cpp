// A whole lit frame at 800 x 600 in each mode (lights moved by a fixed frame time, ranking,
// batch rewrite, passes) against its floor: as many full-screen quads as the frame drew
// passes, each with a one-instruction pixel program, added on top of each other.
#include <benchmark/benchmark.h>

#include <d3dx8.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstring>

#include "core/device_globals.h"
#include "floor_timing.h"
#include "lit_frame.h"
#include "render/lit_renderer.h"
#include "render/light_ranking.h"

namespace {

constexpr int MaxLightsPerTriangle = 50;  // the setting's default
constexpr float FrameTime = 0.02f;

struct ScreenVertex {
    float x, y, z, rhw;
};

// The floor's passes: a screen-covering strip and a pixel program that writes a constant.
class FullScreenPasses {
public:
    FullScreenPasses() {
        const char source[] = "ps.1.1\nmov r0, c1\n";
        ID3DXBuffer* code = nullptr;
        if (FAILED(D3DXAssembleShader(source, sizeof source - 1, 0, nullptr, &code, nullptr))) return;
        HRESULT made =
            d3dDevice->CreatePixelShader(static_cast<const DWORD*>(code->GetBufferPointer()), &program);
        code->Release();
        if (FAILED(made)) return;
        if (FAILED(d3dDevice->CreateVertexBuffer(4 * sizeof(ScreenVertex), D3DUSAGE_WRITEONLY,
                                                 D3DFVF_XYZRHW, D3DPOOL_DEFAULT, &quad)))
            return;
        BYTE* data = nullptr;
        if (FAILED(quad->Lock(0, 0, &data, 0))) return;
        const ScreenVertex corners[4] = {
            {0, 0, 0.5f, 1}, {800, 0, 0.5f, 1}, {0, 600, 0.5f, 1}, {800, 600, 0.5f, 1}};
        std::memcpy(data, corners, sizeof corners);
        quad->Unlock();
        ready = true;
    }
    bool ok() const { return ready; }

    void draw(int passes) const {
        d3dDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        d3dDevice->BeginScene();
        const float dim[4] = {0.01f, 0.01f, 0.01f, 0.0f};
        d3dDevice->SetPixelShaderConstant(1, dim, 1);
        d3dDevice->SetRenderState(D3DRS_ZENABLE, FALSE);
        d3dDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        d3dDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        d3dDevice->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
        d3dDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
        d3dDevice->SetVertexShader(D3DFVF_XYZRHW);
        d3dDevice->SetPixelShader(program);
        d3dDevice->SetStreamSource(0, quad, sizeof(ScreenVertex));
        for (int pass = 0; pass < passes; ++pass) d3dDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
        d3dDevice->SetPixelShader(0);
        d3dDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        d3dDevice->SetRenderState(D3DRS_ZENABLE, TRUE);
        d3dDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
        d3dDevice->EndScene();
    }

private:
    DWORD program = 0;
    IDirect3DVertexBuffer8* quad = nullptr;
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

void BM_WholeFrame(benchmark::State& state) {
    LitFrame& frame = sharedLitFrame();
    BenchRoom& room = sharedRoom();
    if (!frame.ok() || !room.ok()) return state.SkipWithError("no room or programs");
    static FullScreenPasses floorPasses;
    if (!floorPasses.ok()) return state.SkipWithError("no floor program");
    const int mode = static_cast<int>(state.range(0));
    const LightingMode* info = lightingModeInfo(mode);
    const LitPrograms programs = {frame.oneLight, frame.twoLights, frame.pixel, frame.cube};
    frame.look(800, 600);
    auto litFrame = [&] {
        d3dDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        d3dDevice->BeginScene();
        room.nextLights(FrameTime);
        assignFaceLights(room.scene);
        renderLitScene(room.scene, mode, MaxLightsPerTriangle, programs);
        d3dDevice->EndScene();
        glFinish();
    };
    litFrame();  // the batches' buffers reach their size
    FloorComparison comparison;
    int passes = 0;
    for (auto _ : state) {
        double subject = secondsOf(litFrame);
        passes = drawnPasses(room.scene, info->lightsPerPass);
        double floor = secondsOf([&] {
            floorPasses.draw(passes);
            glFinish();
        });
        comparison.add(state, subject, floor);
    }
    comparison.report(state);
    state.counters["passes"] = passes;
}
BENCHMARK(BM_WholeFrame)->ArgName("mode")->DenseRange(1, 7)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
