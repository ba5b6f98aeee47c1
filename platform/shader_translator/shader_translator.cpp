// The translator's entry points: declaration, decode, analyse and emit, in that order.
#include "shader_translator.h"

#include "shader_glsl.h"

namespace {

// The device never offers more; a larger count is a caller's fault, not a shader's.
constexpr int maxVertexConstantCount = 8192;

// The length is an upper bound, not the array's real size, so a reader must go token by token and
// stop at the end token. A null pointer gives an empty span.
std::span<const uint32_t> unbounded(const DWORD* tokens) {
  return {reinterpret_cast<const uint32_t*>(tokens), tokens ? maxShaderTokens : 0};
}

// The kind is checked between the two steps: it needs the decoded version, and analysis should not
// run on a shader of the wrong kind. On failure error is set here or by the step that failed.
bool decodeAndAnalyse(std::span<const uint32_t> tokens, const ShaderLimits& limits, bool pixel,
                      DecodedShader& shader, ShaderAnalysis& analysis, std::string& error) {
  if (!decodeShader(tokens, limits, shader, error)) return false;
  if (shader.isPixelShader() != pixel) {
    error = pixel ? "not a pixel shader" : "not a vertex shader";
    return false;
  }
  return analyseShader(shader, limits, analysis, error);
}

}  // namespace

bool translateVertexShader(std::span<const uint32_t> declaration, std::span<const uint32_t> tokens,
                           int constantCount, VertexShaderTranslation& out, std::string& error,
                           const GlslTarget& target) {
  // Results of an earlier call are dropped before any check. A later failure can still leave out
  // partly filled, so use it only when true is returned.
  out = VertexShaderTranslation{};
  if (constantCount < 1 || constantCount > maxVertexConstantCount) {
    error = "unsupported vertex constant count " + std::to_string(constantCount);
    return false;
  }
  // This precedes emission because the emitter takes its inputs from out.attributes.
  if (!parseVertexDeclaration(declaration, constantCount, out, error)) return false;
  ShaderLimits limits;
  limits.vertexConstantCount = static_cast<uint32_t>(constantCount);
  DecodedShader shader;
  ShaderAnalysis analysis;
  if (!decodeAndAnalyse(tokens, limits, false, shader, analysis, error)) return false;
  out.version = shader.versionToken;
  // Appended, not assigned: the declaration's constants are already there. If both set the same
  // register, loading the list in order lets the def win.
  out.constants.insert(out.constants.end(), analysis.definitions.begin(), analysis.definitions.end());
  out.positionInputs = inputsReachingPosition(shader);
  // out serves as the layout being read while its own stage receives the result.
  emitVertexGlsl(shader, analysis, out, constantCount, target, out.stage);
  out.glsl = out.stage.text();
  return true;
}

bool translatePixelShader(std::span<const uint32_t> tokens,
                          const TextureKind stageKinds[shaderTextureStageCount],
                          PixelShaderTranslation& out, std::string& error, const GlslTarget& target) {
  out = PixelShaderTranslation{};
  DecodedShader shader;
  ShaderAnalysis analysis;
  if (!decodeAndAnalyse(tokens, ShaderLimits{}, true, shader, analysis, error)) return false;
  out.version = shader.versionToken;
  out.sampledStages = analysis.sampledStages;
  out.bumpStages = analysis.bumpStages;
  out.writesDepth = analysis.writesDepth;
  // No declaration contributes constants here, so the definitions are the whole list.
  out.constants = analysis.definitions;
  emitPixelGlsl(shader, analysis, stageKinds, target, out.glsl);
  return true;
}

bool translateVertexShader(const DWORD* declaration, const DWORD* tokens, int constantCount,
                           VertexShaderTranslation& out, std::string& error, const GlslTarget& target) {
  // The span arguments select the other overload, which does all the work.
  return translateVertexShader(unbounded(declaration), unbounded(tokens), constantCount, out, error, target);
}

bool translatePixelShader(const DWORD* tokens, const TextureKind stageKinds[shaderTextureStageCount],
                          PixelShaderTranslation& out, std::string& error, const GlslTarget& target) {
  return translatePixelShader(unbounded(tokens), stageKinds, out, error, target);
}
