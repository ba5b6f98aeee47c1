// Scene loading time against scene size: reading, axis turn and scale, bounds, normals and
// tangent frames of synthetic textured grids (no device: the scenes name no textures).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "assets/scene_model.h"

namespace {

// One object: a grid of cells x cells quads, two triangles each, with texture coordinates.
std::string gridObject(int cells, int index) {
    // Neighbouring quads share vertices, so an edge of n cells has n + 1 of them: 100 cells give
    // 101 * 101 = 10 201 vertices for 20 000 faces.
    const int side = cells + 1;
    std::string text;
    char line[160];
    std::snprintf(line, sizeof line, "*GEOMOBJECT {\n\t*NODE_NAME \"grid%d\"\n\t*MESH {\n", index);
    text += line;
    std::snprintf(line, sizeof line, "\t\t*MESH_NUMVERTEX %d\n\t\t*MESH_NUMFACES %d\n", side * side,
                  2 * cells * cells);
    text += line;
    text += "\t\t*MESH_VERTEX_LIST {\n";
    for (int i = 0; i < side * side; ++i) {
        // Column and row come from i % side and the integer division i / side, so vertices sit one
        // unit apart. The third coordinate adds a ripple of 0 to 0.12 to the object's index, which
        // keeps the surface from being flat and stacks the objects one unit apart.
        std::snprintf(line, sizeof line, "\t\t\t*MESH_VERTEX %5d\t%.4f\t%.4f\t%.4f\n", i, float(i % side),
                      float(i / side), float(index) + 0.01f * float((i * 7) % 13));
        text += line;
    }
    text += "\t\t}\n\t\t*MESH_FACE_LIST {\n";
    // Texture faces gather in their own string while the faces are written, because their list
    // follows the texture vertices. Both lists can use the same indices, since the two kinds of
    // vertex are numbered alike.
    std::string texFaces = "\t\t*MESH_TFACELIST {\n";
    int face = 0;
    auto addFace = [&](int a, int b, int c) {
        std::snprintf(line, sizeof line, "\t\t\t*MESH_FACE %6d:    A: %5d B: %5d C: %5d AB: 1 BC: 1 CA: 0\n",
                      face, a, b, c);
        text += line;
        std::snprintf(line, sizeof line, "\t\t\t*MESH_TFACE %d\t%d\t%d\t%d\n", face, a, b, c);
        texFaces += line;
        ++face;
    };
    for (int y = 0; y < cells; ++y) {
        for (int x = 0; x < cells; ++x) {
            // Both triangles start at corner a, share the diagonal to a + side + 1 and wind the
            // same way. With 2 cells, side is 3, and the quad at x = 1, y = 1 has a = 4, giving 4
            // 5 8 and 4 8 7.
            const int a = y * side + x;
            addFace(a, a + 1, a + side + 1);
            addFace(a, a + side + 1, a + side);
        }
    }
    text += "\t\t}\n";
    std::snprintf(line, sizeof line, "\t\t*MESH_NUMTVERTEX %d\n\t\t*MESH_TVERTLIST {\n", side * side);
    text += line;
    for (int i = 0; i < side * side; ++i) {
        // Columns and rows run from 0 to cells, so dividing by cells spreads the coordinates over
        // exactly 0 to 1.
        std::snprintf(line, sizeof line, "\t\t\t*MESH_TVERT %d\t%.4f\t%.4f\t0.0000\n", i, float(i % side) / cells,
                      float(i / side) / cells);
        text += line;
    }
    text += "\t\t}\n" + texFaces + "\t\t}\n\t}\n\t*MATERIAL_REF 0\n}\n";
    return text;
}

std::string writeScene(const std::string& text) {
    char path[] = "/tmp/scene_load_bench_XXXXXX";
    // The X's are replaced in place, so the array must be writable and afterwards holds the real
    // file name. The caller has to delete the file.
    const int descriptor = mkstemp(path);
    if (descriptor < 0) std::abort();
    FILE* file = fdopen(descriptor, "wb");
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
    return path;
}

void loadScene(benchmark::State& state, const std::string& text, int triangles) {
    // Written once ahead of the loop, so the timing covers loading and destroying the model but
    // not producing the text.
    const std::string path = writeScene(text);
    for (auto _ : state) {
        SceneModel model;
        if (!model.load(path.c_str(), 0, true, 0.1f, true, false)) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(model.objects[0].tangents);
    }
    std::remove(path.c_str());
    // The fit against N, requested with Complexity, needs the triangle count of each run.
    state.SetComplexityN(triangles);
    state.counters["triangles"] = triangles;
}

// One object that grows: per-vertex gathering over all faces would grow with its square.
void BM_LoadOneGrowingObject(benchmark::State& state) {
    const int cells = static_cast<int>(state.range(0));
    loadScene(state, gridObject(cells, 0), 2 * cells * cells);
}
// 70, 100, 158, 224 cells: about 10 000, 20 000, 50 000 and 100 000 triangles.
BENCHMARK(BM_LoadOneGrowingObject)->Arg(70)->Arg(100)->Arg(158)->Arg(224)->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

// A room-like scene of many objects of 20 000 triangles each.
void BM_LoadManyObjects(benchmark::State& state) {
    const int objects = static_cast<int>(state.range(0));
    std::string text;
    // The 100 cells here give the 2 * 100 * 100 = 20 000 triangles per object counted below;
    // change both together.
    for (int i = 0; i < objects; ++i) text += gridObject(100, i);
    loadScene(state, text, objects * 20000);
}
BENCHMARK(BM_LoadManyObjects)->Arg(1)->Arg(5)->Arg(10)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

}  // namespace
