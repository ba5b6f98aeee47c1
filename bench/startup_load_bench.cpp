// Start-up of the program against reading the files it reads: cold, as a user meets it (a
// fresh process to its first presented frame: every shader compiled at start-up, the programs
// of the first frame linked at its draws), and the room's load in steps inside a process whose
// device has compiled its programs already.
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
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

extern "C" char** environ;

// Seconds from starting the program to its exit after `frames` frames, or a negative value
// when it did not run cleanly. With `driverCache` off the GL driver's own store of compiled
// programs is not used either, as on a machine that never ran the program.
double secondsToRun(int frames, bool driverCache) {
    const std::string program = TARNWICK_BINARY_DIR "/vost_tarnwick";
    const std::string frameCount = std::to_string(frames);
    const char* arguments[] = {program.c_str(), "--frame-time", "0.02", "--seed", "1",
                               "--frames", frameCount.c_str(), nullptr};
    std::vector<std::string> settings;
    for (char** entry = environ; *entry; ++entry)
        if (std::strncmp(*entry, "MESA_SHADER_CACHE_DISABLE=", 26) != 0) settings.push_back(*entry);
    settings.push_back(driverCache ? "MESA_SHADER_CACHE_DISABLE=false" : "MESA_SHADER_CACHE_DISABLE=true");
    std::vector<char*> environment;
    for (std::string& entry : settings) environment.push_back(entry.data());
    environment.push_back(nullptr);
    int status = -1;
    double seconds = secondsOf([&] {
        pid_t child = 0;
        if (posix_spawn(&child, program.c_str(), nullptr, nullptr, const_cast<char**>(arguments),
                        environment.data()) != 0)
            return;
        waitpid(child, &status, 0);
    });
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1.0;
}

// Cold start to the first presented frame (and out), against reading the files. Runs to
// frame 0 (start-up and out), 1, 2 and 61 beside it tell the first frame, (1 frame - 0), from
// start-up, and give the second frame, (2 frames - 1 frame), and the steady frame,
// (61 frames - 2 frames) / 59: the first frame links the GL programs it draws with and has
// the driver compile their variants for the state bound at draw time; what of that extra
// work is left after frame 1 shows in the second. The four runs take turns at going first,
// so a change of load hits them alike.
void BM_ColdStart(benchmark::State& state) {
    const bool driverCache = state.range(0) != 0;
    constexpr int frameCounts[] = {0, 1, 2, 61};
    constexpr int runCount = sizeof frameCounts / sizeof frameCounts[0];
    FloorComparison comparison;
    std::vector<double> startUp, first, second, steady;
    int turn = 0;
    for (auto _ : state) {
        double seconds[runCount];
        for (int i = 0; i < runCount; ++i) {
            const int run = (turn + i) % runCount;
            seconds[run] = secondsToRun(frameCounts[run], driverCache);
            if (seconds[run] < 0) return state.SkipWithError("the program did not run");
        }
        ++turn;
        comparison.add(state, seconds[1], secondsToReadFiles());
        startUp.push_back(seconds[0]);
        first.push_back(seconds[1] - seconds[0]);
        second.push_back(seconds[2] - seconds[1]);
        steady.push_back((seconds[3] - seconds[2]) / 59);
    }
    comparison.report(state);
    state.counters["startup_ms"] = medianOf(startUp) * 1e3;
    state.counters["first_frame_ms"] = medianOf(first) * 1e3;
    state.counters["second_frame_ms"] = medianOf(second) * 1e3;
    state.counters["steady_frame_ms"] = medianOf(steady) * 1e3;
}
BENCHMARK(BM_ColdStart)->ArgName("driver_cache")->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);

}  // namespace
