// Shaders on the device: token streams the layer cannot run fail their creation, and an
// assembled pair draws with its constants.
#include <d3d8_hooks.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

#include <cstring>

#include "assembled_shader.h"
#include "device_fixture.h"
#include "texture_helpers.h"

namespace {

// Checks shader creation and drawing on a Direct3D 8 device. A table of broken token streams and
// declarations must be refused with D3DERR_INVALIDCALL. For the drawing tests, assemble() turns
// source text into tokens, the device turns tokens into handles, and drawQuad() loads the
// constants, draws a quad over the window with a pair of handles and returns the picture. The
// shader texts, halfRedDeclaration and the constants in drawQuad() depend on each other's register
// numbers, so they have to change together.
struct BadShaderCase {
  const char* name;
  bool vertex;
  // Empty for pixel shaders, whose creation takes no declaration.
  std::vector<DWORD> declaration;
  // Starts with a version token and closes with the end token 0x0000FFFF, which tells the reader
  // where to stop, as no length is passed.
  std::vector<DWORD> tokens;
};

void PrintTo(const BadShaderCase& c, std::ostream* out) { *out << c.name; }

class BadShaders : public ::testing::TestWithParam<BadShaderCase> {};

TEST_P(BadShaders, FailCreationWithInvalidCall) {
  const BadShaderCase& c = GetParam();
  DeviceFixture fixture;
  ASSERT_TRUE(fixture.ok());
  DWORD handle = 1234;
  const HRESULT result = c.vertex ? fixture->CreateVertexShader(c.declaration.data(), c.tokens.data(), &handle, 0)
                                  : fixture->CreatePixelShader(c.tokens.data(), &handle);
  EXPECT_EQ(result, D3DERR_INVALIDCALL) << c.name;
}

// Three tokens, so positionOnly + 3 in the table below is the end of the range. The braces there
// pick the vector's iterator constructor, since pointers do not convert to DWORD.
const DWORD positionOnly[] = {D3DVSD_STREAM(0), D3DVSD_REG(0, D3DVSDT_FLOAT3), D3DVSD_END()};

// Rows carry one fault each. Three have a version the shader kind does not accept, and in the last
// the program is well formed but the declaration names type 9, which is no D3DVSDT value.
INSTANTIATE_TEST_SUITE_P(
    Table, BadShaders,
    ::testing::Values(
        BadShaderCase{"pixel_garbage_instruction", false, {}, {D3DPS_VERSION(1, 1), 0x00001234, 0x0000FFFF}},
        BadShaderCase{"pixel_version_2", false, {}, {D3DPS_VERSION(2, 0), 0x0000FFFF}},
        BadShaderCase{"pixel_vertex_version", false, {}, {D3DVS_VERSION(1, 1), 0x0000FFFF}},
        // mov with its destination token missing before the end token.
        BadShaderCase{"pixel_truncated_mov", false, {}, {D3DPS_VERSION(1, 1), 0x00000001, 0x0000FFFF}},
        BadShaderCase{"vertex_pixel_version",
                      true,
                      {positionOnly, positionOnly + 3},
                      {D3DPS_VERSION(1, 1), 0x0000FFFF}},
        BadShaderCase{"vertex_unknown_declaration_type",
                      true,
                      {D3DVSD_STREAM(0), D3DVSD_REG(0, 9), D3DVSD_END()},
                      {D3DVS_VERSION(1, 1), 0x0000FFFF}}),
    [](const ::testing::TestParamInfo<BadShaderCase>& info) { return std::string(info.param.name); });

// Position goes to v0 and colour to v5, the registers the assembled vertex shaders read. The types
// follow each other as in ColoredVertex: three floats, then the packed colour.
const DWORD halfRedDeclaration[] = {D3DVSD_STREAM(0), D3DVSD_REG(0, D3DVSDT_FLOAT3), D3DVSD_REG(5, D3DVSDT_D3DCOLOR),
                                    D3DVSD_END()};

// A full-window quad, clockwise on screen, drawn with the pair, the vertex colour times (0.5, 0, 1, 1) and 0.25
// green in c0; the presented picture, empty on failure.
std::vector<uint32_t> drawQuad(DeviceFixture& fixture, DWORD vertexShader, DWORD pixelShader,
                               DWORD cullMode = D3DCULL_NONE) {
  // c0..c3: the transpose of the screen-space matrix, as the program's vertex constants are.
  const float W = DeviceFixture::width, H = DeviceFixture::height;
  const float clip[16] = {2 / W, 0, 0, -1, 0, -2 / H, 0, 1, 0, 0, 1, 0, 0, 0, 0, 1};
  const float halfRed[4] = {0.5f, 0, 1, 1};
  const float addGreen[4] = {0, 0.25f, 0, 0};
  fixture->SetVertexShaderConstant(0, clip, 4);
  fixture->SetVertexShaderConstant(4, halfRed, 1);
  fixture->SetPixelShaderConstant(0, addGreen, 1);
  fixture->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
  fixture->BeginScene();
  fixture->SetRenderState(D3DRS_CULLMODE, cullMode);
  fixture->SetVertexShader(vertexShader);
  fixture->SetPixelShader(pixelShader);
  const ColoredVertex quad[4] = {{0, 0, 0.5f, 0xFFFFFFFF}, {W, 0, 0.5f, 0xFFFFFFFF}, {0, H, 0.5f, 0xFFFFFFFF},
                                 {W, H, 0.5f, 0xFFFFFFFF}};
  IDirect3DVertexBuffer8* buffer = nullptr;
  if (fixture->CreateVertexBuffer(sizeof quad, D3DUSAGE_WRITEONLY, 0, D3DPOOL_DEFAULT, &buffer) != D3D_OK) return {};
  BYTE* data = nullptr;
  buffer->Lock(0, 0, &data, 0);
  std::memcpy(data, quad, sizeof quad);
  buffer->Unlock();
  fixture->SetStreamSource(0, buffer, sizeof quad[0]);
  const HRESULT drawn = fixture->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
  fixture->EndScene();
  fixture->SetStreamSource(0, nullptr, 0);
  buffer->Release();
  return drawn == D3D_OK ? fixture.presentAndRead() : std::vector<uint32_t>{};
}

TEST(AssembledShaders, DrawWithTheirConstantsAndTheDeclaredInputs) {
  DeviceFixture fixture;
  ASSERT_TRUE(fixture.ok());
  const std::vector<DWORD> vertexTokens = assembleShader("vs.1.1\nm4x4 oPos, v0, c0\nmul oD0, v5, c4\n");
  const std::vector<DWORD> pixelTokens = assembleShader("ps.1.1\nadd r0, v0, c0\n");
  ASSERT_FALSE(vertexTokens.empty());
  ASSERT_FALSE(pixelTokens.empty());
  DWORD vertexShader = 0, pixelShader = 0;
  ASSERT_EQ(fixture->CreateVertexShader(halfRedDeclaration, vertexTokens.data(), &vertexShader, 0), D3D_OK);
  ASSERT_EQ(fixture->CreatePixelShader(pixelTokens.data(), &pixelShader), D3D_OK);
  EXPECT_EQ(vertexShader & 1, 1u);
  const std::vector<uint32_t> picture = drawQuad(fixture, vertexShader, pixelShader);
  ASSERT_FALSE(picture.empty());
  DeviceFixture::writePng("assembled_shaders", picture);
  const uint32_t got = picture[20 * DeviceFixture::width + 30];
  EXPECT_NEAR(static_cast<int>(got >> 16 & 0xff), 128, 1);
  EXPECT_NEAR(static_cast<int>(got >> 8 & 0xff), 64, 1);
  EXPECT_EQ(got & 0xff, 255u);
  EXPECT_EQ(fixture->DeleteVertexShader(vertexShader), D3D_OK);
  EXPECT_EQ(fixture->DeletePixelShader(pixelShader), D3D_OK);
  EXPECT_EQ(fixture->DeletePixelShader(pixelShader), D3DERR_INVALIDCALL);
}

// Each vertex shader draws with its own declaration: the second made, with a colour input, is
// not fed by the first's, which has none.
TEST(AssembledShaders, EachVertexShaderDrawsWithItsOwnDeclaration) {
  DeviceFixture fixture;
  ASSERT_TRUE(fixture.ok());
  const std::vector<DWORD> uncolouredTokens = assembleShader("vs.1.1\nm4x4 oPos, v0, c0\nmov oD0, c4\n");
  const std::vector<DWORD> colouredTokens = assembleShader("vs.1.1\nm4x4 oPos, v0, c0\nmul oD0, v5, c4\n");
  const std::vector<DWORD> pixelTokens = assembleShader("ps.1.1\nadd r0, v0, c0\n");
  DWORD uncoloured = 0, coloured = 0, pixelShader = 0;
  ASSERT_EQ(fixture->CreateVertexShader(positionOnly, uncolouredTokens.data(), &uncoloured, 0), D3D_OK);
  ASSERT_EQ(fixture->CreateVertexShader(halfRedDeclaration, colouredTokens.data(), &coloured, 0), D3D_OK);
  ASSERT_EQ(fixture->CreatePixelShader(pixelTokens.data(), &pixelShader), D3D_OK);
  const std::vector<uint32_t> picture = drawQuad(fixture, coloured, pixelShader);
  ASSERT_FALSE(picture.empty());
  const uint32_t got = picture[20 * DeviceFixture::width + 30];
  // White times (0.5, 0, 1) plus 0.25 green: a colour input read as (0, 0, 0, 1) gives no red.
  EXPECT_NEAR(static_cast<int>(got >> 16 & 0xff), 128, 1);
  EXPECT_EQ(got & 0xff, 255u);
}

// texbeml scales its lookup by the stage's luminance scale and offset: a white texture behind a
// bump texel of luminance 1, scaled by 0.5 and offset by 0.25, shows 0.75.
TEST(AssembledShaders, TexbemlScalesItsLookupByTheStagesLuminance) {
  DeviceFixture fixture;
  ASSERT_TRUE(fixture.ok());
  setScreenSpace(fixture.device);
  const std::vector<DWORD> pixelTokens = assembleShader("ps.1.1\ntex t0\ntexbeml t1, t0\nmov r0, t1\n");
  DWORD pixelShader = 0;
  ASSERT_EQ(fixture->CreatePixelShader(pixelTokens.data(), &pixelShader), D3D_OK);
  const BYTE luminanceOne[4] = {255, 0, 0, 255};  // B, G, R, A: no offset, luminance in blue
  const BYTE white[4] = {255, 255, 255, 255};
  IDirect3DTexture8* bump = makeTexture(fixture.device, 1, 1, D3DFMT_A8R8G8B8, luminanceOne, 4);
  IDirect3DTexture8* lit = makeTexture(fixture.device, 1, 1, D3DFMT_A8R8G8B8, white, 4);
  ASSERT_TRUE(bump && lit);
  fixture->SetTexture(0, bump);
  fixture->SetTexture(1, lit);
  const float scale = 0.5f, offset = 0.25f;
  DWORD bits;
  std::memcpy(&bits, &scale, sizeof bits);
  fixture->SetTextureStageState(1, D3DTSS_BUMPENVLSCALE, bits);
  std::memcpy(&bits, &offset, sizeof bits);
  fixture->SetTextureStageState(1, D3DTSS_BUMPENVLOFFSET, bits);
  struct Vertex {
    float x, y, z, u0, v0, u1, v1;
  };
  const float W = DeviceFixture::width, H = DeviceFixture::height;
  const Vertex quad[4] = {{0, 0, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f}, {W, 0, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f},
                          {0, H, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f}, {W, H, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f}};
  fixture->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
  fixture->BeginScene();
  fixture->SetPixelShader(pixelShader);
  ASSERT_EQ(fixture.draw(D3DPT_TRIANGLESTRIP, 2, quad, sizeof quad, sizeof quad[0], D3DFVF_XYZ | D3DFVF_TEX2), D3D_OK);
  fixture->EndScene();
  const std::vector<uint32_t> picture = fixture.presentAndRead();
  ASSERT_FALSE(picture.empty());
  const uint32_t got = picture[20 * DeviceFixture::width + 30];
  for (int shift = 0; shift < 24; shift += 8) EXPECT_NEAR(static_cast<int>(got >> shift & 0xff), 191, 1) << shift;
  fixture->SetPixelShader(0);
  fixture->SetTexture(0, nullptr);
  fixture->SetTexture(1, nullptr);
  bump->Release();
  lit->Release();
}

// The measurement hook: a pixel shader given GLSL draws with it, one made from the same tokens
// keeps its translation, and an unknown handle or a text that does not compile is refused.
TEST(AssembledShaders, AReplacedPixelShaderDrawsWithItsGlslAlone) {
  DeviceFixture fixture;
  ASSERT_TRUE(fixture.ok());
  const std::vector<DWORD> vertexTokens = assembleShader("vs.1.1\nm4x4 oPos, v0, c0\nmul oD0, v5, c4\n");
  const std::vector<DWORD> pixelTokens = assembleShader("ps.1.1\nadd r0, v0, c0\n");
  DWORD vertexShader = 0, translated = 0, replaced = 0;
  ASSERT_EQ(fixture->CreateVertexShader(halfRedDeclaration, vertexTokens.data(), &vertexShader, 0), D3D_OK);
  ASSERT_EQ(fixture->CreatePixelShader(pixelTokens.data(), &translated), D3D_OK);
  ASSERT_EQ(fixture->CreatePixelShader(pixelTokens.data(), &replaced), D3D_OK);
  const std::string header = d3d8GlslHeader(fixture.device);
  const std::string quarterBlue = header +
      "layout(location = 0) out vec4 fragColor;\n"
      "void main() { fragColor = vec4(0.0, 0.0, 0.25, 1.0); }\n";
  EXPECT_FALSE(d3d8ReplacePixelShaderGlsl(fixture.device, replaced + 5, quarterBlue.c_str()));
  EXPECT_FALSE(d3d8ReplacePixelShaderGlsl(fixture.device, replaced, (header + "not glsl\n").c_str()));
  ASSERT_TRUE(d3d8ReplacePixelShaderGlsl(fixture.device, replaced, quarterBlue.c_str()));
  const std::vector<uint32_t> replacedPicture = drawQuad(fixture, vertexShader, replaced);
  ASSERT_FALSE(replacedPicture.empty());
  EXPECT_NEAR(static_cast<int>(replacedPicture[20 * DeviceFixture::width + 30] & 0xffffff), 64, 1);
  const std::vector<uint32_t> translatedPicture = drawQuad(fixture, vertexShader, translated);
  ASSERT_FALSE(translatedPicture.empty());
  EXPECT_NEAR(static_cast<int>(translatedPicture[20 * DeviceFixture::width + 30] >> 16 & 0xff), 128, 1);
}

// A pixel stage that compiles but does not link with the vertex stage fails the draw; the next
// pair draws.
TEST(AssembledShaders, APairThatDoesNotLinkFailsItsDraw) {
  DeviceFixture fixture;
  ASSERT_TRUE(fixture.ok());
  const std::vector<DWORD> vertexTokens = assembleShader("vs.1.1\nm4x4 oPos, v0, c0\nmul oD0, v5, c4\n");
  const std::vector<DWORD> pixelTokens = assembleShader("ps.1.1\nadd r0, v0, c0\n");
  DWORD vertexShader = 0, translated = 0, unlinked = 0;
  ASSERT_EQ(fixture->CreateVertexShader(halfRedDeclaration, vertexTokens.data(), &vertexShader, 0), D3D_OK);
  ASSERT_EQ(fixture->CreatePixelShader(pixelTokens.data(), &translated), D3D_OK);
  ASSERT_EQ(fixture->CreatePixelShader(pixelTokens.data(), &unlinked), D3D_OK);
  // The vertex stage's constants under the same name as another type.
  const std::string clashingUniform = d3d8GlslHeader(fixture.device) +
      "uniform float vsC;\n"
      "layout(location = 0) out vec4 fragColor;\n"
      "void main() { fragColor = vec4(vsC); }\n";
  ASSERT_TRUE(d3d8ReplacePixelShaderGlsl(fixture.device, unlinked, clashingUniform.c_str()));
  EXPECT_TRUE(drawQuad(fixture, vertexShader, unlinked).empty());
  EXPECT_FALSE(drawQuad(fixture, vertexShader, translated).empty());
}

// The wire frame of a face its culling removes is left out, also where the position reaches
// the vertex stage's output through a temporary (one numbered above the matrix's constants)
// and from two inputs (the colour's alpha, 1, is the position's w).
TEST(AssembledShaders, AWireFrameOfCulledFacesIsLeftOutWhenThePositionPassesATemporary) {
  DeviceFixture fixture;
  ASSERT_TRUE(fixture.ok());
  const std::vector<DWORD> vertexTokens = assembleShader(
      "vs.1.1\nmov r7, v0\nmul r7.w, v5.w, c4.w\nm4x4 oPos, r7, c0\nmul oD0, v5, c4\n");
  const std::vector<DWORD> pixelTokens = assembleShader("ps.1.1\nadd r0, v0, c0\n");
  DWORD vertexShader = 0, pixelShader = 0;
  ASSERT_EQ(fixture->CreateVertexShader(halfRedDeclaration, vertexTokens.data(), &vertexShader, 0), D3D_OK);
  ASSERT_EQ(fixture->CreatePixelShader(pixelTokens.data(), &pixelShader), D3D_OK);
  fixture->SetRenderState(D3DRS_FILLMODE, D3DFILL_WIREFRAME);
  auto litPixels = [](const std::vector<uint32_t>& picture) {
    return std::count_if(picture.begin(), picture.end(), [](uint32_t pixel) { return (pixel & 0xFFFFFF) != 0; });
  };
  const std::vector<uint32_t> culled = drawQuad(fixture, vertexShader, pixelShader, D3DCULL_CW);
  ASSERT_FALSE(culled.empty());
  DeviceFixture::writePng("wire_frame_culled_through_a_temporary", culled);
  EXPECT_EQ(litPixels(culled), 0);
  const std::vector<uint32_t> kept = drawQuad(fixture, vertexShader, pixelShader, D3DCULL_CCW);
  ASSERT_FALSE(kept.empty());
  EXPECT_GT(litPixels(kept), 0);
}

}  // namespace
