// What a decoded shader uses: the registers it reads and writes, its co-issued pairs, its ps.1.4
// phases, the texture stages and coordinate sets it touches and the constants it defines. The
// same pass checks the usage rules that the token layout alone cannot express.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "shader_decoder.h"

// Instructions that execute together: one, or an instruction and its co-issued partner.
struct InstructionGroup {
  int first = 0;
  int count = 1;
};

// A constant register loaded when the shader is made current (def, or a declaration's CONST).
struct ConstantDefinition {
  uint32_t registerNumber = 0;
  float value[4] = {0, 0, 0, 0};
};

struct ShaderAnalysis {
  std::vector<InstructionGroup> groups;
  std::vector<int> phaseOf;       // per instruction: 1 or 2 in ps.1.4, else 0
  int phaseMarker = -1;           // index of the phase instruction, if any
  uint32_t temporariesWritten = 0;   // bit per r#
  uint32_t inputsRead = 0;           // bit per v#
  uint32_t constantsRead = 0;        // bit per c# (pixel shaders; vertex reads may be relative)
  uint32_t textureRegistersWritten = 0;  // ps.1.1-1.3 t#
  uint32_t sampledStages = 0;        // stages whose texture an instruction samples
  uint32_t coordinateSetsRead = 0;   // interpolated texture coordinate sets read
  uint32_t bumpStages = 0;           // stages whose bump environment matrix is used
  uint32_t luminanceStages = 0;      // stages whose bump luminance scale and offset are used
  bool writesDepth = false;
  bool usesAddressRegister = false;
  std::vector<ConstantDefinition> definitions;
};

bool analyseShader(const DecodedShader& shader, const ShaderLimits& limits,
                   ShaderAnalysis& analysis, std::string& error);

// Whether a ps.1.1-1.3 texture instruction samples its stage's texture.
bool texture11Samples(uint32_t opcode);

// The vertex input registers (bit per v#) whose values can reach oPos. A register once found
// live stays live (write masks are not followed), so the set may be larger, never smaller.
uint32_t inputsReachingPosition(const DecodedShader& shader);

// The number of constant rows a matrix instruction reads from its second source (m4x4: 4).
int matrixRowCount(uint32_t opcode);
