// What the device keeps of each created vertex and pixel shader: the translated GLSL and the
// layout it needs, and for pixel shaders one compiled GL shader per texture-kind combination.
#pragma once

#include <d3d8.h>
#include <epoxy/gl.h>

#include <map>
#include <string>
#include <vector>

#include "shader_translator.h"

struct VertexShaderRecord {
  VertexShaderTranslation translation;
  std::string stageGlsl;  // the text compiled: the translation with the pixel placement
  DWORD usage = 0;
  GLuint shader = 0;
};

// The texture kind of each stage, packed two bits per stage.
using TextureKindKey = uint32_t;

struct PixelShaderRecord {
  std::vector<DWORD> tokens;  // translated again for each new texture-kind combination
  PixelShaderTranslation translation;
  std::map<TextureKindKey, GLuint> shaders;
  GLuint measuredReplacement = 0;  // set only by the measurement hook
};
