// Fuzz target: the token translator. The first byte picks the shader kind. A pixel shader
// input goes on with two bytes of texture kinds (two bits per stage) and the tokens; a vertex
// shader input with a declaration length in tokens, the declaration and then the tokens.
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "shader_translator.h"

namespace {

std::vector<uint32_t> tokensOf(const uint8_t* data, size_t size) {
    std::vector<uint32_t> tokens(size / 4);
    if (!tokens.empty()) std::memcpy(tokens.data(), data, tokens.size() * 4);
    return tokens;
}

void translatePixel(const uint8_t* data, size_t size) {
    if (size < 2) return;
    TextureKind kinds[shaderTextureStageCount];
    const unsigned kindBits = data[0] | data[1] << 8;
    for (int stage = 0; stage < shaderTextureStageCount; ++stage)
        kinds[stage] = static_cast<TextureKind>(((kindBits >> (2 * stage)) & 3) % 3);
    const std::vector<uint32_t> tokens = tokensOf(data + 2, size - 2);
    PixelShaderTranslation out;
    std::string error;
    // Success and an error message exclude each other.
    if (translatePixelShader(tokens, kinds, out, error) != error.empty()) __builtin_trap();
}

void translateVertex(const uint8_t* data, size_t size) {
    if (size < 1) return;
    const size_t declarationBytes = size_t(data[0] % 32) * 4;
    if (size - 1 < declarationBytes) return;
    const std::vector<uint32_t> declaration = tokensOf(data + 1, declarationBytes);
    const std::vector<uint32_t> tokens = tokensOf(data + 1 + declarationBytes, size - 1 - declarationBytes);
    VertexShaderTranslation out;
    std::string error;
    if (translateVertexShader(declaration, tokens, 256, out, error) != error.empty()) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    if (data[0] & 1)
        translateVertex(data + 1, size - 1);
    else
        translatePixel(data + 1, size - 1);
    return 0;
}
