// Fuzz target: the shader assembler on arbitrary text. What it accepts must come back from the
// disassembler and assemble again to the same tokens, and must translate or be refused with a
// message: pixel programs with 2D textures on every stage, vertex programs with the lit
// vertex declaration of the lighting programs.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "render/shader_programs.h"
#include "shader_assembler.h"
#include "shader_disassembler.h"
#include "shader_translator.h"

namespace {

void translate(const std::vector<uint32_t>& tokens) {
    std::string error;
    bool translated;
    if ((tokens[0] & 0xFFFF0000u) == 0xFFFF0000u) {
        TextureKind kinds[shaderTextureStageCount];
        for (TextureKind& kind : kinds) kind = TextureKind::Texture2D;
        PixelShaderTranslation out;
        translated = translatePixelShader(tokens, kinds, out, error);
    } else {
        VertexShaderTranslation out;
        // The assembler always ends the tokens with the end token.
        translated = translateVertexShader(litVertexDeclaration, tokens.data(), 256, out, error);
    }
    if (translated != error.empty()) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const ShaderAssembly assembly = assembleShader(text, "fuzz.txt");
    if (assembly.tokens.empty() == assembly.errors.empty()) __builtin_trap();
    if (assembly.tokens.empty()) return 0;

    const ShaderDisassembly disassembly = disassembleShader(assembly.tokens);
    if (!disassembly.error.empty()) __builtin_trap();
    if (assembleShader(disassembly.text, "again.txt").tokens != assembly.tokens) __builtin_trap();
    translate(assembly.tokens);
    return 0;
}
