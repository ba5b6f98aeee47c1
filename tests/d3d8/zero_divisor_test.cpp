// Pixel programs that divide by 0 where the translator divides (the projective _dz/_dw of
// texld and texcrd, the reflection of texm3x3spec and texm3x3vspec) draw through the device
// without ending the process; each case runs in a child process, so a driver fault shows as
// this case failing. The projective divide by 0 is documented to give 1.0 in x and y; the
// reflection of a zero normal is undefined, so there only survival is checked.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "assembled_shader.h"
#include "device_fixture.h"
#include "texture_helpers.h"

namespace {

struct ZeroDivisorCase {
  const char* name;
  const char* program;
  float coordinates[4];    // every oT# of the vertex shader
  DWORD untexturedStages;  // bit per stage left without a texture
  DWORD cubeStages;        // bit per stage given a cube texture
};

void PrintTo(const ZeroDivisorCase& c, std::ostream* out) { *out << c.name; }

IDirect3DBaseTexture8* makeStageTexture(IDirect3DDevice8* device, bool cube) {
  const DWORD grey[16] = {0x80808080, 0x80808080, 0x80808080, 0x80808080, 0x80808080, 0x80808080,
                          0x80808080, 0x80808080, 0x80808080, 0x80808080, 0x80808080, 0x80808080,
                          0x80808080, 0x80808080, 0x80808080, 0x80808080};
  if (!cube) return makeTexture(device, 4, 4, D3DFMT_A8R8G8B8, grey, 16);
  IDirect3DCubeTexture8* texture = nullptr;
  if (FAILED(device->CreateCubeTexture(4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture))) return nullptr;
  for (int face = 0; face < 6; ++face) {
    D3DLOCKED_RECT locked;
    if (FAILED(texture->LockRect(static_cast<D3DCUBEMAP_FACES>(face), 0, &locked, nullptr, 0))) continue;
    for (int row = 0; row < 4; ++row) std::memcpy(static_cast<BYTE*>(locked.pBits) + row * locked.Pitch, grey, 16);
    texture->UnlockRect(static_cast<D3DCUBEMAP_FACES>(face), 0);
  }
  return texture;
}

// A full-window quad with every coordinate set to the case's and the device's default point
// sampling; the picture read back, or none when the program was not created or drawn.
std::vector<uint32_t> drawCase(const ZeroDivisorCase& c) {
  DeviceFixture fixture;
  if (!fixture.ok()) return {};
  const std::vector<DWORD> vertexTokens = assembleShader(
      "vs.1.1\nm4x4 oPos, v0, c0\nmov oT0, c4\nmov oT1, c4\nmov oT2, c4\nmov oT3, c4\n"
      "mov oT4, c4\nmov oT5, c4\nmov oT6, c4\nmov oT7, c4\n");
  const std::vector<DWORD> pixelTokens = assembleShader(c.program);
  const DWORD declaration[] = {D3DVSD_STREAM(0), D3DVSD_REG(0, D3DVSDT_FLOAT3), D3DVSD_END()};
  DWORD vertexShader = 0, pixelShader = 0;
  if (pixelTokens.empty() || vertexTokens.empty() ||
      fixture->CreateVertexShader(declaration, vertexTokens.data(), &vertexShader, 0) != D3D_OK ||
      fixture->CreatePixelShader(pixelTokens.data(), &pixelShader) != D3D_OK)
    return {};
  const float W = DeviceFixture::width, H = DeviceFixture::height;
  const float clip[16] = {2 / W, 0, 0, -1, 0, -2 / H, 0, 1, 0, 0, 1, 0, 0, 0, 0, 1};
  fixture->SetVertexShaderConstant(0, clip, 4);
  fixture->SetVertexShaderConstant(4, c.coordinates, 1);
  std::vector<IDirect3DBaseTexture8*> textures;
  for (DWORD stage = 0; stage < 8; ++stage) {
    if (c.untexturedStages & (1u << stage)) continue;
    textures.push_back(makeStageTexture(fixture.device, (c.cubeStages & (1u << stage)) != 0));
    fixture->SetTexture(stage, textures.back());
  }
  fixture->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
  fixture->BeginScene();
  fixture->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  fixture->SetPixelShader(pixelShader);
  const float quad[12] = {0, 0, 0.5f, W, 0, 0.5f, 0, H, 0.5f, W, H, 0.5f};
  const HRESULT drawn = fixture.draw(D3DPT_TRIANGLESTRIP, 2, quad, sizeof quad, 3 * sizeof(float), vertexShader);
  fixture->EndScene();
  const std::vector<uint32_t> picture = fixture.presentAndRead();
  for (DWORD stage = 0; stage < 8; ++stage) fixture->SetTexture(stage, nullptr);
  for (IDirect3DBaseTexture8* texture : textures)
    if (texture) texture->Release();
  return drawn == D3D_OK ? picture : std::vector<uint32_t>{};
}

constexpr DWORD allStages = 0;
constexpr DWORD noCubes = 0;

class ZeroDivisors : public ::testing::TestWithParam<ZeroDivisorCase> {};

TEST_P(ZeroDivisors, DrawWithoutEndingTheProcess) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process: the driver runs threads
  EXPECT_EXIT(std::_Exit(drawCase(GetParam()).empty() ? 1 : 0), ::testing::ExitedWithCode(0), "");
}

// texcrd writes the divided coordinate itself as the colour, so the quotient can be read.
struct QuotientCase {
  float w;
  uint32_t redAndGreen;  // of the picture, from x = 0.2 and y = 0.4 divided by w
};

void PrintTo(const QuotientCase& c, std::ostream* out) { *out << "divided by " << c.w; }

class ProjectiveDivide : public ::testing::TestWithParam<QuotientCase> {};

TEST_P(ProjectiveDivide, GivesOneInXAndYForADivisorOfZero) {
  const ZeroDivisorCase c{"texcrd_dw", "ps.1.4\ntexcrd r0.rgb, t0_dw.xyw\n", {0.2f, 0.4f, 0, GetParam().w}, 0,
                          noCubes};
  const std::vector<uint32_t> picture = drawCase(c);
  ASSERT_FALSE(picture.empty());
  const uint32_t centre = picture[DeviceFixture::height / 2 * DeviceFixture::width + DeviceFixture::width / 2];
  EXPECT_EQ(centre & 0xFFFF00u, GetParam().redAndGreen) << std::hex << centre;
}

INSTANTIATE_TEST_SUITE_P(Table, ProjectiveDivide,
                         ::testing::Values(QuotientCase{0.0f, 0xFFFF00u}, QuotientCase{0.5f, 0x66CC00u},
                                           QuotientCase{1.0f, 0x336600u},
                                           // A negative quotient, drawn as 0.
                                           QuotientCase{-0.5f, 0x000000u}));

INSTANTIATE_TEST_SUITE_P(
    Table, ZeroDivisors,
    ::testing::Values(
        // The two programs that ended the process (SIGSEGV, SIGILL) under llvmpipe.
        ZeroDivisorCase{"texld_dz_of_a_saturated_negative", R"(ps.1.4
def c2, -0.5, 0, 0, 0
mov_sat r2.r, c2
phase
texld r0, t4.xyz
texcrd r5.rg, t1
texld r4, r2_dz.xyz
mad_x2 r0.a, c0, r5.r, r4_bias
)", {0.5f, 0.5f, 0.5f, 0.5f}, allStages, noCubes},
        ZeroDivisorCase{"texld_dz_of_an_untextured_sample", R"(ps.1.4
texld r1, t0.xyz
phase
texld r0, r1_dz.xyz
)", {0.5f, 0.5f, 0.5f, 0.5f}, 1u << 1, noCubes},
        ZeroDivisorCase{"texld_dz_of_an_untextured_sample_into_a_cube", R"(ps.1.4
texld r1, t0.xyz
phase
texld r0, r1_dz.xyz
)", {0, 0, 0, 0}, 1u << 1, 1u << 0},
        // 0 / 0 in every divide. llvmpipe faults only where the coordinate is the same over the
        // whole draw, as above; these guard other drivers.
        ZeroDivisorCase{"texld_dw_of_t", "ps.1.4\ntexld r0, t0_dw.xyw\n", {0, 0, 0, 0}, allStages, noCubes},
        ZeroDivisorCase{"texld_dw_of_t_into_a_cube", "ps.1.4\ntexld r0, t0_dw.xyw\n", {0, 0, 0, 0}, allStages,
                        1u << 0},
        ZeroDivisorCase{"texld_dz_of_a_texcrd", "ps.1.4\ntexcrd r1.rgb, t0.xyz\nphase\ntexld r0, r1_dz.xyz\n",
                        {0, 0, 0, 0}, allStages, noCubes},
        ZeroDivisorCase{"texld_dz_of_a_texcrd_into_a_cube",
                        "ps.1.4\ntexcrd r1.rgb, t0.xyz\nphase\ntexld r0, r1_dz.xyz\n", {0, 0, 0, 0}, allStages,
                        1u << 0},
        ZeroDivisorCase{"texcrd_dw_sampled_in_phase_2", "ps.1.4\ntexcrd r1.rgb, t0_dw.xyw\nphase\ntexld r0, r1\n",
                        {0, 0, 0, 0}, allStages, noCubes},
        ZeroDivisorCase{"texcrd_dw_as_the_colour", "ps.1.4\ntexcrd r0.rgb, t0_dw.xyw\n", {0, 0, 0, 0}, allStages,
                        noCubes},
        ZeroDivisorCase{"texm3x3spec_of_a_zero_normal",
                        "ps.1.1\ntex t0\ntexm3x3pad t1, t0_bx2\ntexm3x3pad t2, t0_bx2\n"
                        "texm3x3spec t3, t0_bx2, c0\nmov r0, t3\n",
                        {0, 0, 0, 0}, allStages, 1u << 3},
        ZeroDivisorCase{"texm3x3vspec_of_a_zero_normal",
                        "ps.1.1\ntex t0\ntexm3x3pad t1, t0_bx2\ntexm3x3pad t2, t0_bx2\n"
                        "texm3x3vspec t3, t0_bx2\nmov r0, t3\n",
                        {0, 0, 0, 0.5f}, allStages, 1u << 3},
        ZeroDivisorCase{"texm3x3spec_into_a_2d_texture",
                        "ps.1.3\ntex t0\ntexm3x3pad t1, t0_bx2\ntexm3x3pad t2, t0_bx2\n"
                        "texm3x3spec t3, t0_bx2, c0\nmov r0, t3\n",
                        {0, 0, 0, 0}, allStages, noCubes}),
    [](const ::testing::TestParamInfo<ZeroDivisorCase>& info) { return std::string(info.param.name); });

}  // namespace
