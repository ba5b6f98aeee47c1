// Shared by the ranking tests and benchmarks: scenes made in memory and the ranking written
// out directly, the yardstick the real one must match.
#pragma once

#include "assets/scene.h"

// Appends a floor of size x size unit quads at height y, facing up, from (x0, z0) towards -z,
// as one visible, textured object with its render data; the first floor also brings the
// scene's one material on an empty texture pair.
void addFloor(Scene& scene, int size, float x0, float z0, float y = 0.0f);

// Scores every light for every visible face and sorts all of them, as the ranking is
// specified; returns false when the rankings cannot grow.
bool referenceAssignFaceLights(Scene& scene);
