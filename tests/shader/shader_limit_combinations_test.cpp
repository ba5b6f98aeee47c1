// Programs built from every combination the program rules permit at their limits: all
// four-stage texture sections of ps.1.1-1.3, arithmetic sections of eight slots with any number
// of co-issued pairs, ps.1.4 phases of six texture instructions with coordinates from t# or from
// the first phase, and vs.1.1 programs of 128 instructions. Whatever the assembler accepts must
// translate to GLSL that compiles and links.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "shader_assembler.h"
#include "translator_gl.h"

namespace {

const std::vector<uint32_t> declaration = {D3DVSD_STREAM(0), D3DVSD_REG(0, D3DVSDT_FLOAT4),
                                           D3DVSD_REG(1, D3DVSDT_FLOAT4), D3DVSD_END()};

class Linker {
 public:
  Linker() {
    const ShaderAssembly partner = assembleShader("vs.1.1\nmov oPos, v0\n", "partner.txt");
    std::string error;
    VertexShaderTranslation vertex;
    EXPECT_TRUE(translateVertexShader(declaration, partner.tokens, 96, vertex, error)) << error;
    partnerGlsl_ = vertex.glsl;
  }

  // Assembles the text; an accepted program must translate and link.
  void check(const std::string& text) {
    const ShaderAssembly assembly = assembleShader(text, "combination.txt");
    if (assembly.tokens.empty()) return;
    ++accepted_;
    std::string error;
    std::string vertexGlsl = partnerGlsl_;
    std::string pixelGlsl =
        "#version 330 core\nlayout(location = 0) out vec4 fragColor;\n"
        "void main() { fragColor = vec4(1.0); }\n";
    if (text[0] == 'p') {
      const TextureKind kinds[shaderTextureStageCount] = {
          TextureKind::Texture2D, TextureKind::Cube, TextureKind::Texture2D, TextureKind::Cube,
          TextureKind::Texture2D, TextureKind::Texture2D};
      PixelShaderTranslation pixel;
      ASSERT_TRUE(translatePixelShader(assembly.tokens, kinds, pixel, error)) << text << error;
      pixelGlsl = pixel.glsl;
    } else {
      VertexShaderTranslation vertex;
      ASSERT_TRUE(translateVertexShader(declaration, assembly.tokens, 96, vertex, error))
          << text << error;
      vertexGlsl = vertex.glsl;
    }
    if (!translatorGlAvailable() || !linked_.insert(vertexGlsl + pixelGlsl).second) return;
    std::string log;
    EXPECT_TRUE(linkGlsl(vertexGlsl, pixelGlsl, log)) << text << log;
  }

  int accepted() const { return accepted_; }

 private:
  std::string partnerGlsl_;
  std::set<std::string> linked_;
  int accepted_ = 0;
};

// A texture block fills `stages` stages from `first`, reading the stage before it.
struct Block {
  int stages;
  std::string (*text)(int first);
};

std::string t(int n) { return "t" + std::to_string(n); }

std::string reading(const char* name, int n) { return std::string(name) + " " + t(n) + ", " + t(n - 1) + "\n"; }

const std::vector<Block> blocks = {
    {1, [](int n) { return "tex " + t(n) + "\n"; }},
    {1, [](int n) { return "texcoord " + t(n) + "\n"; }},
    {1, [](int n) { return reading("texbem", n); }},
    {1, [](int n) { return reading("texbeml", n); }},
    {1, [](int n) { return reading("texreg2ar", n); }},
    {1, [](int n) { return reading("texdp3tex", n); }},
    {2, [](int n) { return reading("texm3x2pad", n) + "texm3x2tex " + t(n + 1) + ", " + t(n - 1) + "\n"; }},
    {2, [](int n) { return reading("texm3x2pad", n) + "texm3x2depth " + t(n + 1) + ", " + t(n - 1) + "\n"; }},
    {3, [](int n) {
       return reading("texm3x3pad", n) + "texm3x3pad " + t(n + 1) + ", " + t(n - 1) + "\n" +
              "texm3x3tex " + t(n + 2) + ", " + t(n - 1) + "\n";
     }},
    {3, [](int n) {
       return reading("texm3x3pad", n) + "texm3x3pad " + t(n + 1) + ", " + t(n - 1) + "\n" +
              "texm3x3spec " + t(n + 2) + ", " + t(n - 1) + ", c0\n";
     }},
    {3, [](int n) {
       return reading("texm3x3pad", n) + "texm3x3pad " + t(n + 1) + ", " + t(n - 1) + "\n" +
              "texm3x3vspec " + t(n + 2) + ", " + t(n - 1) + "\n";
     }},
};

// Every way of filling stages `from` .. 3 with blocks.
void textureSections(int from, const std::string& sofar, std::vector<std::string>& out) {
  if (from == 4) {
    out.push_back(sofar);
    return;
  }
  for (const Block& block : blocks) {
    if (from + block.stages <= 4) textureSections(from + block.stages, sofar + block.text(from), out);
  }
}

// Eight arithmetic slots, `pairs` of them co-issued pairs, starting from t3.
std::string arithmeticSection(int pairs) {
  std::string text = "mov r0, t3\n";
  for (int slot = 1; slot < 8; ++slot) {
    text += slot <= pairs ? "mul r0.rgb, r0, c1\n+add r0.a, r0, v0\n" : "mad r0, r0, c1, v1\n";
  }
  return text;
}

TEST(LimitCombinations, PixelShaders11To13) {
  Linker linker;
  std::vector<std::string> sections;
  for (const char* first : {"tex t0\n", "texcoord t0\n"}) textureSections(1, first, sections);
  for (const char* version : {"ps.1.1\n", "ps.1.2\n", "ps.1.3\n"}) {
    for (const std::string& section : sections) linker.check(version + section + arithmeticSection(3));
    for (int pairs = 0; pairs <= 7; ++pairs) {
      linker.check(std::string(version) + "tex t0\ntex t1\ntex t2\ntex t3\n" + arithmeticSection(pairs));
    }
  }
  EXPECT_GT(linker.accepted(), 0);
  SKIP_IF_NOT_LINKED();
}

// ps.1.4: six texture instructions in each phase; phase 1 each texld or texcrd, phase 2 reading
// its coordinates from t# or from what phase 1 wrote.
TEST(LimitCombinations, PixelShader14) {
  Linker linker;
  // _dz is allowed twice in a program: on the first two only.
  const char* const phaseTwoSources[] = {"t%", "r%", "r%_dz.xyz"};
  for (int kinds = 0; kinds < 64; ++kinds) {
    std::string first;
    for (int n = 0; n < 6; ++n) {
      const std::string r = "r" + std::to_string(n);
      first += (kinds >> n & 1) ? "texcrd " + r + ".rgb, " + t(n) + "\n" : "texld " + r + ", " + t(n) + "\n";
    }
    first += "add r0, r0, r1\n";
    for (int slot = 1; slot < 8; ++slot) first += slot <= 2 ? "mul r0.rgb, r0, r2\n+mov r0.a, r3\n" : "mad r0, r0, r4, r5\n";
    // Without a marker the same instructions are the only phase.
    linker.check("ps.1.4\n" + first);
    for (const char* pattern : phaseTwoSources) {
      std::string second = "phase\n";
      for (int n = 0; n < 6; ++n) {
        std::string source = n < 2 || pattern[0] == 't' ? pattern : "r%";
        source.replace(source.find('%'), 1, std::to_string(n));
        second += "texld r" + std::to_string(n) + ", " + source + "\n";
      }
      for (int slot = 0; slot < 8; ++slot) second += slot < 4 ? "mul r0.rgb, r0, r1\n+mad r0.a, r2, v0, r0\n" : "add r0, r0, r3\n";
      linker.check("ps.1.4\n" + first + second);
    }
  }
  EXPECT_GT(linker.accepted(), 0);
  SKIP_IF_NOT_LINKED();
}

// vs.1.1: 128 instructions writing every output, with and without relative reads.
TEST(LimitCombinations, VertexShader11) {
  Linker linker;
  const char* const outputs[] = {"oPos", "oD0", "oD1", "oT0", "oT3", "oT7", "oFog.x", "oPts.x"};
  for (const char* source : {"c[a0.x + 1]", "c2", "r0", "v1"}) {
    std::string text = "vs.1.1\nmov a0.x, v1.x\nmov r0, v0\nmov oPos, v0\n";
    for (int i = 0; i < 125; ++i) {
      text += std::string(i % 2 ? "add " : "mad ") + outputs[i % 8] + ", r0, " + source +
              (i % 2 ? "\n" : ", r0\n");
    }
    linker.check(text);
  }
  EXPECT_GT(linker.accepted(), 0);
  SKIP_IF_NOT_LINKED();
}

}  // namespace
