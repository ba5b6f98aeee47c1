// The lighting part of a frame on the shared room: programs, cube map, camera constants, and
// the passes of a mode, with or without rebuilding the batches.
#pragma once

#include "bench_scenes.h"
#include "render/cube_normalizer.h"
#include "render/shader_programs.h"

class LitFrame {
public:
    // Loads the programs and the cube map and looks into the room from its start.
    LitFrame();
    bool ok() const { return loaded; }

    // The view of the room, frustum culling and the vertex constants c0 to c5.
    void look(float width, float height);
    // Clear, the passes of `mode` from the batches as they stand, end of scene.
    void drawPasses(Scene& scene, int mode, int maxLights);

    VertexShaderProgram oneLight, twoLights;
    PixelShaderProgram pixel[PixelProgramCount];
    CubeNormalizer cube;

private:
    bool loaded = false;
};

// One per run, on the shared device.
LitFrame& sharedLitFrame();
