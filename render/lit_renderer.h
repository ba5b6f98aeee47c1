// The multi-pass lighting renderer: uploads the light list into vertex constants and draws
// every visible object once per pass, the first pass opaque and the later ones added on top.
#pragma once

#include <cstdint>

#include <d3d8.h>

#include "assets/scene.h"
#include "render/cube_normalizer.h"
#include "render/shader_programs.h"

// One device draw from the current stream, counted in the frame's statistics.
void countedDraw(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount);

void drawLitPasses(Scene& scene, int maxSetting, DWORD firstProgram, DWORD laterProgram,
                   bool twoPerPass);

// What the renderer draws with; owned by the application.
struct LitPrograms {
    const VertexShaderProgram& oneLight;
    const VertexShaderProgram& twoLights;
    const PixelShaderProgram* pixel;  // PixelProgramCount entries
    const CubeNormalizer& cubeNormalizer;
};

// The passes of `lightingMode`; ends with no pixel program and texture stages 0 to 5 empty.
void renderLitScene(Scene& scene, int lightingMode, int maxLightsPerTriangle,
                    const LitPrograms& programs);
