// The shader token format of vertex shader 1.1 and pixel shaders 1.1 to 1.4: the layout
// constants with their documented names and values, small decoders for each token kind, and the
// one instruction table that the assembler, the disassembler and the translator all read.
// Free of the device, so both the layer above (assembler) and the device (translator) use it.
#pragma once

#include <d3d8.h>

#include <cstdint>
#include <span>
#include <string_view>

// Instruction opcodes: the low 16 bits of an instruction token.
enum D3DSHADER_INSTRUCTION_OPCODE_TYPE : uint32_t {
  D3DSIO_NOP = 0,
  D3DSIO_MOV = 1,
  D3DSIO_ADD = 2,
  D3DSIO_SUB = 3,
  D3DSIO_MAD = 4,
  D3DSIO_MUL = 5,
  D3DSIO_RCP = 6,
  D3DSIO_RSQ = 7,
  D3DSIO_DP3 = 8,
  D3DSIO_DP4 = 9,
  D3DSIO_MIN = 10,
  D3DSIO_MAX = 11,
  D3DSIO_SLT = 12,
  D3DSIO_SGE = 13,
  D3DSIO_EXP = 14,
  D3DSIO_LOG = 15,
  D3DSIO_LIT = 16,
  D3DSIO_DST = 17,
  D3DSIO_LRP = 18,
  D3DSIO_FRC = 19,
  D3DSIO_M4x4 = 20,
  D3DSIO_M4x3 = 21,
  D3DSIO_M3x4 = 22,
  D3DSIO_M3x3 = 23,
  D3DSIO_M3x2 = 24,

  D3DSIO_TEXCOORD = 64,
  D3DSIO_TEXKILL = 65,
  D3DSIO_TEX = 66,
  D3DSIO_TEXBEM = 67,
  D3DSIO_TEXBEML = 68,
  D3DSIO_TEXREG2AR = 69,
  D3DSIO_TEXREG2GB = 70,
  D3DSIO_TEXM3x2PAD = 71,
  D3DSIO_TEXM3x2TEX = 72,
  D3DSIO_TEXM3x3PAD = 73,
  D3DSIO_TEXM3x3TEX = 74,
  D3DSIO_TEXM3x3DIFF = 75,
  D3DSIO_TEXM3x3SPEC = 76,
  D3DSIO_TEXM3x3VSPEC = 77,
  D3DSIO_EXPP = 78,
  D3DSIO_LOGP = 79,
  D3DSIO_CND = 80,
  D3DSIO_DEF = 81,
  D3DSIO_TEXREG2RGB = 82,
  D3DSIO_TEXDP3TEX = 83,
  D3DSIO_TEXM3x2DEPTH = 84,
  D3DSIO_TEXDP3 = 85,
  D3DSIO_TEXM3x3 = 86,
  D3DSIO_TEXDEPTH = 87,
  D3DSIO_CMP = 88,
  D3DSIO_BEM = 89,

  D3DSIO_PHASE = 0xFFFD,
  D3DSIO_COMMENT = 0xFFFE,
  D3DSIO_END = 0xFFFF,
};

// Instruction token.
#define D3DSI_OPCODE_MASK 0x0000FFFF
#define D3DSI_COISSUE 0x40000000
#define D3DSI_COMMENTSIZE_SHIFT 16
#define D3DSI_COMMENTSIZE_MASK 0x7FFF0000
#define D3DSHADER_COMMENT(DWordSize) \
  ((((DWordSize) << D3DSI_COMMENTSIZE_SHIFT) & D3DSI_COMMENTSIZE_MASK) | D3DSIO_COMMENT)
#define D3DPS_END() 0x0000FFFF
#define D3DVS_END() 0x0000FFFF

// Version tokens: D3DPS_VERSION, D3DVS_VERSION and their decoders come from <d3d8.h>.

// Parameter tokens (bit 31 is always set).
#define D3DSP_REGNUM_MASK 0x000007FF
#define D3DSP_WRITEMASK_0 0x00010000
#define D3DSP_WRITEMASK_1 0x00020000
#define D3DSP_WRITEMASK_2 0x00040000
#define D3DSP_WRITEMASK_3 0x00080000
#define D3DSP_WRITEMASK_ALL 0x000F0000
#define D3DSP_DSTMOD_SHIFT 20
#define D3DSP_DSTMOD_MASK 0x00F00000
#define D3DSP_DSTSHIFT_SHIFT 24
#define D3DSP_DSTSHIFT_MASK 0x0F000000
#define D3DSP_REGTYPE_SHIFT 28
#define D3DSP_REGTYPE_MASK 0x70000000
// Bits 11-12 extend the register type in later versions; these versions leave them zero.
#define D3DSP_REGTYPE_SHIFT2 8
#define D3DSP_REGTYPE_MASK2 0x00001800

#define D3DSPDM_NONE (0 << D3DSP_DSTMOD_SHIFT)
#define D3DSPDM_SATURATE (1 << D3DSP_DSTMOD_SHIFT)

#define D3DVS_ADDRESSMODE_SHIFT 13
#define D3DVS_ADDRESSMODE_MASK (1 << D3DVS_ADDRESSMODE_SHIFT)
#define D3DVS_ADDRMODE_ABSOLUTE (0 << D3DVS_ADDRESSMODE_SHIFT)
#define D3DVS_ADDRMODE_RELATIVE (1 << D3DVS_ADDRESSMODE_SHIFT)

#define D3DVS_SWIZZLE_SHIFT 16
#define D3DVS_SWIZZLE_MASK 0x00FF0000
#define D3DVS_X_X (0 << D3DVS_SWIZZLE_SHIFT)
#define D3DVS_X_Y (1 << D3DVS_SWIZZLE_SHIFT)
#define D3DVS_X_Z (2 << D3DVS_SWIZZLE_SHIFT)
#define D3DVS_X_W (3 << D3DVS_SWIZZLE_SHIFT)
#define D3DVS_Y_X (0 << (D3DVS_SWIZZLE_SHIFT + 2))
#define D3DVS_Y_Y (1 << (D3DVS_SWIZZLE_SHIFT + 2))
#define D3DVS_Y_Z (2 << (D3DVS_SWIZZLE_SHIFT + 2))
#define D3DVS_Y_W (3 << (D3DVS_SWIZZLE_SHIFT + 2))
#define D3DVS_Z_X (0 << (D3DVS_SWIZZLE_SHIFT + 4))
#define D3DVS_Z_Y (1 << (D3DVS_SWIZZLE_SHIFT + 4))
#define D3DVS_Z_Z (2 << (D3DVS_SWIZZLE_SHIFT + 4))
#define D3DVS_Z_W (3 << (D3DVS_SWIZZLE_SHIFT + 4))
#define D3DVS_W_X (0 << (D3DVS_SWIZZLE_SHIFT + 6))
#define D3DVS_W_Y (1 << (D3DVS_SWIZZLE_SHIFT + 6))
#define D3DVS_W_Z (2 << (D3DVS_SWIZZLE_SHIFT + 6))
#define D3DVS_W_W (3 << (D3DVS_SWIZZLE_SHIFT + 6))
#define D3DVS_NOSWIZZLE (D3DVS_X_X | D3DVS_Y_Y | D3DVS_Z_Z | D3DVS_W_W)

#define D3DSP_SWIZZLE_SHIFT 16
#define D3DSP_SWIZZLE_MASK 0x00FF0000
#define D3DSP_NOSWIZZLE \
  ((0 << (D3DSP_SWIZZLE_SHIFT + 0)) | (1 << (D3DSP_SWIZZLE_SHIFT + 2)) | \
   (2 << (D3DSP_SWIZZLE_SHIFT + 4)) | (3 << (D3DSP_SWIZZLE_SHIFT + 6)))
#define D3DSP_REPLICATERED 0x00000000
#define D3DSP_REPLICATEGREEN 0x00550000
#define D3DSP_REPLICATEBLUE 0x00AA0000
#define D3DSP_REPLICATEALPHA 0x00FF0000

#define D3DSP_SRCMOD_SHIFT 24
#define D3DSP_SRCMOD_MASK 0x0F000000

enum D3DSHADER_PARAM_SRCMOD_TYPE : uint32_t {
  D3DSPSM_NONE = 0u << D3DSP_SRCMOD_SHIFT,
  D3DSPSM_NEG = 1u << D3DSP_SRCMOD_SHIFT,
  D3DSPSM_BIAS = 2u << D3DSP_SRCMOD_SHIFT,
  D3DSPSM_BIASNEG = 3u << D3DSP_SRCMOD_SHIFT,
  D3DSPSM_SIGN = 4u << D3DSP_SRCMOD_SHIFT,
  D3DSPSM_SIGNNEG = 5u << D3DSP_SRCMOD_SHIFT,
  D3DSPSM_COMP = 6u << D3DSP_SRCMOD_SHIFT,
  D3DSPSM_X2 = 7u << D3DSP_SRCMOD_SHIFT,
  D3DSPSM_X2NEG = 8u << D3DSP_SRCMOD_SHIFT,
  D3DSPSM_DZ = 9u << D3DSP_SRCMOD_SHIFT,
  D3DSPSM_DW = 10u << D3DSP_SRCMOD_SHIFT,
};

enum D3DSHADER_PARAM_REGISTER_TYPE : uint32_t {
  D3DSPR_TEMP = 0,
  D3DSPR_INPUT = 1,
  D3DSPR_CONST = 2,
  D3DSPR_ADDR = 3,
  D3DSPR_TEXTURE = 3,  // the same number: address register in vertex, texture in pixel shaders
  D3DSPR_RASTOUT = 4,
  D3DSPR_ATTROUT = 5,
  D3DSPR_TEXCRDOUT = 6,
};

// Register numbers of D3DSPR_RASTOUT.
enum D3DVS_RASTOUT_OFFSETS : uint32_t {
  D3DSRO_POSITION = 0,
  D3DSRO_FOG = 1,
  D3DSRO_POINT_SIZE = 2,
};

// ---- The instruction table ----

// One bit per shader version this layer knows.
enum ShaderVersionBits : uint32_t {
  VertexShader11 = 1u << 0,
  PixelShader11 = 1u << 1,
  PixelShader12 = 1u << 2,
  PixelShader13 = 1u << 3,
  PixelShader14 = 1u << 4,
  PixelShader11To13 = PixelShader11 | PixelShader12 | PixelShader13,
  PixelShader12To14 = PixelShader12 | PixelShader13 | PixelShader14,
  PixelShaderAll = PixelShader11To13 | PixelShader14,
  AllShaderVersions = VertexShader11 | PixelShaderAll,
};

enum class InstructionFamily : uint8_t {
  Arithmetic,      // reads sources, writes the destination; counts against the arithmetic slots
  TextureAddress,  // pixel shader texture instruction (ps.1.1-1.3 before arithmetic)
  Definition,      // def: a constant register and four float tokens, no slot
  Phase,           // ps.1.4 phase marker, no operands
};

struct ShaderInstructionInfo {
  uint32_t opcode;    // D3DSIO_*
  const char* name;   // assembler mnemonic, lower case
  uint32_t versions;  // ShaderVersionBits in which this opcode has this name and operand shape
  bool hasDestination;
  uint8_t sourceCount;
  InstructionFamily family;
};

// Every instruction of the known versions. An opcode may appear twice with different names and
// operands in different versions (tex/texld, texcoord/texcrd).
std::span<const ShaderInstructionInfo> shaderInstructionTable();

// The entry for an opcode in the given version (one ShaderVersionBits bit), or null.
const ShaderInstructionInfo* findShaderInstruction(uint32_t opcode, uint32_t versionBit);

// The entry for a mnemonic (lower case, without modifiers) in the given version, or null.
const ShaderInstructionInfo* findShaderInstructionByName(std::string_view name,
                                                         uint32_t versionBit);

// The ShaderVersionBits bit of a version token, or 0 for a version this layer does not know.
uint32_t shaderVersionBit(uint32_t versionToken);

// "vs.1.1", "ps.1.4" ...; "unknown" for any other value.
const char* shaderVersionName(uint32_t versionBit);

inline bool isPixelShaderVersion(uint32_t versionBit) { return (versionBit & PixelShaderAll) != 0; }

// ---- Token decoders ----

inline uint32_t instructionOpcode(uint32_t token) { return token & D3DSI_OPCODE_MASK; }
inline bool isCoissued(uint32_t token) { return (token & D3DSI_COISSUE) != 0; }
inline uint32_t commentSize(uint32_t token) {
  return (token & D3DSI_COMMENTSIZE_MASK) >> D3DSI_COMMENTSIZE_SHIFT;
}

inline bool isParameterToken(uint32_t token) { return (token & 0x80000000u) != 0; }
inline uint32_t parameterRegisterNumber(uint32_t token) { return token & D3DSP_REGNUM_MASK; }
inline uint32_t parameterRegisterType(uint32_t token) {
  return ((token & D3DSP_REGTYPE_MASK) >> D3DSP_REGTYPE_SHIFT) |
         ((token & D3DSP_REGTYPE_MASK2) >> D3DSP_REGTYPE_SHIFT2);
}

// Destination: write mask as 4 bits (bit 0 = x/red), saturate flag, signed result shift
// (1 = _x2, 2 = _x4, 3 = _x8, -1 = _d2, -2 = _d4, -3 = _d8).
inline uint32_t destinationWriteMask(uint32_t token) { return (token & D3DSP_WRITEMASK_ALL) >> 16; }
inline bool destinationSaturates(uint32_t token) { return (token & D3DSPDM_SATURATE) != 0; }
inline uint32_t destinationModifierBits(uint32_t token) {
  return (token & D3DSP_DSTMOD_MASK) >> D3DSP_DSTMOD_SHIFT;
}
inline int destinationShift(uint32_t token) {
  const int field = static_cast<int>((token & D3DSP_DSTSHIFT_MASK) >> D3DSP_DSTSHIFT_SHIFT);
  return field >= 8 ? field - 16 : field;
}

// Source: which component (0..3) feeds the given channel (0..3), the D3DSPSM_* modifier
// (already shifted, comparable with the enum), and a0.x-relative addressing.
inline uint32_t sourceSwizzleComponent(uint32_t token, uint32_t channel) {
  return (token >> (D3DSP_SWIZZLE_SHIFT + 2 * channel)) & 3u;
}
inline uint32_t sourceModifier(uint32_t token) { return token & D3DSP_SRCMOD_MASK; }
inline bool sourceIsRelative(uint32_t token) { return (token & D3DVS_ADDRMODE_RELATIVE) != 0; }

inline bool isPixelShaderVersionToken(uint32_t token) { return (token >> 16) == 0xFFFF; }
inline bool isVertexShaderVersionToken(uint32_t token) { return (token >> 16) == 0xFFFE; }
