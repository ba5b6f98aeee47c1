// The per-face light ranking against the ranking written out directly (every light scored on
// every face of every object, all of them sorted): on the shipped room with its static and
// moving lights and lights fired at its walls, and on floors with lights that reach nothing.
#include <benchmark/benchmark.h>

#include <random>

#include "bench_scenes.h"
#include "floor_timing.h"
#include "render/light_ranking.h"
#include "support/ranking_fixtures.h"

namespace {

constexpr float FrameTime = 0.02f;

// Both rankings see the same light list with the same update marks; which one runs first
// alternates frame by frame.
void rankBothWays(benchmark::State& state, Scene& scene, Scene& referenceScene,
                  ReferenceRanking& direct, FloorComparison& comparison, bool fastFirst) {
    double fast = 0, directTime = 0;
    auto runFast = [&] { fast = secondsOf([&] { assignFaceLights(scene); }); };
    auto runDirect = [&] { directTime = secondsOf([&] { direct.assign(referenceScene); }); };
    if (fastFirst) {
        runFast();
        runDirect();
    } else {
        runDirect();
        runFast();
    }
    comparison.add(state, fast, directTime);
}

void reportSpeedUp(benchmark::State& state, const FloorComparison& comparison, int lights) {
    state.counters["lights"] = lights;
    state.counters["direct_ms"] = comparison.floorMedian() * 1e3;
    state.counters["speedup_vs_direct"] = comparison.floorMedian() / comparison.subjectMedian();
}

void copyLights(const Scene& from, Scene& to) {
    to.lightList.clear();
    for (const SceneLight& light : from.lightList) to.lightList.append(light);
}

// The whole room ranked (every object in view), the moving lights moved by one frame each time.
void BM_RankingRoom(benchmark::State& state) {
    if (!sharedDevice().ok() || !sharedRoom().ok()) return state.SkipWithError("no room on a device");
    BenchRoom& room = sharedRoom();
    room.showEverything();
    room.fireAtWalls(static_cast<int>(state.range(0)), 42);
    // The direct ranking keeps its own scores on a scene of its own with the same geometry.
    static Scene* referenceScene = nullptr;
    if (!referenceScene) {
        referenceScene = new Scene;
        referenceScene->load(TARNWICK_SOURCE_DIR "/data/Vostdxmodel/room1.ase", 0, true, 0.1f, false);
    }
    for (SceneObject& object : referenceScene->objects) object.visible = 1;
    ReferenceRanking direct;
    FloorComparison comparison;
    bool fastFirst = true;
    for (auto _ : state) {
        room.nextLights(FrameTime);
        copyLights(room.scene, *referenceScene);
        rankBothWays(state, room.scene, *referenceScene, direct, comparison, fastFirst);
        fastFirst = !fastFirst;
    }
    reportSpeedUp(state, comparison, room.scene.lightList.size());
    room.fireAtWalls(0, 42);
}
BENCHMARK(BM_RankingRoom)->ArgName("fired")->Arg(0)->Arg(25)->Arg(100)->UseManualTime()->Unit(benchmark::kMillisecond);

// 16 floors of 12 x 12 quads (4608 faces); twelve lights of the moving lights' range move
// over them at random every frame, the rest are far above and reach nothing. The cost
// should follow the twelve.
void BM_RankingUnreachedLights(benchmark::State& state) {
    const int far = static_cast<int>(state.range(0));
    Scene scene, reference;
    for (Scene* floors : {&scene, &reference})
        for (int i = 0; i < 16; ++i)
            addFloor(*floors, 12, -24.0f + 12.0f * (i % 4), 12.0f * (i / 4) - 20.0f);
    ReferenceRanking direct;
    FloorComparison comparison;
    unsigned frame = 0;
    for (auto _ : state) {
        std::mt19937 random(100 + frame);
        std::uniform_real_distribution<float> x(-24.0f, 24.0f), z(-44.0f, 4.0f), y(0.5f, 3.0f);
        scene.lightList.clear();
        for (int i = 0; i < 12; ++i)
            scene.lightList.append(SceneLight{{x(random), y(random), z(random)}, {1, 1, 1}, 4.0f, 1});
        for (int i = 0; i < far; ++i)
            scene.lightList.append(SceneLight{{x(random), 500.0f, z(random)}, {1, 1, 1}, 4.0f, 1});
        copyLights(scene, reference);
        rankBothWays(state, scene, reference, direct, comparison, frame++ % 2 == 0);
    }
    reportSpeedUp(state, comparison, 12 + far);
}
BENCHMARK(BM_RankingUnreachedLights)->ArgName("far")->Arg(0)->Arg(100)->Arg(500)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
