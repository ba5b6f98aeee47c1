// Start-up loading of the shipped room split into its steps, against reading the same files
// from disk: scene file, pictures and shader texts.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "assets/ase_reader.h"
#include "bench_scenes.h"
#include "floor_timing.h"
#include "render/cube_normalizer.h"
#include "render/shader_programs.h"

namespace {

const char* const roomFolder = TARNWICK_SOURCE_DIR "/data/Vostdxmodel/";

// Every file the steps below read, in full.
double secondsToReadFiles() {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(roomFolder)) files.push_back(entry.path());
    for (const auto& entry : std::filesystem::directory_iterator(TARNWICK_SOURCE_DIR "/Shaders/Vost_Tarnwick"))
        files.push_back(entry.path());
    std::vector<char> buffer(1 << 20);
    return secondsOf([&] {
        for (const auto& path : files) {
            FILE* file = std::fopen(path.c_str(), "rb");
            if (!file) continue;
            while (std::fread(buffer.data(), 1, buffer.size(), file) == buffer.size()) {
            }
            std::fclose(file);
        }
    });
}

struct StepTimes {
    double read, diffuse, normalMaps, geometry, tangents, shaders, cube;
    double total() const { return read + diffuse + normalMaps + geometry + tangents + shaders + cube; }
};

// The scene load's own sequence, step by step, then the programs and the cube map.
bool loadInSteps(StepTimes& t) {
    SceneModel model;
    bool ok = true;
    t.read = secondsOf([&] {
        std::strcpy(model.folder, roomFolder);
        std::string path = std::string(roomFolder) + "room1.ase";
        model.file = std::fopen(path.c_str(), "rb");
        ok = model.file && readAseFile(model);
        if (model.file) std::fclose(model.file);
        model.file = nullptr;
    });
    t.diffuse = secondsOf([&] { ok = ok && model.createDiffuseTextures(0); });
    t.normalMaps = secondsOf([&] { ok = ok && model.createNormalMaps(0, 0, 1.0f); });
    t.geometry = secondsOf([&] {
        model.swapAxes();
        model.scaleModel(0.1f);
        model.computeBounds();
        for (SceneObject& object : model.objects) model.computeNormals(object);
    });
    t.tangents = secondsOf([&] { model.computeTangents(); });
    VertexShaderProgram vertexPrograms[2];
    PixelShaderProgram pixelPrograms[PixelProgramCount];
    t.shaders = secondsOf([&] {
        ok = ok && vertexPrograms[0].load(vsOneLightFile, litVertexDeclaration) &&
             vertexPrograms[1].load(vsTwoLightsFile, litVertexDeclaration);
        for (PixelShaderProgram& program : pixelPrograms)
            ok = ok && program.load(pixelProgramFiles[&program - pixelPrograms]);
    });
    CubeNormalizer cube;
    t.cube = secondsOf([&] { ok = ok && cube.build(64); });
    return ok;
}

void BM_StartupLoad(benchmark::State& state) {
    if (!sharedDevice().ok()) return state.SkipWithError("no device");
    std::vector<double> read, diffuse, normalMaps, geometry, tangents, shaders, cube, disk;
    FloorComparison comparison;
    for (auto _ : state) {
        StepTimes t;
        if (!loadInSteps(t)) return state.SkipWithError("load failed");
        double files = secondsToReadFiles();
        comparison.add(state, t.total(), files);
        for (auto [list, value] : {std::pair{&read, t.read}, {&diffuse, t.diffuse}, {&normalMaps, t.normalMaps},
                                   {&geometry, t.geometry}, {&tangents, t.tangents}, {&shaders, t.shaders},
                                   {&cube, t.cube}})
            list->push_back(value);
    }
    comparison.report(state);
    state.counters["scene_read_ms"] = medianOf(read) * 1e3;
    state.counters["diffuse_maps_ms"] = medianOf(diffuse) * 1e3;
    state.counters["normal_maps_ms"] = medianOf(normalMaps) * 1e3;
    state.counters["normals_ms"] = medianOf(geometry) * 1e3;
    state.counters["tangents_ms"] = medianOf(tangents) * 1e3;
    state.counters["shaders_ms"] = medianOf(shaders) * 1e3;
    state.counters["cube_map_ms"] = medianOf(cube) * 1e3;
}
BENCHMARK(BM_StartupLoad)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
