// What the device keeps of each created vertex and pixel shader: the translated GLSL and the
// layout it needs, and for pixel shaders one compiled GL shader per texture-kind combination.
#pragma once

#include <d3d8.h>
#include <epoxy/gl.h>

#include <map>
#include <string>
#include <vector>

#include "shader_translator.h"

// The vertex stage of a wire frame drawn as lines (see device_wire_frame.cpp), made once per
// vertex stage: input j's two edge ends are at attribute locations 2j and 2j + 1, position
// input i's third corner at 2 * inputs + i.
struct WireFrameStage {
  bool made = false;
  GLuint shader = 0;  // 0 once made: it does not compile, or needs more attributes than GL has
  std::string error;
  std::vector<GLuint> inputs;
  std::vector<GLuint> positionInputs;
};

struct VertexShaderRecord {
  VertexShaderTranslation translation;
  GlslVertexStage stage;  // what is compiled: the translation with the pixel placement
  DWORD usage = 0;
  GLuint shader = 0;
  WireFrameStage wireFrame;
};

// The texture kind of each stage, packed two bits per stage.
using TextureKindKey = uint32_t;

struct PixelShaderRecord {
  std::vector<DWORD> tokens;  // translated again for each new texture-kind combination
  PixelShaderTranslation translation;
  std::map<TextureKindKey, GLuint> shaders;
  GLuint measuredReplacement = 0;  // set only by the measurement hook
};
