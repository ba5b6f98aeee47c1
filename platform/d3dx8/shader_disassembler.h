// Token stream back to assembly text, one statement per line, in the form the assembler reads
// back to the same tokens. Checks every token it reads against the instruction table.
#pragma once

#include <cstdint>
#include <span>
#include <string>

struct ShaderDisassembly {
  std::string text;   // complete only when error is empty
  std::string error;  // the first token that does not decode, with its index
};

ShaderDisassembly disassembleShader(std::span<const uint32_t> tokens);
