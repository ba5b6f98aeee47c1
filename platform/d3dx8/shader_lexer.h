// Shader assembly text to statements: comments (; // and /* */) removed, one statement per
// source line with its line number, split into co-issue mark, mnemonic and operand texts.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct ShaderSourceLine {
  int number;        // 1-based line in the source text
  std::string text;  // without comments, trimmed; never empty
};

struct ShaderSourceText {
  std::vector<ShaderSourceLine> lines;
  int unterminatedCommentLine = 0;  // line of a /* that never closes, 0 if none
};

ShaderSourceText splitShaderSource(std::string_view source);

struct ShaderStatement {
  bool coissued = false;              // the line began with '+'
  std::string mnemonic;               // lower case, with its _modifiers
  std::vector<std::string> operands;  // trimmed texts between the commas
};

// Splits one source line; false with a message when an operand is empty.
bool splitShaderStatement(const std::string& line, ShaderStatement& statement,
                          std::string& error);

std::string toLowerAscii(std::string_view text);
