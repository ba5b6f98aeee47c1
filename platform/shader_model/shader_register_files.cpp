// Register file tables of vs.1.1 and ps.1.1-1.4.
#include "shader_register_files.h"

#include <algorithm>

#include "shader_opcodes.h"

namespace {

// Static tables state which registers each shader version has, and three lookups answer questions
// from them. The version bit picks a table, then counting and finding scan its few rows in order.
// An unknown version yields an empty span, so both scans fall through to zero or null without a
// special case.
constexpr ShaderRegisterFile vertexShader11Files[] = {
    {"r", D3DSPR_TEMP, 0, 12, true, true, true},
    {"v", D3DSPR_INPUT, 0, 16, true, true, false},
    {"c", D3DSPR_CONST, 0, maxVertexShaderConstantRegisters, true, true, false},
    // Only mov writes a0, and only relative addressing reads it.
    {"a", D3DSPR_ADDR, 0, 1, true, false, true},
    {"oPos", D3DSPR_RASTOUT, D3DSRO_POSITION, 1, false, false, true},
    {"oFog", D3DSPR_RASTOUT, D3DSRO_FOG, 1, false, false, true},
    {"oPts", D3DSPR_RASTOUT, D3DSRO_POINT_SIZE, 1, false, false, true},
    {"oD", D3DSPR_ATTROUT, 0, 2, true, false, true},
    {"oT", D3DSPR_TEXCRDOUT, 0, 8, true, false, true},
};

constexpr ShaderRegisterFile pixelShader11To13Files[] = {
    {"r", D3DSPR_TEMP, 0, 2, true, true, true},
    {"v", D3DSPR_INPUT, 0, 2, true, true, false},
    {"c", D3DSPR_CONST, 0, 8, true, true, false},
    {"t", D3DSPR_TEXTURE, 0, 4, true, true, true},
};

constexpr ShaderRegisterFile pixelShader14Files[] = {
    {"r", D3DSPR_TEMP, 0, 6, true, true, true},
    {"v", D3DSPR_INPUT, 0, 2, true, true, false},
    {"c", D3DSPR_CONST, 0, 8, true, true, false},
    // Texture coordinates only; texkill is the one instruction that names one as destination.
    {"t", D3DSPR_TEXTURE, 0, 6, true, true, false},
};

}  // namespace

std::span<const ShaderRegisterFile> shaderRegisterFiles(uint32_t versionBit) {
  switch (versionBit) {
    case VertexShader11: return vertexShader11Files;
    case PixelShader11:
    case PixelShader12:
    case PixelShader13: return pixelShader11To13Files;
    case PixelShader14: return pixelShader14Files;
    default: return {};
  }
}

// Gives one past the highest usable number, so callers test number < count. In vs.1.1 the
// rasterizer outputs, numbered 0, 1 and 2, give 3 for writing and 0 for reading.
uint32_t shaderRegisterCount(uint32_t versionBit, uint32_t registerType, bool writing) {
  uint32_t count = 0;
  for (const ShaderRegisterFile& file : shaderRegisterFiles(versionBit)) {
    if (file.registerType == registerType && (writing ? file.writable : file.readable)) {
      count = std::max(count, file.firstNumber + file.count);
    }
  }
  return count;
}

const ShaderRegisterFile* findShaderRegisterFile(uint32_t versionBit, uint32_t registerType,
                                                 uint32_t registerNumber) {
  for (const ShaderRegisterFile& file : shaderRegisterFiles(versionBit)) {
    // The lower bound comes first because the unsigned subtraction would wrap below it. Rasterizer
    // number 1 misses oPos (1 - 0 is not below 1) and matches oFog (1 - 1 = 0).
    if (file.registerType == registerType && registerNumber >= file.firstNumber &&
        registerNumber - file.firstNumber < file.count) {
      // Points into a static table, so it stays valid for the whole run and must not be freed.
      return &file;
    }
  }
  return nullptr;
}
