// The processor's work of a lit frame on the shipped room as the lights grow: moving lights,
// light list, ranking, batch rewrite and the passes' calls through our device layer, per
// triangle x pass drawn, in total and part by part, and per triangle x pass ranked (drawn or
// left out for want of a constant slot). A 64 x 48 viewport keeps the pixels out; the calls
// are waited for. A second benchmark sets the passes beside the same GL calls
// issued directly, per draw: what our layer adds to each draw and what the driver costs.
#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <algorithm>

#include "bench_scenes.h"
#include "core/device_globals.h"
#include "core/statistics.h"
#include "floor_timing.h"
#include "gl_call_tape.h"
#include "lit_frame.h"
#include "render/light_ranking.h"
#include "render/lit_renderer.h"
#include "render/pass_batches.h"

namespace {

constexpr int MaxLightsPerTriangle = 50;  // the setting's default
constexpr int Mode = 1;

// The room with `lights` lights in view of a small viewport: the twelve moving lights and the
// rest fired at the walls; the static lights are off, so the light list holds exactly `lights`.
class GrowthFrame {
public:
    explicit GrowthFrame(int lights) : frame(sharedLitFrame()), room(sharedRoom()) {
        if (!ok()) return;
        room.staticLightsOn = 0;
        room.fireAtWalls(lights - 12, 7);
        frame.look(800, 600);
        D3DVIEWPORT8 small = {0, 0, 64, 48, 0.0f, 1.0f};
        d3dDevice->SetViewport(&small);
    }
    ~GrowthFrame() {
        if (!ok()) return;
        D3DVIEWPORT8 whole = {0, 0, 800, 600, 0.0f, 1.0f};
        d3dDevice->SetViewport(&whole);
        room.fireAtWalls(0, 7);
        room.staticLightsOn = 1;
    }
    bool ok() const { return frame.ok() && room.ok(); }

    // The parts in the frame's order: lights and ranking, batches, the passes.
    void moveAndRank() {
        room.nextLights(0.02f);
        assignFaceLights(room.scene);
    }
    void batches() { buildPassBatches(room.scene, MaxLightsPerTriangle); }
    void submit() {
        const LightingMode* info = lightingModeInfo(Mode);
        d3dDevice->BeginScene();
        for (int stage : info->cubeStages)
            if (stage >= 0) d3dDevice->SetTexture(stage, frame.cube.texture);
        d3dDevice->SetVertexShader(frame.oneLight.handle);
        drawLitPasses(room.scene, MaxLightsPerTriangle, frame.pixel[info->firstPassProgram].handle,
                      frame.pixel[info->laterPassProgram].handle, false);
        d3dDevice->SetPixelShader(0);
        d3dDevice->EndScene();
    }
    void passes() {
        submit();
        glFinish();
    }
    // Rankings and the stream buffer reach their size.
    void warmUp() {
        moveAndRank();
        batches();
        passes();
    }
    long long drawn() const { return batchedTriangles(room.scene, MaxLightsPerTriangle); }
    // What the batches weigh: every face once, and once more for each further light of its
    // order below the setting, drawn or left out for want of a constant slot.
    long long ranked() const {
        long long total = 0;
        const Scene& scene = room.scene;
        for (int k = 0; k < scene.objects.size() && k < scene.renderData.size(); ++k) {
            const ObjectRenderData& data = scene.renderData[k];
            if (!scene.objects[k].visible || !data.faceReach) continue;
            for (int f = 0; f < data.faceCount; ++f)
                total += std::clamp<int>(data.faceReach[f], 1, MaxLightsPerTriangle);
        }
        return total;
    }
    int lightCount() const { return room.scene.lightList.size(); }

private:
    LitFrame& frame;
    BenchRoom& room;
};

void BM_FrameWorkGrowth(benchmark::State& state) {
    GrowthFrame frame(static_cast<int>(state.range(0)));
    if (!frame.ok()) return state.SkipWithError("no room or programs");
    frame.warmUp();
    std::vector<double> times, ranking, rewrite, submission;
    long long drawn = 0, ranked = 0;
    int draws = 0;
    for (auto _ : state) {
        double parts[3] = {secondsOf([&] { frame.moveAndRank(); }), secondsOf([&] { frame.batches(); }), 0.0};
        drawPrimitiveCount = 0;
        parts[2] = secondsOf([&] { frame.passes(); });
        draws = drawPrimitiveCount;
        state.SetIterationTime(parts[0] + parts[1] + parts[2]);
        times.push_back(parts[0] + parts[1] + parts[2]);
        ranking.push_back(parts[0]);
        rewrite.push_back(parts[1]);
        submission.push_back(parts[2]);
        drawn = frame.drawn();
        ranked = frame.ranked();
    }
    const double perUnit = drawn > 0 ? 1e9 / static_cast<double>(drawn) : 0.0;
    state.counters["lights"] = frame.lightCount();
    state.counters["triangles_x_passes"] = static_cast<double>(drawn);
    state.counters["draws"] = draws;
    state.counters["ranked_triangles_x_passes"] = static_cast<double>(ranked);
    state.counters["ns_per_ranked_triangle_pass"] =
        ranked > 0 ? medianOf(times) * 1e9 / static_cast<double>(ranked) : 0.0;
    state.counters["ns_per_triangle_pass"] = medianOf(times) * perUnit;
    state.counters["ranking_ns"] = medianOf(ranking) * perUnit;
    state.counters["batches_ns"] = medianOf(rewrite) * perUnit;
    state.counters["passes_ns"] = medianOf(submission) * perUnit;
}
BENCHMARK(BM_FrameWorkGrowth)->ArgName("lights")->Arg(12)->Arg(50)->Arg(116)->Arg(500)->UseManualTime()->Unit(benchmark::kMillisecond);

// The passes of each frame through our layer against that frame's GL calls issued again
// directly, so both draw from the vertices the frame wrote.
void BM_FramePassesPerDraw(benchmark::State& state) {
    GrowthFrame frame(static_cast<int>(state.range(0)));
    if (!frame.ok()) return state.SkipWithError("no room or programs");
    frame.warmUp();
    GlCallTape tape;
    FloorComparison comparison;
    int draws = 0;
    for (auto _ : state) {
        frame.moveAndRank();
        frame.batches();
        drawPrimitiveCount = 0;
        const double layer = secondsOf([&] { frame.passes(); });
        draws = drawPrimitiveCount;
        tape.record([&] { frame.submit(); });
        glFinish();
        const double direct = secondsOf([&] {
            tape.replay();
            glFinish();
        });
        comparison.add(state, layer, direct);
    }
    comparison.report(state);
    const double perDraw = draws > 0 ? 1e9 / draws : 0.0;
    state.counters["lights"] = frame.lightCount();
    state.counters["draws"] = draws;
    state.counters["gl_calls"] = static_cast<double>(tape.size());
    state.counters["direct_ns_per_draw"] = comparison.floorMedian() * perDraw;
    state.counters["layer_ns_per_draw"] = (comparison.subjectMedian() - comparison.floorMedian()) * perDraw;
}
BENCHMARK(BM_FramePassesPerDraw)->ArgName("lights")->Arg(12)->Arg(50)->Arg(116)->Arg(500)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
