// What each version allows in one instruction's operands: register names and ranges, write
// masks, swizzles, source modifiers, read-port limits and the operand kinds of texture
// instructions. Turns parsed operands into the values the tokens carry.
#pragma once

#include <cstdint>
#include <string>

#include "shader_operand_syntax.h"
#include "shader_program_rules.h"

struct ShaderInstructionInfo;

bool resolveDestination(const ParsedOperand& operand, uint32_t versionBit,
                        const ShaderInstructionInfo& info, AssembledDestination& destination,
                        std::string& error);

// destinationMask: the instruction's write mask (ps.1.1-1.3 allow .b only for alpha results).
bool resolveSource(const ParsedOperand& operand, uint32_t versionBit,
                   const ShaderInstructionInfo& info, uint32_t destinationMask,
                   AssembledSource& source, std::string& error);

// Rules between the operands of one instruction.
bool checkInstructionOperands(const AssembledInstruction& instruction, uint32_t versionBit,
                              std::string& error);

// A register as the assembler writes it ("r3", "oPos", "c[a0.x + 4]"), for messages and for
// the disassembler.
std::string shaderRegisterText(uint32_t versionBit, uint32_t registerType,
                               uint32_t registerNumber, bool relative);
