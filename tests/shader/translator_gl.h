// A hidden GL 3.3 core context for the translator tests, and runners that execute translated
// shaders on one pixel of a float render target and read back what they produced.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "shader_translator.h"

using Vec4 = std::array<float, 4>;

// True when a context exists (created on first use, kept for the whole test run).
bool translatorGlAvailable();

// Ends a test whose programs were translated but, without a context, not linked as skipped,
// so that a run without GL says so.
#define SKIP_IF_NOT_LINKED() \
  if (!translatorGlAvailable()) GTEST_SKIP() << "translated, not linked: no GL 3.3 context"

// Compiles and links the two texts; on failure the info logs come back in log.
bool linkGlsl(const std::string& vertexGlsl, const std::string& pixelGlsl, std::string& log);

// What the pass-through vertex stage feeds a pixel shader, and the state it runs with.
struct PixelRun {
  Vec4 diffuse = {0, 0, 0, 0};
  Vec4 specular = {0, 0, 0, 0};
  Vec4 coordinates[8] = {};
  Vec4 constants[8] = {};
  TextureKind kinds[shaderTextureStageCount] = {};
  Vec4 texelColour[shaderTextureStageCount] = {};  // top-left texel of each 2D stage
  Vec4 bumpMatrix[8] = {};                         // (00, 01, 10, 11)
  std::array<float, 2> bumpLuminance[8] = {};      // (scale, offset)
  Vec4 clearColour = {0.125f, 0.25f, 0.375f, 0.5f};
};

struct PixelResult {
  Vec4 colour = {0, 0, 0, 0};
  float depth = 0;
};

// Translates and draws the pixel shader over the target; fails with the translator's or the GL
// compiler's message.
bool runPixelShader(const std::vector<uint32_t>& tokens, const PixelRun& run, PixelResult& result,
                    std::string& error);

// What a vertex shader test feeds: a one-point draw with these input register values (through the
// declaration) and constants, reading one output (0 = oD0, 1 = oD1, 2 + n = oTn) unclamped
// through a float target.
struct VertexRun {
  std::vector<uint32_t> declaration;
  Vec4 inputs[16] = {};
  std::vector<Vec4> constants;  // c0, c1, ...
  int constantCount = 96;
  int output = 2;
};

bool runVertexShader(const std::vector<uint32_t>& tokens, const VertexRun& run, Vec4& result,
                     std::string& error);

// A test-parameter name made of the case's description (letters and digits, others as '_').
std::string parameterName(const char* description);
