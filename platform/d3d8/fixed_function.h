// The fixed-function pipeline as GLSL: the vertex stage for a flexible vertex format (position,
// normal, colours, texture coordinates; transformed or pre-transformed), lighting with no lights,
// and the texture stage cascade. The keys hold exactly what changes the text, so each state
// combination is generated and compiled once.
#pragma once

#include <d3d8.h>

#include <cstdint>
#include <string>

#include "device_state.h"
#include "gl_capabilities.h"
#include "shader_translator.h"

// Where lighting takes a material colour from.
enum class ColorSource : uint8_t { Material, VertexDiffuse, VertexSpecular };

struct FixedVertexKey {
  DWORD fvf = 0;
  bool lighting = false;
  ColorSource ambientSource = ColorSource::Material;
  ColorSource diffuseSource = ColorSource::Material;
  ColorSource emissiveSource = ColorSource::Material;
  uint8_t texCoordIndex[StageCount] = {};
  bool operator==(const FixedVertexKey&) const = default;
};

struct FixedStage {
  uint8_t colorOp = D3DTOP_DISABLE;
  uint8_t colorArg1 = 0;
  uint8_t colorArg2 = 0;
  uint8_t alphaOp = D3DTOP_DISABLE;
  uint8_t alphaArg1 = 0;
  uint8_t alphaArg2 = 0;
  TextureKind texture = TextureKind::None;
  bool operator==(const FixedStage&) const = default;
};

struct FixedPixelKey {
  int stageCount = 0;  // stages before the first disabled colour operation
  FixedStage stages[StageCount];
  bool operator==(const FixedPixelKey&) const = default;
};

// Vertex attribute locations of the format's parts (the declaration register numbers the
// platform gives them), shared by the vertex text and the attribute set-up.
// The last lines of every vertex stage. The platform's pixel centres lie on integer
// coordinates, half a pixel off GL's, and its rows count from the top: y is turned over, so the
// targets hold their top row at GL's row 0, where GL's fill rule keeps the edges through pixel
// centres that the platform's top-left rule keeps. Without clip control z goes from the
// platform's 0..w to GL's -w..w, which gives every depth the same window value.
std::string vertexPlacement(const GlCapabilities& gl);

constexpr int PositionLocation = 0;
constexpr int NormalLocation = 3;
constexpr int DiffuseLocation = 5;
constexpr int SpecularLocation = 6;
constexpr int TexCoordLocation = 7;  // + set index

// The byte layout of a flexible vertex format; false for a format the layer cannot draw.
struct FvfLayout {
  UINT stride = 0;
  UINT positionSize = 0;  // floats: 3, or 4 for pre-transformed
  int normalOffset = -1;
  int diffuseOffset = -1;
  int specularOffset = -1;
  int texCoordCount = 0;
  int texCoordOffset[8] = {};
  int texCoordSize[8] = {};
};
bool describeFvf(DWORD fvf, FvfLayout& layout);

FixedVertexKey fixedVertexKey(const DeviceState& state);
// `kinds` gives the kind of texture bound on each stage.
FixedPixelKey fixedPixelKey(const DeviceState& state, const TextureKind kinds[StageCount]);
// False with a reason for an operation or argument the cascade does not implement.
bool fixedPixelKeySupported(const FixedPixelKey& key, std::string& reason);

// The vertex stage of the fixed function for this key, in the parts the wire frame reuses.
GlslVertexStage fixedVertexStage(const FixedVertexKey& key, const GlCapabilities& gl);
std::string fixedPixelGlsl(const FixedPixelKey& key, const GlCapabilities& gl);
