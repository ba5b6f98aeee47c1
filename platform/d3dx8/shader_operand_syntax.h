// The written form of one register operand, before any version rule: "-r0_bx2.a", "1 - t1",
// "c[a0.x + 6]", "t0_dw.xyw", "oPos". Which names, numbers and modifiers a version allows is
// checked by the assembler.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

enum class OperandSuffix : uint8_t { None, Bias, SignedScale, Times2, DivideByZ, DivideByW };

struct ParsedOperand {
  bool negate = false;      // leading '-'
  bool complement = false;  // leading "1 -"
  std::string registerName;  // lower case letters: "r", "c", "opos", "od"
  bool hasNumber = false;
  uint32_t number = 0;
  bool relative = false;  // indexed by a0.x; number holds the offset
  OperandSuffix suffix = OperandSuffix::None;
  bool hasSelector = false;
  std::string selector;  // lower case letters after '.', a write mask or a swizzle
};

bool parseShaderOperand(std::string_view text, ParsedOperand& operand, std::string& error);
