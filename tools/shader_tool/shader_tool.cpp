// Command-line view of a shader: assembles a text file and prints its tokens in hex with the
// disassembly, or writes the tokens to a binary file; also disassembles a token file.
//
//   shader_tool program.txt                 tokens in hex, then the disassembly
//   shader_tool program.txt -o program.bin  tokens as little-endian 32-bit words
//   shader_tool --tokens program.bin        disassembly of a token file
//   shader_tool --glsl program.txt [24]     the GLSL the device would get; the digits name the
//                                           stages holding cube maps (others hold 2D textures)
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "shader_assembler.h"
#include "shader_disassembler.h"
#include "shader_translator.h"

namespace {

int usage() {
  std::fprintf(stderr,
               "usage: shader_tool <program.txt> [-o <tokens.bin>]\n"
               "       shader_tool --tokens <tokens.bin>\n"
               "       shader_tool --glsl <program.txt> [cube stage digits]\n");
  return 2;
}

bool readFile(const std::string& path, std::string& contents) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  std::ostringstream text;
  text << file.rdbuf();
  contents = text.str();
  return true;
}

void printTokens(const std::vector<uint32_t>& tokens) {
  for (size_t i = 0; i < tokens.size(); ++i) {
    std::printf("%08X%s", tokens[i], (i % 8 == 7 || i + 1 == tokens.size()) ? "\n" : " ");
  }
}

int printDisassembly(const std::vector<uint32_t>& tokens) {
  const ShaderDisassembly disassembly = disassembleShader(tokens);
  if (!disassembly.error.empty()) {
    std::fprintf(stderr, "cannot disassemble: %s\n", disassembly.error.c_str());
    return 1;
  }
  std::fputs(disassembly.text.c_str(), stdout);
  return 0;
}

int showTokenFile(const std::string& path) {
  std::string bytes;
  if (!readFile(path, bytes)) {
    std::fprintf(stderr, "cannot read %s\n", path.c_str());
    return 1;
  }
  std::vector<uint32_t> tokens(bytes.size() / 4);
  for (size_t i = 0; i < tokens.size(); ++i) {
    for (int byte = 3; byte >= 0; --byte) {
      tokens[i] = tokens[i] << 8 | static_cast<unsigned char>(bytes[i * 4 + byte]);
    }
  }
  return printDisassembly(tokens);
}

bool writeTokens(const std::string& path, const std::vector<uint32_t>& tokens) {
  std::ofstream file(path, std::ios::binary);
  for (uint32_t token : tokens) {
    for (int byte = 0; byte < 4; ++byte) file.put(static_cast<char>(token >> (8 * byte)));
  }
  return static_cast<bool>(file);
}

// ---- The translated GLSL ----

// Vertex shaders get every input register as four floats of stream 0 and 256 constants, the
// device's count.
int printGlsl(const std::vector<uint32_t>& tokens, const std::string& cubeStages) {
  std::string error;
  std::string glsl;
  if (isVertexShaderVersionToken(tokens.empty() ? 0 : tokens[0])) {
    std::vector<uint32_t> declaration = {D3DVSD_STREAM(0)};
    for (uint32_t i = 0; i < 16; ++i) declaration.push_back(D3DVSD_REG(i, D3DVSDT_FLOAT4));
    declaration.push_back(D3DVSD_END());
    VertexShaderTranslation translation;
    if (!translateVertexShader(declaration, tokens, 256, translation, error)) {
      std::fprintf(stderr, "cannot translate: %s\n", error.c_str());
      return 1;
    }
    glsl = translation.glsl;
  } else {
    TextureKind kinds[shaderTextureStageCount];
    for (TextureKind& kind : kinds) kind = TextureKind::Texture2D;
    for (char digit : cubeStages)
      if (digit >= '0' && digit < '0' + shaderTextureStageCount) kinds[digit - '0'] = TextureKind::Cube;
    PixelShaderTranslation translation;
    if (!translatePixelShader(tokens, kinds, translation, error)) {
      std::fprintf(stderr, "cannot translate: %s\n", error.c_str());
      return 1;
    }
    glsl = translation.glsl;
  }
  std::fputs(glsl.c_str(), stdout);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  if (arguments.size() == 2 && arguments[0] == "--tokens") return showTokenFile(arguments[1]);
  if ((arguments.size() == 2 || arguments.size() == 3) && arguments[0] == "--glsl") {
    std::string source;
    if (!readFile(arguments[1], source)) {
      std::fprintf(stderr, "cannot read %s\n", arguments[1].c_str());
      return 1;
    }
    const ShaderAssembly assembly = assembleShader(source, arguments[1]);
    if (!assembly.errors.empty()) {
      std::fputs(assembly.errors.c_str(), stderr);
      return 1;
    }
    return printGlsl(assembly.tokens, arguments.size() == 3 ? arguments[2] : "");
  }
  const bool writeOutput = arguments.size() == 3 && arguments[1] == "-o";
  if (arguments.size() != 1 && !writeOutput) return usage();
  std::string source;
  if (!readFile(arguments[0], source)) {
    std::fprintf(stderr, "cannot read %s\n", arguments[0].c_str());
    return 1;
  }
  const ShaderAssembly assembly = assembleShader(source, arguments[0]);
  if (!assembly.errors.empty()) {
    std::fputs(assembly.errors.c_str(), stderr);
    return 1;
  }
  if (writeOutput) {
    if (writeTokens(arguments[2], assembly.tokens)) return 0;
    std::fprintf(stderr, "cannot write %s\n", arguments[2].c_str());
    return 1;
  }
  printTokens(assembly.tokens);
  std::printf("\n");
  return printDisassembly(assembly.tokens);
}
