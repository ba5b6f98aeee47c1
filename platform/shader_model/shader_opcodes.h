// The shader model of vertex shader 1.1 and pixel shaders 1.1 to 1.4 over the token layout of
// <d3d8.h>: small decoders for each token kind, and the one instruction table that the
// assembler, the disassembler and the translator all read.
// Free of the device, so both the layer above (assembler) and the device (translator) use it.
#pragma once

#include <d3d8.h>

#include <cstdint>
#include <span>
#include <string_view>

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
// Bits 0-12: no register of these versions reaches bits 11-12, so a token with them set names
// none, where a narrower mask would quietly drop them.
inline constexpr uint32_t registerNumberMask = 0x00001FFF;
inline uint32_t parameterRegisterNumber(uint32_t token) { return token & registerNumberMask; }
// As stored in the token, comparable with D3DSPR_*.
inline uint32_t parameterRegisterType(uint32_t token) { return token & D3DSP_REGTYPE_MASK; }
// The register type as a small number (0 = temporary ... 6 = texture coordinate output).
inline uint32_t registerTypeIndex(uint32_t registerType) {
  return registerType >> D3DSP_REGTYPE_SHIFT;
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
