// Translation of vertex shader 1.1 and pixel shader 1.1-1.4 token streams (and the vertex
// declaration) into GLSL 330 core or GLSL ES 3.00 text (see GlslTarget). Pure: no GL calls, deterministic, cheap enough to run
// once per shader at creation and again per texture-kind combination at link time.
//
// GLSL interface of the generated text:
// - Vertex inputs: `layout(location = N) in vec4 vN;` for every input register the declaration
//   loads; GL's missing-component default (0, 0, 0, 1) is the declaration's expansion rule. An
//   input the shader reads but the declaration does not load reads (0, 0, 0, 1).
// - Vertex constants: `uniform vec4 vsC[K];`, K = the constant count passed in. Relative reads
//   outside 0..K-1 give (0, 0, 0, 0). a0.x = floor(value), as the vs.1.1 mov reference says.
// - Vertex outputs: `out vec4 vsOutD0, vsOutD1, vsOutT0 ... vsOutT7;` always all ten, colours
//   clamped to [0, 1], plus gl_Position = oPos unchanged and invariant (Direct3D clip space;
//   the device maps depth and orientation). Outputs the shader leaves unwritten are (0, 0, 0, 1). oFog and oPts
//   are accepted and dropped: the device has no fog or point size stage.
// - Pixel inputs: the same vsOut* names, declared only for what the shader reads; colours are
//   clamped to [0, 1] on entry.
// - Pixel constants: `uniform vec4 psC[8];`, read clamped to [-1, 1] (the ps.1.x range).
// - Pixel textures: `uniform sampler2D psTex2D_N;` or `uniform samplerCube psTexCube_N;` for each
//   stage N the shader samples whose kind is not None; the device sets each to texture unit N.
//   A stage of kind None samples (0, 0, 0, 1). Coordinates are used as Direct3D gives them
//   (v = 0 at the top row), so textures are uploaded top row first.
// - Bump environment (texbem, texbeml, bem), declared only when used:
//   `uniform vec4 psBumpEnvMat[8];` = (BUMPENVMAT00, 01, 10, 11) of each stage and
//   `uniform vec2 psBumpEnvLuminance[8];` = (BUMPENVLSCALE, BUMPENVLOFFSET).
// - Output: `layout(location = 0) out vec4 fragColor;` = r0 clamped to [0, 1]; texdepth and
//   texm3x2depth also write gl_FragDepth.
// - Constants from def (and from a declaration's D3DVSD_CONST) are not baked in: they come
//   back in `constants`, and the device loads them into its constant state when the shader is
//   made current, as SetPixelShader/SetVertexShader do on the platform.
#pragma once

#include <d3d8.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "shader_analysis.h"

static_assert(sizeof(DWORD) == sizeof(uint32_t), "shader tokens are 32-bit");

enum class TextureKind : uint8_t { None, Texture2D, Cube };

constexpr int shaderTextureStageCount = 8;
constexpr int pixelShaderConstantCount = 8;
// MaxPixelShaderValue of the device: the range of ps.1.x intermediate results.
constexpr float pixelShaderValueLimit = 8.0f;

// What the text is written for. The default: GLSL 330 core on a GL that reads D3DCOLOR inputs
// as B, G, R, A and biases each sampler's level of detail itself.
struct GlslTarget {
  bool es = false;                  // GLSL ES 3.00 (OpenGL ES 3.0, WebGL 2), highp throughout
  bool colourInputsStored = false;  // D3DCOLOR inputs arrive in stored order: turned in the text
  // Pixel lookups add `uniform float psLodBias[8]` of their stage (the stage's MIPMAPLODBIAS).
  bool lodBiasUniform = false;
  // Cube lookups keep their taps inside one face (see glslCubeLookup) with `uniform vec3
  // psCubeFace[8]` of their stage, for a GL that filters across cube faces.
  bool cubeFaceUniform = false;
};

// The first lines of every shader text for the target: version and default precisions.
std::string glslHeader(const GlslTarget& target);

// The GLSL function psCubeLookup(cube, direction, face, bias): the cube's texel as clamp-to-edge
// without seamless filtering gives it, on a GL that filters across faces. Each level is read
// with the direction's two minor components held within (1 - 1 / the level's face size) times
// the major one, so both bilinear taps stay inside the face the direction picks. face = (the
// base level's face size, the last level, the mip filter: 0 none, 1 point, 2 linear); bias is
// the stage's level-of-detail bias.
const char* glslCubeLookup();

// Where one vertex input register comes from.
struct VertexAttributeBinding {
  uint32_t inputRegister = 0;  // vN, also the GLSL attribute location
  uint32_t stream = 0;
  uint32_t offset = 0;         // bytes from the start of the stream's vertex
  uint32_t type = 0;           // D3DVSDT_*
};

// A vertex stage's text in its parts, so a caller can run the stage in a main of its own with its
// inputs filled otherwise: text() = prologue, one `layout(location = L) in vec4 name;` line per
// input in order, then body, whose last function is `void main()`.
struct GlslVertexInput {
  uint32_t location = 0;
  std::string name;
};
struct GlslVertexStage {
  std::string prologue;
  std::vector<GlslVertexInput> inputs;
  std::string body;
  std::string text() const;
};

struct VertexShaderTranslation {
  DWORD version = 0;
  std::string glsl;  // stage.text()
  GlslVertexStage stage;
  std::vector<VertexAttributeBinding> attributes;  // in declaration order
  uint32_t positionInputs = 0;  // bit per input register whose value can reach oPos
  std::vector<ConstantDefinition> constants;       // declaration constants, then def, in order
};

struct PixelShaderTranslation {
  DWORD version = 0;
  std::string glsl;
  uint32_t sampledStages = 0;  // bit per stage the shader samples (whatever its kind)
  uint32_t bumpStages = 0;     // bit per stage whose bump environment uniforms are used
  bool writesDepth = false;
  std::vector<ConstantDefinition> constants;  // def, in order
};

// Reads a vertex declaration (D3DVSD_* tokens up to D3DVSD_END) into out.attributes and the
// constants it loads into out.constants. Tessellator tokens and unknown token kinds fail.
bool parseVertexDeclaration(std::span<const uint32_t> declaration, int constantCount,
                            VertexShaderTranslation& out, std::string& error);

// Tokens run to their end token; these forms read at most maxShaderTokens tokens.
bool translateVertexShader(const DWORD* declaration, const DWORD* tokens, int constantCount,
                           VertexShaderTranslation& out, std::string& error,
                           const GlslTarget& target = {});
bool translatePixelShader(const DWORD* tokens, const TextureKind stageKinds[shaderTextureStageCount],
                          PixelShaderTranslation& out, std::string& error, const GlslTarget& target = {});

// The same with the arrays' lengths known (a token past the end is an error).
bool translateVertexShader(std::span<const uint32_t> declaration, std::span<const uint32_t> tokens,
                           int constantCount, VertexShaderTranslation& out, std::string& error,
                           const GlslTarget& target = {});
bool translatePixelShader(std::span<const uint32_t> tokens,
                          const TextureKind stageKinds[shaderTextureStageCount],
                          PixelShaderTranslation& out, std::string& error, const GlslTarget& target = {});
