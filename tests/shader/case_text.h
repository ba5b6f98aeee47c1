// Shader text of a table case on one line, for the case's printed name.
#pragma once

#include <string>

inline std::string onOneLine(const char* text) {
  std::string line;
  for (const char* c = text; *c; ++c) line += *c == '\n' ? std::string(" | ") : std::string(1, *c);
  return line;
}
