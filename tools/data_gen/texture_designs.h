// Procedural surface pictures: a colour picture and the grey height field it was shaded from.
#pragma once

#include "picture.h"

constexpr int textureSize = 256;

struct SurfaceDesign {
    Picture diffuse;  // red, green, blue
    Picture height;   // grey, high is near the viewer
};

SurfaceDesign designBricks();
SurfaceDesign designTiles();
SurfaceDesign designPlanks();
SurfaceDesign designStone();
SurfaceDesign designMetal();
SurfaceDesign designSlate();
SurfaceDesign designPlaster();

// The tangent-space normal map the program itself derives from a height map, byte for byte:
// Sobel differences across the rows as its readers hold them (bottom row first), red = x,
// green = y, blue = z mapped from -1..1 to 0..255.
Picture normalMapFromHeight(const Picture& height);
