// The GLSL emission steps of the shader translator and the text helpers they share.
#pragma once

#include <cstdint>
#include <string>

#include "shader_analysis.h"
#include "shader_translator.h"

// An exact GLSL float literal ("0.5", "8.0", "1e+20").
std::string glslFloat(float value);

// ".xyz" for a write mask, "" for all four components.
std::string glslWriteMask(uint32_t writeMask);

// ".wzyx" for a source swizzle, "" when it is the identity.
std::string glslSwizzle(const DecodedSource& source);

// A vec4 value with a source modifier applied (negate, bias, bx2, complement, x2). The projective
// divides _dz/_dw belong to texture coordinates and are left to the texture instructions.
std::string glslModified(const std::string& value, uint32_t modifier);

// The vec4 result of the arithmetic opcodes both shader kinds share, or "" for any other.
std::string glslSharedArithmetic(uint32_t opcode, const std::string operands[3]);

// Appends "  <code>\n" lines; the emitters build their text with it.
struct GlslText {
  std::string text;
  void line(const std::string& code, int indent = 1);
};

void emitVertexGlsl(const DecodedShader& shader, const ShaderAnalysis& analysis,
                    const VertexShaderTranslation& layout, int constantCount, const GlslTarget& target,
                    GlslVertexStage& stage);

void emitPixelGlsl(const DecodedShader& shader, const ShaderAnalysis& analysis,
                   const TextureKind stageKinds[shaderTextureStageCount], const GlslTarget& target,
                   std::string& glsl);
