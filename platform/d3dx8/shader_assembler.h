// Shader assembly text (vs.1.1, ps.1.1-1.4) to the Direct3D 8 token stream: version token,
// instruction tokens with their destination and source parameter tokens, def constants, end.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct ShaderAssembly {
  std::vector<uint32_t> tokens;  // empty when there are errors
  std::string errors;            // one "name(line): message" per line; empty on success
};

// sourceName names the text in the messages (the file name).
ShaderAssembly assembleShader(std::string_view source, std::string_view sourceName);
