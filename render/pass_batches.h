// Pass batches: for every visible object and every lighting pass, a vertex buffer with the
// faces that have a light in that pass, each vertex naming the light's constant register.
#pragma once

#include "assets/scene.h"

// Light slots in the vertex constants: light i uses c(6 + 2i) and c(7 + 2i), the null light
// the slot after the last one.
int lightSlotCount(DWORD maxVertexShaderConst);

// The value a vertex carries to name light slot i: its register number plus 0.1, so that
// truncation gives the register.
inline float lightRegister(int slot) { return 2.0f * slot + 6.1f; }

// One-light batches (modes 1 to 6).
bool buildPassBatches(Scene& scene, int maxSetting);
// Two-light batches of mode 7: batch j carries lights j and j + 1, batch j + 1 stays empty.
bool buildPairPassBatches(Scene& scene, int maxSetting);
