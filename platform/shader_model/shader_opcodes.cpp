// The instruction table: which instructions exist in vs.1.1 and ps.1.1-1.4, and their operands.
#include "shader_opcodes.h"

#include <iterator>

namespace {

using F = InstructionFamily;

// Columns follow ShaderInstructionInfo: opcode, mnemonic, versions, destination flag, source
// count, family. Where an opcode has two rows, their version masks must not overlap, because the
// lookups return the first match. A source count covers source parameter tokens only: def has 0
// although four floats follow its destination, texkill has 0 because its register sits in the
// destination place, and the matrix instructions have 2 because the second source names just the
// first of several consecutive constant registers.
constexpr ShaderInstructionInfo instructionTable[] = {
    // Shared by vertex and pixel shaders.
    {D3DSIO_NOP, "nop", AllShaderVersions, false, 0, F::Arithmetic},
    {D3DSIO_MOV, "mov", AllShaderVersions, true, 1, F::Arithmetic},
    {D3DSIO_ADD, "add", AllShaderVersions, true, 2, F::Arithmetic},
    {D3DSIO_SUB, "sub", AllShaderVersions, true, 2, F::Arithmetic},
    {D3DSIO_MAD, "mad", AllShaderVersions, true, 3, F::Arithmetic},
    {D3DSIO_MUL, "mul", AllShaderVersions, true, 2, F::Arithmetic},
    {D3DSIO_DP3, "dp3", AllShaderVersions, true, 2, F::Arithmetic},
    {D3DSIO_DP4, "dp4", VertexShader11 | PixelShader12To14, true, 2, F::Arithmetic},
    {D3DSIO_DEF, "def", AllShaderVersions, true, 0, F::Definition},

    // Vertex shader only.
    {D3DSIO_RCP, "rcp", VertexShader11, true, 1, F::Arithmetic},
    {D3DSIO_RSQ, "rsq", VertexShader11, true, 1, F::Arithmetic},
    {D3DSIO_MIN, "min", VertexShader11, true, 2, F::Arithmetic},
    {D3DSIO_MAX, "max", VertexShader11, true, 2, F::Arithmetic},
    {D3DSIO_SLT, "slt", VertexShader11, true, 2, F::Arithmetic},
    {D3DSIO_SGE, "sge", VertexShader11, true, 2, F::Arithmetic},
    {D3DSIO_EXP, "exp", VertexShader11, true, 1, F::Arithmetic},
    {D3DSIO_LOG, "log", VertexShader11, true, 1, F::Arithmetic},
    {D3DSIO_EXPP, "expp", VertexShader11, true, 1, F::Arithmetic},
    {D3DSIO_LOGP, "logp", VertexShader11, true, 1, F::Arithmetic},
    {D3DSIO_LIT, "lit", VertexShader11, true, 1, F::Arithmetic},
    {D3DSIO_DST, "dst", VertexShader11, true, 2, F::Arithmetic},
    {D3DSIO_FRC, "frc", VertexShader11, true, 1, F::Arithmetic},
    {D3DSIO_M4x4, "m4x4", VertexShader11, true, 2, F::Arithmetic},
    {D3DSIO_M4x3, "m4x3", VertexShader11, true, 2, F::Arithmetic},
    {D3DSIO_M3x4, "m3x4", VertexShader11, true, 2, F::Arithmetic},
    {D3DSIO_M3x3, "m3x3", VertexShader11, true, 2, F::Arithmetic},
    {D3DSIO_M3x2, "m3x2", VertexShader11, true, 2, F::Arithmetic},

    // Pixel shader arithmetic.
    {D3DSIO_LRP, "lrp", PixelShaderAll, true, 3, F::Arithmetic},
    {D3DSIO_CND, "cnd", PixelShaderAll, true, 3, F::Arithmetic},
    {D3DSIO_CMP, "cmp", PixelShader12To14, true, 3, F::Arithmetic},
    {D3DSIO_BEM, "bem", PixelShader14, true, 2, F::Arithmetic},
    {D3DSIO_PHASE, "phase", PixelShader14, false, 0, F::Phase},

    // Pixel shader texture instructions.
    {D3DSIO_TEX, "tex", PixelShader11To13, true, 0, F::TextureAddress},
    {D3DSIO_TEX, "texld", PixelShader14, true, 1, F::TextureAddress},
    {D3DSIO_TEXCOORD, "texcoord", PixelShader11To13, true, 0, F::TextureAddress},
    {D3DSIO_TEXCOORD, "texcrd", PixelShader14, true, 1, F::TextureAddress},
    {D3DSIO_TEXKILL, "texkill", PixelShaderAll, true, 0, F::TextureAddress},
    {D3DSIO_TEXDEPTH, "texdepth", PixelShader14, true, 0, F::TextureAddress},
    {D3DSIO_TEXBEM, "texbem", PixelShader11To13, true, 1, F::TextureAddress},
    {D3DSIO_TEXBEML, "texbeml", PixelShader11To13, true, 1, F::TextureAddress},
    {D3DSIO_TEXREG2AR, "texreg2ar", PixelShader11To13, true, 1, F::TextureAddress},
    {D3DSIO_TEXREG2GB, "texreg2gb", PixelShader11To13, true, 1, F::TextureAddress},
    {D3DSIO_TEXREG2RGB, "texreg2rgb", PixelShader12 | PixelShader13, true, 1,
     F::TextureAddress},
    {D3DSIO_TEXM3x2PAD, "texm3x2pad", PixelShader11To13, true, 1, F::TextureAddress},
    {D3DSIO_TEXM3x2TEX, "texm3x2tex", PixelShader11To13, true, 1, F::TextureAddress},
    {D3DSIO_TEXM3x2DEPTH, "texm3x2depth", PixelShader13, true, 1, F::TextureAddress},
    {D3DSIO_TEXM3x3PAD, "texm3x3pad", PixelShader11To13, true, 1, F::TextureAddress},
    {D3DSIO_TEXM3x3TEX, "texm3x3tex", PixelShader11To13, true, 1, F::TextureAddress},
    {D3DSIO_TEXM3x3, "texm3x3", PixelShader12 | PixelShader13, true, 1, F::TextureAddress},
    {D3DSIO_TEXM3x3SPEC, "texm3x3spec", PixelShader11To13, true, 2, F::TextureAddress},
    {D3DSIO_TEXM3x3VSPEC, "texm3x3vspec", PixelShader11To13, true, 1, F::TextureAddress},
    {D3DSIO_TEXDP3, "texdp3", PixelShader12 | PixelShader13, true, 1, F::TextureAddress},
    {D3DSIO_TEXDP3TEX, "texdp3tex", PixelShader12 | PixelShader13, true, 1, F::TextureAddress},
};

}  // namespace

// A view of the static table, so the span and pointers into it stay valid for the whole run and
// nothing needs freeing.
std::span<const ShaderInstructionInfo> shaderInstructionTable() { return instructionTable; }

// Expects the bare opcode, as instructionOpcode extracts it; a full token with other bits set
// would match nothing.
const ShaderInstructionInfo* findShaderInstruction(uint32_t opcode, uint32_t versionBit) {
  for (const ShaderInstructionInfo& info : instructionTable) {
    // The version test separates rows that share an opcode. For D3DSIO_TEX in ps.1.4 (bit 16), the
    // "tex" row has mask 2 + 4 + 8 = 14 and 14 & 16 is 0, so the search goes on to "texld", whose
    // mask is 16.
    if (info.opcode == opcode && (info.versions & versionBit) != 0) return &info;
  }
  // Also the answer for a version bit of 0, so the result of shaderVersionBit can be passed on
  // without a separate test.
  return nullptr;
}

// The comparison is exact and case-sensitive: "MOV" is not found, and neither is a name with a
// modifier attached, such as "mov_sat".
const ShaderInstructionInfo* findShaderInstructionByName(std::string_view name,
                                                         uint32_t versionBit) {
  for (const ShaderInstructionInfo& info : instructionTable) {
    if (name == info.name && (info.versions & versionBit) != 0) return &info;
  }
  // A known mnemonic used in the wrong version ends here too, for example "tex" in ps.1.4 or "cmp"
  // in ps.1.1.
  return nullptr;
}

uint32_t shaderVersionBit(uint32_t versionToken) {
  // The whole token is compared, including the high half that tells pixel from vertex shaders, so
  // vs.1.1 and ps.1.1 cannot be confused although their version numbers are equal.
  switch (versionToken) {
    case D3DVS_VERSION(1, 1): return VertexShader11;
    case D3DPS_VERSION(1, 1): return PixelShader11;
    case D3DPS_VERSION(1, 2): return PixelShader12;
    case D3DPS_VERSION(1, 3): return PixelShader13;
    case D3DPS_VERSION(1, 4): return PixelShader14;
    // Zero shares no bit with any table row, so both lookups then find nothing.
    default: return 0;
  }
}

// Returns string literals, which the caller must not free.
const char* shaderVersionName(uint32_t versionBit) {
  // Takes exactly one bit. A combined mask such as PixelShaderAll equals none of the cases and
  // gives "unknown".
  switch (versionBit) {
    case VertexShader11: return "vs.1.1";
    case PixelShader11: return "ps.1.1";
    case PixelShader12: return "ps.1.2";
    case PixelShader13: return "ps.1.3";
    case PixelShader14: return "ps.1.4";
    default: return "unknown";
  }
}
