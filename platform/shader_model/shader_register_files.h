// The register files of vs.1.1 and ps.1.1-1.4: their assembler names, token types, counts and
// whether a program may read or write them. Read by the assembler, the disassembler and the
// translator, so every step agrees on what a register token may name.
#pragma once

#include <cstdint>
#include <span>

// Every vertex shader version may address this many constants; the device reports how many it
// really has, never fewer than the 96 the version guarantees.
inline constexpr uint32_t maxVertexShaderConstantRegisters = 256;

struct ShaderRegisterFile {
  const char* name;       // as written: "r", "c", "oPos", "oD" ... (lower case compares equal)
  uint32_t registerType;  // D3DSPR_*
  uint32_t firstNumber;   // the token's register number of the first register of this file
  uint32_t count;         // 1 for the single named registers (a0, oPos, oFog, oPts)
  bool numbered;          // written with a number after the name (r0, oT3, a0)
  bool readable;          // as a source operand (ps.1.4 t: only by texld and texcrd)
  bool writable;          // as a destination operand
};

// The register files of one shader version (one ShaderVersionBits bit); empty if unknown.
std::span<const ShaderRegisterFile> shaderRegisterFiles(uint32_t versionBit);

// How many registers of a type (D3DSPR_*) the version has to read, or to write; 0 for none.
uint32_t shaderRegisterCount(uint32_t versionBit, uint32_t registerType, bool writing);

// The file holding a register token's type and number in that version, or null.
const ShaderRegisterFile* findShaderRegisterFile(uint32_t versionBit, uint32_t registerType,
                                                 uint32_t registerNumber);
