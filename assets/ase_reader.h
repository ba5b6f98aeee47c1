// Reading the scene file's text into a SceneModel (materials, texture names, objects, lights),
// without textures or geometry post-processing.
#pragma once

#include "assets/scene_model.h"

// Reads model.file to its end. False when a block is cut off by the end of the file, a
// diffuse map names no bitmap, a count or face index is out of range, or memory runs out.
bool readAseFile(SceneModel& model);

// Counts a scene file may give before they size an allocation: the 16-bit index range for
// vertex-like lists and sub-materials, a generous bound on the faces of one object.
constexpr int maxListCount = 65536;
constexpr int maxFaceCount = 1 << 22;
