// SceneLight: one point light as the scene file gives it and as the per-frame light list holds it.
#pragma once

#include <cstdint>

#include "core/vec3.h"

struct ColorRGB {
    float r, g, b;
};

struct SceneLight {
    Vec3 position;
    ColorRGB color;
    float range;          // distance at which the light's contribution reaches zero
    int32_t needsUpdate;  // nonzero: this light's per-face scores are recomputed this frame
};
static_assert(sizeof(SceneLight) == 32, "the light record is shared with the constant upload");
