// What ES 3.0 and WebGL 2 lack or leave undefined, drawn as the platform draws it on every GL:
// cube filtering at face edges, address modes the caps do not offer, point sizes, an alpha-less back buffer stored with alpha,
// a fill-rule probe whose stages do not build, multisampling the driver lacks and a fence a lost
// context never signals.
#include <gtest/gtest.h>

#include "d3d8_hooks.h"
#include "device_fixture.h"
#include "fence_wait.h"

#include <cctype>
#include <ostream>
#include <string>
#include "gl_capabilities.h"
#include "texture_helpers.h"

namespace {

constexpr float W = static_cast<float>(DeviceFixture::width);
constexpr float H = static_cast<float>(DeviceFixture::height);

uint32_t at(const std::vector<uint32_t>& picture, int x, int y) { return picture[y * DeviceFixture::width + x]; }

struct ScreenVertex {
  float x, y, z, rhw;
  D3DCOLOR color;
};
struct ScreenTexturedVertex {
  float x, y, z, rhw, u, v;
};

class PortableLimits : public ::testing::Test {
 protected:
  explicit PortableLimits(D3DFORMAT format = D3DFMT_X8R8G8B8) : fixture(format) {}
  void SetUp() override {
    ASSERT_TRUE(fixture.ok());
    fixture->SetRenderState(D3DRS_LIGHTING, FALSE);
    fixture->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    fixture->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
  }
  DeviceFixture fixture;
};

// The caps offer neither border nor mirror-once addressing; asked for anyway, the device samples
// as clamping does (ES 3.0 has no border clamp: the call would fail and leave the wrap as it was).
TEST_F(PortableLimits, AddressModesTheCapsLackSampleAsClamping) {
  D3DCAPS8 caps;
  ASSERT_EQ(fixture->GetDeviceCaps(&caps), D3D_OK);
  EXPECT_EQ(caps.TextureAddressCaps & (D3DPTADDRESSCAPS_BORDER | D3DPTADDRESSCAPS_MIRRORONCE), 0u);
  // Two texels, B, G, R, A bytes: red, green.
  const BYTE texels[8] = {0, 0, 255, 255, 0, 255, 0, 255};
  IDirect3DTexture8* texture = makeTexture(fixture.device, 2, 1, D3DFMT_A8R8G8B8, texels, 8);
  ASSERT_NE(texture, nullptr);
  for (DWORD mode : {DWORD{D3DTADDRESS_BORDER}, DWORD{D3DTADDRESS_MIRRORONCE}}) {
    SCOPED_TRACE(mode);
    fixture->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    ASSERT_EQ(fixture->BeginScene(), D3D_OK);
    showTextureOnStage0(fixture.device, texture);
    fixture->SetTextureStageState(0, D3DTSS_ADDRESSU, mode);
    fixture->SetTextureStageState(0, D3DTSS_ADDRESSV, mode);
    // u from -1 to 3 across the target: a quarter left of the texture, the texture, a half right.
    const ScreenTexturedVertex quad[4] = {{-0.5f, -0.5f, 0.5f, 1, -1, 0.5f}, {W - 0.5f, -0.5f, 0.5f, 1, 3, 0.5f},
                                          {-0.5f, H - 0.5f, 0.5f, 1, -1, 0.5f}, {W - 0.5f, H - 0.5f, 0.5f, 1, 3, 0.5f}};
    ASSERT_EQ(fixture.draw(D3DPT_TRIANGLESTRIP, 2, quad, sizeof quad, sizeof quad[0], D3DFVF_XYZRHW | D3DFVF_TEX1),
              D3D_OK);
    fixture->EndScene();
    const std::vector<uint32_t> picture = fixture.presentAndRead();
    ASSERT_FALSE(picture.empty());
    EXPECT_EQ(at(picture, 2, 20), 0xFFFF0000u) << "left of the texture: its left texel";
    EXPECT_EQ(at(picture, 60, 20), 0xFF00FF00u) << "right of the texture: its right texel";
  }
  fixture->SetTexture(0, nullptr);
  texture->Release();
}

struct ScreenDirectionVertex {
  float x, y, z, rhw, dx, dy, dz;
};

// Draws a quad over the target whose direction runs from `left` at its left edge to `right` at
// its right edge, each half a column beyond the first and last columns' centres.
HRESULT drawDirections(DeviceFixture& fixture, const float left[3], const float right[3]) {
  const ScreenDirectionVertex quad[4] = {{-0.5f, -0.5f, 0.5f, 1, left[0], left[1], left[2]},
                                         {W - 0.5f, -0.5f, 0.5f, 1, right[0], right[1], right[2]},
                                         {-0.5f, H - 0.5f, 0.5f, 1, left[0], left[1], left[2]},
                                         {W - 0.5f, H - 0.5f, 0.5f, 1, right[0], right[1], right[2]}};
  return fixture.draw(D3DPT_TRIANGLESTRIP, 2, quad, sizeof quad, sizeof quad[0],
                      D3DFVF_XYZRHW | D3DFVF_TEX1 | D3DFVF_TEXCOORDSIZE3(0));
}

// A two-texel cube of one colour per face: +X red, +Y green, the others blue.
IDirect3DCubeTexture8* makeFaceColouredCube(IDirect3DDevice8* device, UINT levels) {
  IDirect3DCubeTexture8* cube = nullptr;
  if (FAILED(device->CreateCubeTexture(2, levels, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &cube))) return nullptr;
  for (int face = D3DCUBEMAP_FACE_POSITIVE_X; face <= D3DCUBEMAP_FACE_NEGATIVE_Z; ++face) {
    const D3DCOLOR colour = face == D3DCUBEMAP_FACE_POSITIVE_X   ? 0xFFFF0000u
                            : face == D3DCUBEMAP_FACE_POSITIVE_Y ? 0xFF00FF00u
                                                                 : 0xFF0000FFu;
    for (UINT level = 0; level < cube->GetLevelCount(); ++level) {
      D3DLOCKED_RECT locked;
      const auto faceType = static_cast<D3DCUBEMAP_FACES>(face);
      if (FAILED(cube->LockRect(faceType, level, &locked, nullptr, 0))) continue;
      const UINT size = 2 >> level;
      for (UINT y = 0; y < size; ++y)
        for (UINT x = 0; x < size; ++x)
          reinterpret_cast<D3DCOLOR*>(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch)[x] = colour;
      cube->UnlockRect(faceType, level);
    }
  }
  return cube;
}

// The platform's cube lookups filter within the face the direction picks, with its own edge
// texels; ES filters across faces and cannot be told not to. A direction on +X a fifth of a
// texel from its edge with +Y reads +X alone, with one level and with a mip chain, on any stage.
TEST_F(PortableLimits, CubeLookupsNearAFaceEdgeReadThatFaceAlone) {
  for (UINT levels : {1u, 2u}) {
    for (DWORD stage : {DWORD{0}, DWORD{2}}) {
      SCOPED_TRACE(std::to_string(levels) + " levels, stage " + std::to_string(stage));
      IDirect3DCubeTexture8* cube = makeFaceColouredCube(fixture.device, levels);
      ASSERT_NE(cube, nullptr);
      fixture->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
      ASSERT_EQ(fixture->BeginScene(), D3D_OK);
      for (DWORD earlier = 0; earlier < stage; ++earlier) {
        fixture->SetTextureStageState(earlier, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        fixture->SetTextureStageState(earlier, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
        fixture->SetTextureStageState(earlier, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
        fixture->SetTextureStageState(earlier, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
      }
      fixture->SetTexture(stage, cube);
      fixture->SetTextureStageState(stage, D3DTSS_TEXCOORDINDEX, 0);
      fixture->SetTextureStageState(stage, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
      fixture->SetTextureStageState(stage, D3DTSS_COLORARG1, D3DTA_TEXTURE);
      fixture->SetTextureStageState(stage, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
      fixture->SetTextureStageState(stage, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
      fixture->SetTextureStageState(stage, D3DTSS_MINFILTER, D3DTEXF_LINEAR);
      fixture->SetTextureStageState(stage, D3DTSS_MAGFILTER, D3DTEXF_LINEAR);
      fixture->SetTextureStageState(stage, D3DTSS_MIPFILTER, levels > 1 ? D3DTEXF_LINEAR : D3DTEXF_NONE);
      // +X's face coordinate t = (1 - 0.9) / 2 = 0.05: a fifth of a texel, across the edge
      // from +Y's row, where a cross-face filter takes 30 % of +Y's green.
      const float direction[3] = {1, 0.9f, 0.2f};
      ASSERT_EQ(drawDirections(fixture, direction, direction), D3D_OK);
      fixture->EndScene();
      const std::vector<uint32_t> picture = fixture.presentAndRead();
      ASSERT_FALSE(picture.empty());
      EXPECT_EQ(at(picture, 30, 20), 0xFFFF0000u);
      for (DWORD reset = 0; reset <= stage; ++reset) {
        fixture->SetTexture(reset, nullptr);
        fixture->SetTextureStageState(reset, D3DTSS_COLOROP, reset == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE);
      }
      cube->Release();
    }
  }
}

// A cube whose every face at level L is grey 40 L: a linear mip filter then shows the level of
// detail a lookup takes as 40 times its value.
IDirect3DCubeTexture8* makeLevelShadedCube(IDirect3DDevice8* device, UINT size) {
  IDirect3DCubeTexture8* cube = nullptr;
  if (FAILED(device->CreateCubeTexture(size, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &cube))) return nullptr;
  for (int face = D3DCUBEMAP_FACE_POSITIVE_X; face <= D3DCUBEMAP_FACE_NEGATIVE_Z; ++face)
    for (UINT level = 0; level < cube->GetLevelCount(); ++level) {
      D3DLOCKED_RECT locked;
      const auto faceType = static_cast<D3DCUBEMAP_FACES>(face);
      if (FAILED(cube->LockRect(faceType, level, &locked, nullptr, 0))) continue;
      const UINT grey = 40 * level;
      const UINT levelSize = size >> level;
      for (UINT y = 0; y < levelSize; ++y)
        for (UINT x = 0; x < levelSize; ++x)
          reinterpret_cast<D3DCOLOR*>(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch)[x] =
              D3DCOLOR_XRGB(grey, grey, grey);
      cube->UnlockRect(faceType, level);
    }
  return cube;
}

// A lookup whose direction starts at `start` and changes by `change` from column to column, and
// the grey one column shows: 40 times the level of detail, worked out by hand from GL's rule (the
// change of the coordinates on the face, the direction over its major component, at that pixel
// on the face it picks: 64-texel faces, so half of 64 times its length is the scale).
struct LevelCase {
  const char* what;
  float start[3], change[3];
  int column;
  int grey;
  // GL lets a driver take the largest component for the length and leaves the derivative's form
  // open; where the layer picks the level itself it takes llvmpipe's choice, which these pin.
  bool layerOnly;
};

const LevelCase levelCases[] = {
    // y grows by 1/8 a column: column 32 (y = 0.9375) lies on +X, column 33 (1.0625) on +Y, and
    // the two share a 2 x 2 block. On +X y / 1 changes by 1/8, 4 texels: level 2; on +Y x / y
    // changes by 1/8 / 1.0625^2, 3.54 texels: level 1.82. Differences across the faces in the
    // block would give level 1.46 by the vector's length, level 1 by its largest component.
    {"inside +X", {1, 1 - 32.5f / 8, 0}, {0, 1 / 8.0f, 0}, 31, 80, false},
    {"+X beside the edge", {1, 1 - 32.5f / 8, 0}, {0, 1 / 8.0f, 0}, 32, 80, false},
    {"+Y beside the edge", {1, 1 - 32.5f / 8, 0}, {0, 1 / 8.0f, 0}, 33, 73, false},
    // y and z grow by 1/8: a change of length 0.177, 5.66 texels, level 2.5 (by the largest
    // component, 2).
    {"diagonal on +X", {1, -0.9f, -0.9f}, {0, 1 / 8.0f, 1 / 8.0f}, 6, 100, true},
    // The major component grows by 1/4 from 0.875 in column 0: y / x = 0.5 / x changes by
    // 0.25 * 0.5 / 0.875^2 = 0.163, 5.22 texels: level 2.39 (the direction's own change over
    // x would give level 3.19).
    {"along the major axis", {0.875f, 0.5f, 0}, {1 / 4.0f, 0, 0}, 0, 95, true},
};

void PrintTo(const LevelCase& c, std::ostream* out) { *out << c.what; }

class CubeLevels : public PortableLimits, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(CubeLevels, LookupsTakeTheLevelOfTheFaceEachPixelLiesOn) {
  const LevelCase& c = GetParam();
  if (c.layerOnly && !readGlCapabilities().crossFaceCubeFiltering)
    GTEST_SKIP() << "the driver picks the level here, within GL's allowance";
  IDirect3DCubeTexture8* cube = makeLevelShadedCube(fixture.device, 64);
  ASSERT_NE(cube, nullptr);
  ASSERT_EQ(cube->GetLevelCount(), 7u);
  fixture->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
  ASSERT_EQ(fixture->BeginScene(), D3D_OK);
  fixture->SetTexture(0, cube);
  fixture->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  fixture->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  fixture->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_LINEAR);
  fixture->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_LINEAR);
  fixture->SetTextureStageState(0, D3DTSS_MIPFILTER, D3DTEXF_LINEAR);
  float left[3], right[3];
  for (int i = 0; i < 3; ++i) {
    left[i] = c.start[i] - 0.5f * c.change[i];
    right[i] = left[i] + W * c.change[i];
  }
  ASSERT_EQ(drawDirections(fixture, left, right), D3D_OK);
  fixture->EndScene();
  const std::vector<uint32_t> picture = fixture.presentAndRead();
  ASSERT_FALSE(picture.empty());
  EXPECT_NEAR(static_cast<int>(at(picture, c.column, 20) & 0xFF), c.grey, 8);
  fixture->SetTexture(0, nullptr);
  fixture->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
  fixture->SetTextureStageState(0, D3DTSS_MIPFILTER, D3DTEXF_NONE);
  cube->Release();
}

INSTANTIATE_TEST_SUITE_P(Cases, CubeLevels, ::testing::ValuesIn(levelCases), [](const auto& info) {
  std::string name;
  for (const char* letter = info.param.what; *letter; ++letter)
    if (std::isalnum(static_cast<unsigned char>(*letter))) name += *letter;
  return name;
});

// The caps' point size is 1: a point list and point fill light one pixel per vertex on every GL
// (ES sizes a point by the vertex stage alone).
TEST_F(PortableLimits, PointsCoverOnePixel) {
  for (DWORD fill : {DWORD{D3DFILL_SOLID}, DWORD{D3DFILL_POINT}}) {
    SCOPED_TRACE(fill);
    fixture->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    fixture->SetRenderState(D3DRS_FILLMODE, fill);
    ASSERT_EQ(fixture->BeginScene(), D3D_OK);
    const ScreenVertex corners[3] = {{10, 10, 0.5f, 1, 0xFFFFFFFF}, {40, 10, 0.5f, 1, 0xFFFFFFFF},
                                     {10, 30, 0.5f, 1, 0xFFFFFFFF}};
    const D3DPRIMITIVETYPE type = fill == D3DFILL_SOLID ? D3DPT_POINTLIST : D3DPT_TRIANGLELIST;
    ASSERT_EQ(fixture.draw(type, type == D3DPT_POINTLIST ? 3 : 1, corners, sizeof corners, sizeof corners[0],
                           D3DFVF_XYZRHW | D3DFVF_DIFFUSE),
              D3D_OK);
    fixture->EndScene();
    const std::vector<uint32_t> picture = fixture.presentAndRead();
    ASSERT_FALSE(picture.empty());
    int lit = 0;
    for (uint32_t pixel : picture) lit += (pixel & 0xFFFFFF) != 0;
    EXPECT_EQ(lit, 3);
    for (const ScreenVertex& corner : corners)
      EXPECT_EQ(at(picture, static_cast<int>(corner.x), static_cast<int>(corner.y)), 0xFFFFFFFFu);
  }
}

class AlphalessBackBuffer : public PortableLimits {
 protected:
  AlphalessBackBuffer() : PortableLimits(D3DFMT_X1R5G5B5) {}
};

// X1R5G5B5 has no alpha: the platform reads 1 as the target's alpha, whatever was cleared or
// drawn (ES stores the format with an alpha bit).
TEST_F(AlphalessBackBuffer, ReadsAsOpaqueInBlending) {
  fixture->Clear(0, nullptr, D3DCLEAR_TARGET, 0x00000000, 1.0f, 0);
  ASSERT_EQ(fixture->BeginScene(), D3D_OK);
  fixture->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  fixture->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
  fixture->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
  fixture->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
  // A transparent black square over the left half, then white times the target's alpha.
  const ScreenVertex left[4] = {{0, 0, 0.5f, 1, 0x00000000}, {W / 2, 0, 0.5f, 1, 0x00000000},
                                {0, H, 0.5f, 1, 0x00000000}, {W / 2, H, 0.5f, 1, 0x00000000}};
  ASSERT_EQ(fixture.draw(D3DPT_TRIANGLESTRIP, 2, left, sizeof left, sizeof left[0], D3DFVF_XYZRHW | D3DFVF_DIFFUSE),
            D3D_OK);
  fixture->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  fixture->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_DESTALPHA);
  fixture->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ZERO);
  const ScreenVertex whole[4] = {{0, 0, 0.5f, 1, 0xFFFFFFFF}, {W, 0, 0.5f, 1, 0xFFFFFFFF},
                                 {0, H, 0.5f, 1, 0xFFFFFFFF}, {W, H, 0.5f, 1, 0xFFFFFFFF}};
  ASSERT_EQ(fixture.draw(D3DPT_TRIANGLESTRIP, 2, whole, sizeof whole, sizeof whole[0], D3DFVF_XYZRHW | D3DFVF_DIFFUSE),
            D3D_OK);
  fixture->EndScene();
  const std::vector<uint32_t> picture = fixture.presentAndRead();
  ASSERT_FALSE(picture.empty());
  EXPECT_EQ(at(picture, 10, 20), 0xFFFFFFFFu) << "drawn over the transparent square";
  EXPECT_EQ(at(picture, 50, 20), 0xFFFFFFFFu) << "drawn over the transparent clear";
}

// The write mask keeps the channels it leaves out, and an alpha it asks for stays 1.
TEST_F(AlphalessBackBuffer, KeepsItsAlphaWhateverTheWriteMask) {
  fixture->Clear(0, nullptr, D3DCLEAR_TARGET, 0x0000FF00, 1.0f, 0);
  ASSERT_EQ(fixture->BeginScene(), D3D_OK);
  fixture->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  fixture->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
  fixture->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
  fixture->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
  // Transparent red through red and alpha only: the clear's green stays beside it.
  fixture->SetRenderState(D3DRS_COLORWRITEENABLE, 0x1 | 0x8);  // red, alpha
  const ScreenVertex whole[4] = {{0, 0, 0.5f, 1, 0x00FF0000}, {W, 0, 0.5f, 1, 0x00FF0000},
                                 {0, H, 0.5f, 1, 0x00FF0000}, {W, H, 0.5f, 1, 0x00FF0000}};
  ASSERT_EQ(fixture.draw(D3DPT_TRIANGLESTRIP, 2, whole, sizeof whole, sizeof whole[0], D3DFVF_XYZRHW | D3DFVF_DIFFUSE),
            D3D_OK);
  // White times the target's alpha over the left half.
  fixture->SetRenderState(D3DRS_COLORWRITEENABLE, 0xF);
  fixture->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  fixture->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_DESTALPHA);
  fixture->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ZERO);
  const ScreenVertex left[4] = {{0, 0, 0.5f, 1, 0xFFFFFFFF}, {W / 2, 0, 0.5f, 1, 0xFFFFFFFF},
                                {0, H, 0.5f, 1, 0xFFFFFFFF}, {W / 2, H, 0.5f, 1, 0xFFFFFFFF}};
  ASSERT_EQ(fixture.draw(D3DPT_TRIANGLESTRIP, 2, left, sizeof left, sizeof left[0], D3DFVF_XYZRHW | D3DFVF_DIFFUSE),
            D3D_OK);
  fixture->EndScene();
  const std::vector<uint32_t> picture = fixture.presentAndRead();
  ASSERT_FALSE(picture.empty());
  EXPECT_EQ(at(picture, 10, 20), 0xFFFFFFFFu) << "white times an alpha of 1";
  EXPECT_EQ(at(picture, 50, 20), 0xFFFFFF00u) << "red written, the clear's green kept";
}

// A probe whose stages do not compile gives no answer rather than "ties broken the other way".
TEST_F(PortableLimits, FillRuleProbeThatDoesNotBuildGivesNoAnswer) {
  std::string error;
  EXPECT_FALSE(keepsLowEdgesThroughCentres("#version 330 core\nthis is not GLSL;\n", error).has_value());
  EXPECT_FALSE(error.empty());
}

// Whatever the driver's samples (softpipe has none), the Direct3D object answers for a type as
// device creation then does.
TEST(MultisampleTypes, AreOfferedExactlyAsDeviceCreationGivesThem) {
  IDirect3D8* direct3d = Direct3DCreate8(D3D_SDK_VERSION);
  ASSERT_NE(direct3d, nullptr);
  HWND window = createTestWindow(DeviceFixture::width, DeviceFixture::height);
  ASSERT_NE(window, nullptr);
  for (int samples : {2, 3, 4, 8, 16}) {
    SCOPED_TRACE(samples);
    const auto type = static_cast<D3DMULTISAMPLE_TYPE>(samples);
    const HRESULT offered = direct3d->CheckDeviceMultiSampleType(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL,
                                                                 D3DFMT_X8R8G8B8, TRUE, type);
    EXPECT_TRUE(offered == D3D_OK || offered == D3DERR_NOTAVAILABLE) << offered;
    EXPECT_EQ(direct3d->CheckDeviceMultiSampleType(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, D3DFMT_D24X8, TRUE, type),
              offered);
    D3DPRESENT_PARAMETERS parameters = {};
    parameters.BackBufferFormat = D3DFMT_X8R8G8B8;
    parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
    parameters.Windowed = TRUE;
    parameters.EnableAutoDepthStencil = TRUE;
    parameters.AutoDepthStencilFormat = D3DFMT_D24X8;
    parameters.MultiSampleType = type;
    IDirect3DDevice8* device = nullptr;
    EXPECT_EQ(direct3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window, D3DCREATE_HARDWARE_VERTEXPROCESSING,
                                     &parameters, &device),
              offered);
    if (device) device->Release();
  }
  EXPECT_EQ(direct3d->CheckDeviceMultiSampleType(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, TRUE,
                                                 D3DMULTISAMPLE_NONE),
            D3D_OK);
  for (int type : {1, 17})
    EXPECT_EQ(direct3d->CheckDeviceMultiSampleType(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, TRUE,
                                                   static_cast<D3DMULTISAMPLE_TYPE>(type)),
              D3DERR_INVALIDCALL)
        << type;
  EXPECT_EQ(direct3d->CheckDeviceMultiSampleType(D3DADAPTER_DEFAULT, D3DDEVTYPE_REF, D3DFMT_X8R8G8B8, TRUE,
                                                 D3DMULTISAMPLE_2_SAMPLES),
            D3DERR_INVALIDDEVICE);
  EXPECT_EQ(direct3d->CheckDeviceMultiSampleType(1, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, TRUE, D3DMULTISAMPLE_2_SAMPLES),
            D3DERR_INVALIDCALL);
  DestroyWindow(window);
  direct3d->Release();
}

// A driver out of memory refuses the texture's creation and its upload, as the platform does
// when it has no room.
TEST_F(PortableLimits, TexturesTheDriverHasNoMemoryForAreRefused) {
  IDirect3DTexture8* kept = nullptr;
  ASSERT_EQ(fixture->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &kept), D3D_OK);
  D3DLOCKED_RECT locked;
  ASSERT_EQ(kept->LockRect(0, &locked, nullptr, 0), D3D_OK);
  d3d8RunTextureUploadsOutOfMemory(true);
  const HRESULT unlocked = kept->UnlockRect(0);
  IDirect3DTexture8* texture = nullptr;
  const HRESULT made = fixture->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture);
  IDirect3DCubeTexture8* cube = nullptr;
  const HRESULT madeCube = fixture->CreateCubeTexture(4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &cube);
  d3d8RunTextureUploadsOutOfMemory(false);
  EXPECT_EQ(unlocked, D3DERR_INVALIDCALL);
  EXPECT_EQ(made, D3DERR_OUTOFVIDEOMEMORY);
  EXPECT_EQ(texture, nullptr);
  EXPECT_EQ(madeCube, D3DERR_OUTOFVIDEOMEMORY);
  EXPECT_EQ(cube, nullptr);
  kept->Release();
}

// A fence a lost context never signals ends the wait within its bound.
struct FenceCase {
  const char* what;
  int signalledAt;  // the call that no longer times out, 0 for none
  GLenum signal;
  bool signalled;
  int calls;
};

TEST(FenceWaits, EndWithinTheirBound) {
  const FenceCase cases[] = {
      {"signalled at once", 1, GL_ALREADY_SIGNALED, true, 1},
      {"signalled after two seconds", 3, GL_CONDITION_SATISFIED, true, 3},
      {"the wait fails", 2, GL_WAIT_FAILED, false, 2},
      {"never signalled", 0, 0, false, 30},
  };
  for (const FenceCase& c : cases) {
    int calls = 0;
    // A wait that never ends would still stop here, failing the case rather than the run.
    auto wait = [&]() -> GLenum {
      ++calls;
      if (calls == c.signalledAt) return c.signal;
      return calls > 1000 ? GL_ALREADY_SIGNALED : GL_TIMEOUT_EXPIRED;
    };
    EXPECT_EQ(waitForFence(30, wait), c.signalled) << c.what;
    EXPECT_EQ(calls, c.calls) << c.what;
  }
}

}  // namespace
