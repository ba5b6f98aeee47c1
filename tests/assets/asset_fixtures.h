// Fixtures of the asset tests: tiny pictures in the file formats the readers take, and a
// scene read from a few lines of text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "assets/scene_model.h"
#include "bmp_file.h"  // BMP and JPEG files come from the writers the tools share
#include "jpeg_file.h"
#include "temp_folder.h"

// A TGA file with the given image type, size and depth, an identification field and data.
Bytes tgaFile(int imageType, int width, int height, int depth, const Bytes& data,
              const std::string& identification = "");

// Writes `text` as a scene file and reads it without textures or post-processing, with the
// temporary folder as the scene's folder.
bool readSceneText(SceneModel& model, const TempFolder& folder, const std::string& text);
