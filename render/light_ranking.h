// Per-face light ranking: every visible face scores every light of the light list by how
// strongly it reaches the face's corners, and orders the lights by that score. Pass k of
// the renderer lights the face with its k-th light.
#pragma once

#include "assets/scene.h"

// No pass reaches further down a face's order than this: the light-count setting stops below
// it (a test holds the menu's limit to it) and the first batch build asks for exactly this many.
constexpr int RankedPassLimit = 100;

// Scores the lights whose entry needs an update and orders every visible face's lights,
// largest score first, as far as RankedPassLimit. False only when memory runs out.
bool assignFaceLights(Scene& scene);

// Gives every object's ranking room for the light list plus three spare slots and marks
// every light for rescoring. False (capacity unchanged) when memory runs out.
bool growFaceLights(Scene& scene);

// The in-place quicksort of order[lo..hi], largest weight first. Its treatment of equal
// weights decides which light a face gets in a pass, so it is kept exactly as it is.
void sortFaceLights(FaceLights& faceLights, int lo, int hi);

// The score of one light for one face: the sum over the corners of max(0, 1 - (d/range)^2).
float faceLightScore(const SceneLight& light, const Vec3& a, const Vec3& b, const Vec3& c);

// The light of face f in pass j, or -1 when no light with a positive score reaches that far
// down the face's order (the pass then draws the face, if at all, with the null light).
inline int passLight(const ObjectRenderData& data, int f, int j) {
    return j < data.faceReach[f] ? data.passLights[j * data.faceCount + f] : -1;
}
