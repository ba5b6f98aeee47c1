// Shader token streams decoded into plain records: the version, and per instruction its table
// entry, destination and sources. Every token is checked before it is used, so a malformed
// stream gives an error text and never a read past its end.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include <d3d8.h>

#include "shader_opcodes.h"

struct DecodedDestination {
  uint32_t registerType = 0;    // D3DSPR_*
  uint32_t registerNumber = 0;
  uint32_t writeMask = 0xF;     // bit 0 = x/red ... bit 3 = w/alpha
  bool saturate = false;
  int shift = 0;                // 1 = _x2, 2 = _x4, 3 = _x8, -1 = _d2, -2 = _d4, -3 = _d8
};

struct DecodedSource {
  uint32_t registerType = 0;    // D3DSPR_*
  uint32_t registerNumber = 0;
  uint8_t swizzle[4] = {0, 1, 2, 3};  // source component feeding channel x, y, z, w
  uint32_t modifier = D3DSPSM_NONE;   // D3DSPSM_*, as stored in the token
  bool relative = false;              // vertex constants only: index + a0.x
};

struct DecodedInstruction {
  const ShaderInstructionInfo* info = nullptr;
  bool coissued = false;
  bool hasDestination = false;
  DecodedDestination destination;
  int sourceCount = 0;
  DecodedSource sources[3];
  float definition[4] = {0, 0, 0, 0};  // def only
};

struct DecodedShader {
  uint32_t versionToken = 0;
  uint32_t versionBit = 0;  // ShaderVersionBits
  std::vector<DecodedInstruction> instructions;

  bool isPixelShader() const { return isPixelShaderVersion(versionBit); }
};

// The longest stream the decoder walks when the caller cannot say how long its array is.
constexpr size_t maxShaderTokens = 1u << 16;

// Vertex constant registers the decoder accepts, for vertex shaders (the device's count).
struct ShaderLimits {
  uint32_t vertexConstantCount = 96;
};

// Reads the whole stream up to its end token. Fails with a message naming the token offset.
bool decodeShader(std::span<const uint32_t> tokens, const ShaderLimits& limits,
                  DecodedShader& shader, std::string& error);

// How many registers of a type the version has as sources (reading) or destinations.
uint32_t sourceRegisterCount(uint32_t versionBit, uint32_t registerType,
                             const ShaderLimits& limits);
uint32_t destinationRegisterCount(uint32_t versionBit, uint32_t registerType,
                                  const ShaderLimits& limits);
