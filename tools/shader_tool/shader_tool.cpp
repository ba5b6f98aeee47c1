// Command-line view of a shader: assembles a text file and prints its tokens in hex with the
// disassembly, or writes the tokens to a binary file; also disassembles a token file.
//
//   shader_tool program.txt                 tokens in hex, then the disassembly
//   shader_tool program.txt -o program.bin  tokens as little-endian 32-bit words
//   shader_tool --tokens program.bin        disassembly of a token file
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "shader_assembler.h"
#include "shader_disassembler.h"

namespace {

int usage() {
  std::fprintf(stderr,
               "usage: shader_tool <program.txt> [-o <tokens.bin>]\n"
               "       shader_tool --tokens <tokens.bin>\n");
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

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  if (arguments.size() == 2 && arguments[0] == "--tokens") return showTokenFile(arguments[1]);
  // Further views of the tokens (such as the translated GLSL) are options read here.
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
