// The generated GLSL as a whole: a translated vertex and pixel shader link with each other, the
// texture kind of a stage picks its sampler, and no corruption of a valid stream (cut short or
// with any bit flipped) crashes the translator or yields GLSL that fails to compile.
#include <gtest/gtest.h>

#include "translator_gl.h"
#include "translator_tokens.h"

namespace {

using namespace tokens;

const std::vector<uint32_t> declaration = {D3DVSD_STREAM(0), D3DVSD_REG(0, D3DVSDT_FLOAT3),
                                           D3DVSD_REG(1, D3DVSDT_FLOAT3), D3DVSD_REG(5, D3DVSDT_FLOAT2),
                                           D3DVSD_END()};

// Transforms v0, passes the normal as oT1, picks a light by a0 and colours oD0 with it.
const std::vector<uint32_t> vertexShader = {
    vs11,
    D3DSIO_M4x4, dst(OPOS, 0), src(V, 0), src(C, 0),
    D3DSIO_MOV, dst(A, 0, 0x1), src(V, 5, D3DSPSM_NONE, xxxx),
    D3DSIO_ADD, dst(R, 0), relative(0), src(V, 0, D3DSPSM_NEG),
    D3DSIO_DP3, dst(R, 1, 0x8), src(R, 0), src(R, 0),
    D3DSIO_RSQ, dst(R, 1, 0x1), src(R, 1, D3DSPSM_NONE, wwww),
    D3DSIO_MUL, dst(OT, 0, 0x7), src(R, 0), src(R, 1, D3DSPSM_NONE, xxxx),
    D3DSIO_MOV, dst(OT, 1), src(V, 1),
    D3DSIO_MUL, dst(OD, 0), relative(1), src(C, 5),
    end};

// Phase 1 samples the normal map and reads a vector; phase 2 looks up the cube map with it.
const std::vector<uint32_t> pixelShader = {
    ps14,
    D3DSIO_TEX, dst(R, 1), src(T, 1),
    D3DSIO_TEXCOORD, dst(R, 2, 0x7), src(T, 0),
    D3DSIO_DP3, dst(R, 3, 0x7, true), src(R, 1, D3DSPSM_SIGN), src(R, 2),
    D3DSIO_PHASE,
    D3DSIO_TEX, dst(R, 0), src(T, 0),
    D3DSIO_TEX, dst(R, 2), src(R, 2),
    D3DSIO_MUL, dst(R, 0, 0x7), src(R, 0), src(R, 3),
    coissue(D3DSIO_MOV), dst(R, 0, 0x8), src(V, 0),
    D3DSIO_MAD, dst(R, 0), src(R, 2), src(C, 1), src(R, 0),
    end};

TEST(TranslatedGlsl, VertexAndPixelShadersLinkTogether) {
  if (!translatorGlAvailable()) GTEST_SKIP() << "no GL 3.3 context";
  VertexShaderTranslation vertex;
  PixelShaderTranslation pixel;
  std::string error;
  ASSERT_TRUE(translateVertexShader(declaration, vertexShader, 256, vertex, error)) << error;
  const TextureKind kinds[8] = {TextureKind::Texture2D, TextureKind::Texture2D, TextureKind::Cube};
  ASSERT_TRUE(translatePixelShader(pixelShader, kinds, pixel, error)) << error;
  EXPECT_EQ(pixel.sampledStages, 0x7u);
  EXPECT_NE(pixel.glsl.find("uniform samplerCube psTexCube_2;"), std::string::npos);
  EXPECT_NE(pixel.glsl.find("uniform sampler2D psTex2D_1;"), std::string::npos);
  EXPECT_NE(vertex.glsl.find("uniform vec4 vsC[vsConstantCount];"), std::string::npos);
  std::string log;
  EXPECT_TRUE(linkGlsl(vertex.glsl, pixel.glsl, log)) << log;
}

TEST(TranslatedGlsl, IsTheSameForTheSameInput) {
  const TextureKind kinds[8] = {TextureKind::Texture2D, TextureKind::None, TextureKind::Cube};
  PixelShaderTranslation first;
  PixelShaderTranslation second;
  std::string error;
  ASSERT_TRUE(translatePixelShader(pixelShader, kinds, first, error)) << error;
  ASSERT_TRUE(translatePixelShader(pixelShader, kinds, second, error)) << error;
  EXPECT_EQ(first.glsl, second.glsl);
  // A stage without a texture declares no sampler for it.
  EXPECT_EQ(first.glsl.find("psTex2D_1"), std::string::npos);
  EXPECT_EQ(first.glsl.find("psTexCube_1"), std::string::npos);
}

TEST(TranslatedGlsl, ThePointerFormStopsAtTheEndToken) {
  PixelShaderTranslation out;
  std::string error;
  const TextureKind kinds[8] = {};
  ASSERT_TRUE(translatePixelShader(reinterpret_cast<const DWORD*>(pixelShader.data()), kinds, out, error))
      << error;
  EXPECT_EQ(out.version, ps14);
  EXPECT_FALSE(translatePixelShader(static_cast<const DWORD*>(nullptr), kinds, out, error));
}

// Every prefix of a valid stream lacks its end token and must fail cleanly.
TEST(TranslatedGlsl, EveryTruncationFails) {
  const TextureKind kinds[8] = {};
  for (size_t length = 0; length < pixelShader.size(); ++length) {
    PixelShaderTranslation out;
    std::string error;
    const std::span<const uint32_t> prefix(pixelShader.data(), length);
    EXPECT_FALSE(translatePixelShader(prefix, kinds, out, error)) << length;
    EXPECT_FALSE(error.empty()) << length;
  }
}

// Flipping any single bit either fails with a message or still gives GLSL that compiles.
void flipEveryBit(const std::vector<uint32_t>& valid, bool vertex) {
  const TextureKind kinds[8] = {TextureKind::Texture2D, TextureKind::Cube, TextureKind::Cube,
                                TextureKind::Texture2D};
  for (size_t token = 0; token < valid.size(); ++token) {
    for (int bit = 0; bit < 32; ++bit) {
      std::vector<uint32_t> corrupt = valid;
      corrupt[token] ^= 1u << bit;
      std::string error;
      VertexShaderTranslation vertexOut;
      PixelShaderTranslation pixelOut;
      const bool ok = vertex ? translateVertexShader(declaration, corrupt, 96, vertexOut, error)
                             : translatePixelShader(corrupt, kinds, pixelOut, error);
      if (!ok) {
        EXPECT_FALSE(error.empty()) << "token " << token << " bit " << bit;
        continue;
      }
      if (!translatorGlAvailable()) continue;
      std::string log;
      VertexShaderTranslation partner;
      ASSERT_TRUE(translateVertexShader(declaration, vertexShader, 96, partner, error)) << error;
      const std::string passPixel =
          "#version 330 core\nlayout(location = 0) out vec4 fragColor;\nvoid main() { fragColor = vec4(1.0); }\n";
      const bool linked = vertex ? linkGlsl(vertexOut.glsl, passPixel, log)
                                 : linkGlsl(partner.glsl, pixelOut.glsl, log);
      EXPECT_TRUE(linked) << "token " << token << " bit " << bit << "\n" << log;
    }
  }
}

// The translator takes what the token layout allows, more than the assembler's counts: two
// texm3x2 sequences on the same stages reuse the pad row of stage 1.
TEST(TranslatedGlsl, TwoMatrixSequencesOnTheSameStagesCompile) {
  if (!translatorGlAvailable()) GTEST_SKIP() << "no GL 3.3 context";
  const std::vector<uint32_t> twice = {
      ps11,
      D3DSIO_TEX, dst(T, 0),
      D3DSIO_TEXM3x2PAD, dst(T, 1), src(T, 0), D3DSIO_TEXM3x2TEX, dst(T, 2), src(T, 0),
      D3DSIO_TEXM3x2PAD, dst(T, 1), src(T, 0), D3DSIO_TEXM3x2TEX, dst(T, 2), src(T, 0),
      D3DSIO_MOV, dst(R, 0), src(T, 2),
      end};
  const TextureKind kinds[8] = {TextureKind::Texture2D, TextureKind::Texture2D,
                                TextureKind::Texture2D};
  PixelShaderTranslation pixel;
  VertexShaderTranslation vertex;
  std::string error;
  ASSERT_TRUE(translatePixelShader(twice, kinds, pixel, error)) << error;
  ASSERT_TRUE(translateVertexShader(declaration, vertexShader, 96, vertex, error)) << error;
  std::string log;
  EXPECT_TRUE(linkGlsl(vertex.glsl, pixel.glsl, log)) << log;
}

// Every range clamp costs each pixel: the light-only program of the shipped ones clamps only
// the light colour texcrd copies, the squared length of the offset at 8 and the colour at 0.
TEST(TranslatedGlsl, ClampsOnlyWhatCanPassItsRange) {
  const std::vector<uint32_t> onlyAttenuation = {
      ps14,
      D3DSIO_TEXCOORD, dst(R, 3, 0x7), src(T, 3),
      D3DSIO_TEXCOORD, dst(R, 5, 0x7), src(T, 5),
      D3DSIO_DP3, dst(R, 3), src(R, 3, D3DSPSM_SIGN), src(R, 3, D3DSPSM_SIGN),
      D3DSIO_MUL, dst(R, 0, 0xF, true), src(R, 5), src(R, 3, D3DSPSM_COMP),
      end};
  const TextureKind kinds[8] = {};
  PixelShaderTranslation pixel;
  std::string error;
  ASSERT_TRUE(translatePixelShader(onlyAttenuation, kinds, pixel, error)) << error;
  EXPECT_NE(pixel.glsl.find("r3.xyz = vec4(vsOutT3.xyz, vsOutT3.w).xyz;"), std::string::npos) << pixel.glsl;
  EXPECT_NE(pixel.glsl.find("r5.xyz = clamp("), std::string::npos) << pixel.glsl;
  EXPECT_NE(pixel.glsl.find("r3 = min("), std::string::npos) << pixel.glsl;
  EXPECT_NE(pixel.glsl.find("r0 = clamp("), std::string::npos) << pixel.glsl;
  EXPECT_NE(pixel.glsl.find("fragColor = r0;"), std::string::npos) << pixel.glsl;
}

TEST(TranslatedGlsl, SurvivesEverySingleBitFlipOfAPixelShader) {
  flipEveryBit(pixelShader, false);
  SKIP_IF_NOT_LINKED();
}

TEST(TranslatedGlsl, SurvivesEverySingleBitFlipOfAVertexShader) {
  flipEveryBit(vertexShader, true);
  SKIP_IF_NOT_LINKED();
}

}  // namespace
