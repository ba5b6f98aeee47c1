// Fixed-function drawing: textures through the stage cascade, texel centres, lighting with no
// lights, depth, blending and culling with the platform's winding.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>

#include "assembled_shader.h"
#include "device_fixture.h"
#include "texture_helpers.h"

namespace {

// Each test draws a small scene on its own device, reads the presented picture back and compares
// single pixels with colours worked out by hand. The set-up clears the target to black and the
// depth to 1.0 and leaves a scene open; the test sets states and draws, then finish() closes the
// scene, presents and returns the pixels. No test may read pixels before finish(), and an empty
// picture has to be ruled out before it is indexed. Tables of cases drive the stage, blending and
// culling tests through the same path.
constexpr float W = static_cast<float>(DeviceFixture::width);
constexpr float H = static_cast<float>(DeviceFixture::height);

// Reads a pixel as 0xAARRGGBB from rows stored top to bottom without padding. Nothing checks the
// range, so the picture must be non-empty and x and y inside the target.
uint32_t at(const std::vector<uint32_t>& picture, int x, int y) { return picture[y * DeviceFixture::width + x]; }

// A quad over the whole target as a strip, shifted by half a pixel so texel centres meet pixel
// centres, with texture coordinates 0..1.
void drawTexturedScreenQuad(DeviceFixture& fixture, float z = 0.5f) {
  // The strip runs top-left, top-right, bottom-left, bottom-right. Pixel x has its centre at the
  // whole coordinate x, so after the shift it samples u = (x + 0.5) / W: pixel 0 reads the middle
  // of the first texel of a texture W wide, not its edge.
  const TexturedVertex quad[4] = {{-0.5f, -0.5f, z, 0, 0}, {W - 0.5f, -0.5f, z, 1, 0},
                                  {-0.5f, H - 0.5f, z, 0, 1}, {W - 0.5f, H - 0.5f, z, 1, 1}};
  // A failed ASSERT leaves only this helper; the calling test is marked as failed but runs on to
  // its pixel checks.
  ASSERT_EQ(fixture.draw(D3DPT_TRIANGLESTRIP, 2, quad, sizeof quad, sizeof quad[0], D3DFVF_XYZ | D3DFVF_TEX1), D3D_OK);
}

// Callers pass x0 < x1 and y0 < y1. The first triangle then turns clockwise on screen, the winding
// that D3DCULL_CCW keeps; swapped corners would have the rectangle culled under that mode.
void drawColoredRect(DeviceFixture& fixture, float x0, float y0, float x1, float y1, float z, D3DCOLOR color) {
  const ColoredVertex quad[4] = {{x0, y0, z, color}, {x1, y0, z, color}, {x0, y1, z, color}, {x1, y1, z, color}};
  ASSERT_EQ(fixture.draw(D3DPT_TRIANGLESTRIP, 2, quad, sizeof quad, sizeof quad[0], D3DFVF_XYZ | D3DFVF_DIFFUSE),
            D3D_OK);
}

// Base of all the suites here. GoogleTest builds a new object for each test, so render states and
// bound textures set by one test do not reach the next.
class FixedFunction : public ::testing::Test {
 protected:
  // A fatal failure here makes GoogleTest skip the test body, so the tests can use the device
  // without asking again whether it exists.
  void SetUp() override {
    ASSERT_TRUE(fixture.ok());
    setScreenSpace(fixture.device);
    // Depth 1.0 is the farthest value, so the first draw at any pixel passes a LESS test. Black is
    // also what the tests expect wherever nothing was drawn.
    fixture->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    fixture->BeginScene();
  }
  // Ends the scene that SetUp began, which has to happen before presenting. The picture is saved
  // under the given name even when the colour checks later fail, and an empty vector tells the
  // caller that nothing could be read.
  std::vector<uint32_t> finish(const char* name) {
    fixture->EndScene();
    std::vector<uint32_t> picture = fixture.presentAndRead();
    if (!picture.empty()) fixture.writePng(name, picture);
    return picture;
  }
  DeviceFixture fixture;
};

TEST_F(FixedFunction, TexturedQuadShowsTheTopRowOfTheTextureAtTheTop) {
  // B, G, R, A bytes: red, green / blue, white.
  const BYTE texels[2][8] = {{0, 0, 255, 255, 0, 255, 0, 255}, {255, 0, 0, 255, 255, 255, 255, 255}};
  IDirect3DTexture8* texture = makeTexture(fixture.device, 2, 2, D3DFMT_A8R8G8B8, texels, 8);
  ASSERT_NE(texture, nullptr);
  showTextureOnStage0(fixture.device, texture);
  drawTexturedScreenQuad(fixture);
  const std::vector<uint32_t> picture = finish("textured_quad");
  ASSERT_FALSE(picture.empty());
  // One sample well inside each quarter of the target. A picture upside down would swap red with
  // blue and green with white; swapped red and blue channels would show here as blue.
  EXPECT_EQ(at(picture, 10, 10), 0xFFFF0000u);
  EXPECT_EQ(at(picture, 50, 10), 0xFF00FF00u);
  EXPECT_EQ(at(picture, 10, 40), 0xFF0000FFu);
  EXPECT_EQ(at(picture, 50, 40), 0xFFFFFFFFu);
  // The stage is emptied before the release, so it no longer refers to the texture when the test
  // gives up its own reference.
  fixture->SetTexture(0, nullptr);
  texture->Release();
}

// Every stage reads the coordinate set of its own number until told otherwise: stage 1 shows
// the green texel set 1 points at, not the red one of set 0.
TEST_F(FixedFunction, EachStageReadsTheCoordinateSetOfItsNumberByDefault) {
  for (DWORD stage = 0; stage < 8; ++stage) {
    DWORD index = 99;
    EXPECT_EQ(fixture->GetTextureStageState(stage, D3DTSS_TEXCOORDINDEX, &index), D3D_OK);
    EXPECT_EQ(index, stage) << "stage " << stage;
  }
  const BYTE texels[8] = {0, 0, 255, 255, 0, 255, 0, 255};  // red, green
  IDirect3DTexture8* texture = makeTexture(fixture.device, 2, 1, D3DFMT_A8R8G8B8, texels, 8);
  ASSERT_NE(texture, nullptr);
  fixture->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  fixture->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
  fixture->SetTexture(1, texture);
  fixture->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  fixture->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  struct Vertex {
    float x, y, z, u0, v0, u1, v1;
  };
  const Vertex quad[4] = {{0, 0, 0.5f, 0.25f, 0.5f, 0.75f, 0.5f}, {W, 0, 0.5f, 0.25f, 0.5f, 0.75f, 0.5f},
                          {0, H, 0.5f, 0.25f, 0.5f, 0.75f, 0.5f}, {W, H, 0.5f, 0.25f, 0.5f, 0.75f, 0.5f}};
  ASSERT_EQ(fixture.draw(D3DPT_TRIANGLESTRIP, 2, quad, sizeof quad, sizeof quad[0], D3DFVF_XYZ | D3DFVF_TEX2), D3D_OK);
  const std::vector<uint32_t> picture = finish("default_coordinate_sets");
  ASSERT_FALSE(picture.empty());
  EXPECT_EQ(at(picture, 20, 20) & 0xFFFFFF, 0x00FF00u);
  fixture->SetTexture(1, nullptr);
  texture->Release();
}

// A one-texel cube texture of one colour on every face.
IDirect3DCubeTexture8* makeOneColourCube(IDirect3DDevice8* device, D3DCOLOR colour) {
  IDirect3DCubeTexture8* cube = nullptr;
  if (FAILED(device->CreateCubeTexture(1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &cube))) return nullptr;
  // The six face constants are consecutive, so counting through them as integers visits each face
  // once.
  for (int face = D3DCUBEMAP_FACE_POSITIVE_X; face <= D3DCUBEMAP_FACE_NEGATIVE_Z; ++face) {
    D3DLOCKED_RECT locked;
    if (FAILED(cube->LockRect(static_cast<D3DCUBEMAP_FACES>(face), 0, &locked, nullptr, 0))) continue;
    *static_cast<D3DCOLOR*>(locked.pBits) = colour;
    cube->UnlockRect(static_cast<D3DCUBEMAP_FACES>(face), 0);
  }
  return cube;
}

// Stage 0 changes between draws alone, to a texture of the same kind and to one of the other;
// each strip shows the texture bound for it.
TEST_F(FixedFunction, EachDrawSamplesTheTextureBoundForItWhateverItsKind) {
  const D3DCOLOR red = 0xFFFF0000u, blue = 0xFF0000FFu, green = 0xFF00FF00u;
  IDirect3DTexture8* redTexture = makeTexture(fixture.device, 1, 1, D3DFMT_A8R8G8B8, &red, 4);
  IDirect3DTexture8* blueTexture = makeTexture(fixture.device, 1, 1, D3DFMT_A8R8G8B8, &blue, 4);
  IDirect3DCubeTexture8* greenCube = makeOneColourCube(fixture.device, green);
  ASSERT_TRUE(redTexture && blueTexture && greenCube);
  // The order makes three changes: red to blue stays within plain textures, blue to green goes to
  // a cube, and green to red comes back. The last would go wrong if a cube binding outlived its
  // draw.
  IDirect3DBaseTexture8* const strips[4] = {redTexture, blueTexture, greenCube, redTexture};
  const D3DCOLOR expected[4] = {red, blue, green, red};
  // The stage's states are set up once, before the loop. Inside it only the texture changes, so
  // each draw has to pick up the new kind from SetTexture alone.
  showTextureOnStage0(fixture.device, strips[0]);
  constexpr float StripWidth = W / 4;
  for (int k = 0; k < 4; ++k) {
    fixture->SetTexture(0, strips[k]);
    // One coordinate everywhere: a texel for the plain textures, a direction for the cube.
    const float x0 = k * StripWidth, x1 = x0 + StripWidth;
    // Which face this direction picks does not matter, since all six hold the same colour.
    const TexturedVertex quad[4] = {{x0, 0, 0.5f, 0.5f, 0.5f}, {x1, 0, 0.5f, 0.5f, 0.5f},
                                    {x0, H, 0.5f, 0.5f, 0.5f}, {x1, H, 0.5f, 0.5f, 0.5f}};
    ASSERT_EQ(fixture.draw(D3DPT_TRIANGLESTRIP, 2, quad, sizeof quad, sizeof quad[0], D3DFVF_XYZ | D3DFVF_TEX1),
              D3D_OK);
  }
  const std::vector<uint32_t> picture = finish("texture_kinds_per_draw");
  ASSERT_FALSE(picture.empty());
  // Samples the middle of each strip. On a target 64 wide the strips are 16 wide and the samples
  // fall at x = 8, 24, 40 and 56.
  for (int k = 0; k < 4; ++k)
    EXPECT_EQ(at(picture, static_cast<int>((k + 0.5f) * StripWidth), 24), expected[k]) << "strip " << k;
  fixture->SetTexture(0, nullptr);
  redTexture->Release();
  blueTexture->Release();
  greenCube->Release();
}

// Filling another texture between two draws hands it to GL on a unit of its own choosing; the
// stage still shows the texture set on it.
TEST_F(FixedFunction, FillingAnUnboundTextureLeavesTheStagesTexture) {
  const D3DCOLOR red = 0xFFFF0000u, blue = 0xFF0000FFu;
  IDirect3DTexture8* shown = makeTexture(fixture.device, 1, 1, D3DFMT_A8R8G8B8, &red, 4);
  IDirect3DTexture8* other = makeTexture(fixture.device, 1, 1, D3DFMT_A8R8G8B8, &blue, 4);
  ASSERT_TRUE(shown && other);
  showTextureOnStage0(fixture.device, shown);
  drawTexturedScreenQuad(fixture);
  D3DLOCKED_RECT locked;
  // The lock and unlock make the texture's contents new although the colour stays blue. If that
  // upload displaced the stage's own texture, the second quad would cover the first in blue and
  // the pixel check would fail.
  ASSERT_EQ(other->LockRect(0, &locked, nullptr, 0), D3D_OK);
  *static_cast<D3DCOLOR*>(locked.pBits) = blue;
  other->UnlockRect(0);
  drawTexturedScreenQuad(fixture);
  const std::vector<uint32_t> picture = finish("texture_filled_between_draws");
  ASSERT_FALSE(picture.empty());
  EXPECT_EQ(at(picture, 30, 20), red);
  fixture->SetTexture(0, nullptr);
  shown->Release();
  other->Release();
}

TEST_F(FixedFunction, TexelCentresMeetPixelCentresAtOneToOne) {
  std::vector<BYTE> texels(DeviceFixture::width * DeviceFixture::height * 4);
  for (UINT y = 0; y < DeviceFixture::height; ++y)
    for (UINT x = 0; x < DeviceFixture::width; ++x) {
      BYTE* t = &texels[(y * DeviceFixture::width + x) * 4];
      // Blue encodes the column, green the row, and red alternates like a chessboard. A shift of
      // one pixel flips red between 0 and 255, and any blending of neighbours gives a value in
      // between. The factors keep the values inside a byte for x up to 63 and y up to 51.
      t[0] = static_cast<BYTE>(x * 4);
      t[1] = static_cast<BYTE>(y * 5);
      t[2] = static_cast<BYTE>((x + y) & 1 ? 255 : 0);
      t[3] = 255;
    }
  IDirect3DTexture8* texture = makeTexture(fixture.device, DeviceFixture::width, DeviceFixture::height,
                                           D3DFMT_X8R8G8B8, texels.data(), DeviceFixture::width * 4);
  ASSERT_NE(texture, nullptr);
  showTextureOnStage0(fixture.device, texture);
  drawTexturedScreenQuad(fixture);
  const std::vector<uint32_t> picture = finish("texel_centres");
  ASSERT_FALSE(picture.empty());
  // Mismatches are counted and checked once, so a shifted picture gives one failure with a number
  // instead of one for every pixel.
  int wrong = 0;
  for (UINT y = 0; y < DeviceFixture::height; ++y)
    for (UINT x = 0; x < DeviceFixture::width; ++x) {
      const BYTE* t = &texels[(y * DeviceFixture::width + x) * 4];
      // Texel (3, 2) has blue 12, green 10 and red 255, as 3 + 2 is odd, so 0xFFFF0A0C is
      // expected. The comparison is exact, with no tolerance for filtering.
      const uint32_t expected = 0xFF000000u | t[2] << 16 | t[1] << 8 | t[0];
      wrong += at(picture, static_cast<int>(x), static_cast<int>(y)) != expected;
    }
  EXPECT_EQ(wrong, 0);
  fixture->SetTexture(0, nullptr);
  texture->Release();
}

struct StageCase {
  const char* name;
  DWORD colorOp, colorArg1, colorArg2;
  uint32_t expected;  // texture 0xFF808080 (grey), vertex colour 0xFF40C0FF, texture factor 0xFF204060
};

// Inherits the set-up and finish() from the base and adds GetParam(), which TEST_P needs.
class StageOperations : public FixedFunction, public ::testing::WithParamInterface<StageCase> {};

TEST_P(StageOperations, CombineTextureAndDiffuseAsTheOperationSays) {
  const StageCase& c = GetParam();
  const BYTE grey[4] = {128, 128, 128, 255};
  IDirect3DTexture8* texture = makeTexture(fixture.device, 1, 1, D3DFMT_A8R8G8B8, grey, 4);
  ASSERT_NE(texture, nullptr);
  fixture->SetTexture(0, texture);
  fixture->SetTextureStageState(0, D3DTSS_COLOROP, c.colorOp);
  fixture->SetTextureStageState(0, D3DTSS_COLORARG1, c.colorArg1);
  fixture->SetTextureStageState(0, D3DTSS_COLORARG2, c.colorArg2);
  fixture->SetRenderState(D3DRS_TEXTUREFACTOR, 0xFF204060);
  struct Vertex {
    float x, y, z;
    D3DCOLOR color;
    float u, v;
  };
  const Vertex quad[4] = {{0, 0, 0.5f, 0xFF40C0FF, 0, 0}, {W, 0, 0.5f, 0xFF40C0FF, 1, 0},
                          {0, H, 0.5f, 0xFF40C0FF, 0, 1}, {W, H, 0.5f, 0xFF40C0FF, 1, 1}};
  ASSERT_EQ(fixture.draw(D3DPT_TRIANGLESTRIP, 2, quad, sizeof quad, sizeof quad[0],
                         D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1),
            D3D_OK);
  const std::vector<uint32_t> picture = finish(c.name);
  ASSERT_FALSE(picture.empty());
  const uint32_t got = at(picture, 20, 20);
  for (int shift = 0; shift < 24; shift += 8)
    EXPECT_NEAR(static_cast<int>(got >> shift & 0xff), static_cast<int>(c.expected >> shift & 0xff), 1)
        << c.name << " channel " << shift;
  fixture->SetTexture(0, nullptr);
  texture->Release();
}

INSTANTIATE_TEST_SUITE_P(
    Cascade, StageOperations,
    ::testing::Values(StageCase{"modulate", D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_CURRENT, 0xFF2060FF & 0xFF206080},
                      StageCase{"select_texture", D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_CURRENT, 0xFF808080},
                      StageCase{"select_diffuse", D3DTOP_SELECTARG2, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0xFF40C0FF},
                      StageCase{"disabled", D3DTOP_DISABLE, D3DTA_TEXTURE, D3DTA_CURRENT, 0xFF40C0FF},
                      StageCase{"select_texture_factor", D3DTOP_SELECTARG1, D3DTA_TFACTOR, D3DTA_DIFFUSE, 0xFF204060}),
    [](const ::testing::TestParamInfo<StageCase>& info) { return std::string(info.param.name); });

// Transformed vertices are in the target's pixels, whatever the viewport; the viewport only
// clips them.
TEST_F(FixedFunction, TransformedVerticesAreInTargetPixelsWhateverTheViewport) {
  const D3DVIEWPORT8 viewport = {16, 8, 32, 24, 0, 1};
  ASSERT_EQ(fixture->SetViewport(&viewport), D3D_OK);
  fixture->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  fixture->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
  struct Vertex {
    float x, y, z, rhw;
    D3DCOLOR color;
  };
  const D3DCOLOR red = 0xFFFF0000;
  const Vertex quad[4] = {{20, 12, 0.5f, 1, red}, {28, 12, 0.5f, 1, red}, {20, 20, 0.5f, 1, red}, {28, 20, 0.5f, 1, red}};
  ASSERT_EQ(fixture.draw(D3DPT_TRIANGLESTRIP, 2, quad, sizeof quad, sizeof quad[0], D3DFVF_XYZRHW | D3DFVF_DIFFUSE), D3D_OK);
  const std::vector<uint32_t> picture = finish("transformed_in_a_viewport");
  ASSERT_FALSE(picture.empty());
  EXPECT_EQ(at(picture, 20, 12), red);
  EXPECT_EQ(at(picture, 27, 19), red);
  EXPECT_EQ(at(picture, 19, 12), 0xFF000000u);
  EXPECT_EQ(at(picture, 28, 19), 0xFF000000u);
  EXPECT_EQ(at(picture, 20, 11), 0xFF000000u);
  EXPECT_EQ(at(picture, 27, 20), 0xFF000000u);
}

TEST_F(FixedFunction, LightingWithoutLightsGivesMaterialAmbientTimesAmbient) {
  fixture->SetRenderState(D3DRS_LIGHTING, TRUE);
  fixture->SetRenderState(D3DRS_AMBIENT, 0xFF336699);
  // Zeroing the rest leaves no emissive part that could add to the result. White diffuse would
  // brighten the picture if any light contributed.
  D3DMATERIAL8 material = {};
  material.Diffuse = {1, 1, 1, 1};
  // Only green is halved, so the product shows in one channel: 0x66 × 0.5 = 0x33, while red stays
  // 0x33 and blue 0x99. Ignoring the material would leave green at 0x66.
  material.Ambient = {1, 0.5f, 1, 1};
  fixture->SetMaterial(&material);
  fixture->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  fixture->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
  struct Vertex {
    float x, y, z, nx, ny, nz;
  };
  const Vertex quad[4] = {{0, 0, 0.5f, 0, 0, -1}, {W, 0, 0.5f, 0, 0, -1}, {0, H, 0.5f, 0, 0, -1}, {W, H, 0.5f, 0, 0, -1}};
  ASSERT_EQ(fixture.draw(D3DPT_TRIANGLESTRIP, 2, quad, sizeof quad, sizeof quad[0], D3DFVF_XYZ | D3DFVF_NORMAL), D3D_OK);
  const std::vector<uint32_t> picture = finish("ambient_lighting");
  ASSERT_FALSE(picture.empty());
  const uint32_t got = at(picture, 30, 20);
  EXPECT_EQ(got >> 16 & 0xff, 0x33u);
  EXPECT_NEAR(static_cast<int>(got >> 8 & 0xff), 0x33, 1);
  EXPECT_EQ(got & 0xff, 0x99u);
}

TEST_F(FixedFunction, NearerDepthWinsWhateverTheDrawingOrder) {
  fixture->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
  fixture->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESS);
  fixture->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  fixture->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
  drawColoredRect(fixture, 0, 0, 32, 48, 0.5f, 0xFFFF0000);   // left: red at 0.5
  drawColoredRect(fixture, 0, 0, 64, 48, 0.7f, 0xFF00FF00);   // green behind everywhere
  drawColoredRect(fixture, 40, 0, 64, 48, 0.3f, 0xFF0000FF);  // right: blue in front
  // Yellow at 0.1 must not store its depth. If it did, magenta at 0.4 would fail LESS against 0.1
  // and pixel (2, 2) would stay yellow.
  fixture->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
  drawColoredRect(fixture, 0, 0, 8, 8, 0.1f, 0xFFFFFF00);     // drawn, but leaves depth 0.5
  fixture->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
  drawColoredRect(fixture, 0, 0, 4, 4, 0.4f, 0xFFFF00FF);     // passes against 0.5
  const std::vector<uint32_t> picture = finish("depth");
  ASSERT_FALSE(picture.empty());
  // Red drawn first survives the farther green, x = 36 lies in the gap between red and blue, and
  // blue drawn last beats the green before it. Pixel (6, 6) is inside the yellow square but
  // outside the magenta one.
  EXPECT_EQ(at(picture, 16, 24), 0xFFFF0000u);
  EXPECT_EQ(at(picture, 36, 24), 0xFF00FF00u);
  EXPECT_EQ(at(picture, 50, 24), 0xFF0000FFu);
  EXPECT_EQ(at(picture, 6, 6), 0xFFFFFF00u);
  EXPECT_EQ(at(picture, 2, 2), 0xFFFF00FFu);
}

struct BlendCase {
  const char* name;
  DWORD source, destination;
  D3DCOLOR target, drawn;
  uint32_t expected;
  DWORD operation = D3DBLENDOP_ADD;
};

class Blending : public FixedFunction, public ::testing::WithParamInterface<BlendCase> {};

TEST_P(Blending, CombinesSourceAndTargetByTheFactors) {
  const BlendCase& c = GetParam();
  fixture->Clear(0, nullptr, D3DCLEAR_TARGET, c.target, 1.0f, 0);
  fixture->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  fixture->SetRenderState(D3DRS_SRCBLEND, c.source);
  fixture->SetRenderState(D3DRS_DESTBLEND, c.destination);
  fixture->SetRenderState(D3DRS_BLENDOP, c.operation);
  fixture->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  fixture->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
  fixture->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
  drawColoredRect(fixture, 0, 0, W, H, 0.5f, c.drawn);
  const std::vector<uint32_t> picture = finish(c.name);
  ASSERT_FALSE(picture.empty());
  const uint32_t got = at(picture, 20, 20);
  for (int shift = 0; shift < 24; shift += 8)
    EXPECT_NEAR(static_cast<int>(got >> shift & 0xff), static_cast<int>(c.expected >> shift & 0xff), 1)
        << c.name << " channel " << shift;
}

INSTANTIATE_TEST_SUITE_P(
    Factors, Blending,
    ::testing::Values(BlendCase{"additive", D3DBLEND_ONE, D3DBLEND_ONE, 0xFF102030, 0xFF203040, 0xFF305070},
                      BlendCase{"additive_saturates", D3DBLEND_ONE, D3DBLEND_ONE, 0xFFF0F0F0, 0xFF202020, 0xFFFFFFFF},
                      // Text: source × (1 − target) + target × source alpha.
                      BlendCase{"inverse_target", D3DBLEND_INVDESTCOLOR, D3DBLEND_SRCALPHA, 0xFF404040, 0xFF808080,
                                0xFFA0A0A0},
                      // Panels: black at alpha 0x99 over white.
                      BlendCase{"alpha", D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, 0xFFFFFFFF, 0x99000000, 0xFF666666},
                      BlendCase{"replace", D3DBLEND_ONE, D3DBLEND_ZERO, 0xFFFFFFFF, 0xFF123456, 0xFF123456},
                      // The operations: source - target, target - source (each ending at 0),
                      // and the smaller and the larger of the two per channel.
                      BlendCase{"subtract", D3DBLEND_ONE, D3DBLEND_ONE, 0xFF104080, 0xFF302040, 0xFF200000,
                                D3DBLENDOP_SUBTRACT},
                      BlendCase{"reverse_subtract", D3DBLEND_ONE, D3DBLEND_ONE, 0xFF104080, 0xFF302040, 0xFF002040,
                                D3DBLENDOP_REVSUBTRACT},
                      BlendCase{"minimum", D3DBLEND_ONE, D3DBLEND_ONE, 0xFF104080, 0xFF302040, 0xFF102040,
                                D3DBLENDOP_MIN},
                      BlendCase{"maximum", D3DBLEND_ONE, D3DBLEND_ONE, 0xFF104080, 0xFF302040, 0xFF304080,
                                D3DBLENDOP_MAX}),
    [](const ::testing::TestParamInfo<BlendCase>& info) { return std::string(info.param.name); });

// A cull mode, the winding of the triangle on screen, and whether it should remain visible.
struct CullCase {
  const char* name;
  DWORD mode;
  bool clockwiseOnScreen;
  bool drawn;
};

// GoogleTest finds these overloads through the namespace of the parameter type and prints the
// case's name in place of its raw bytes.
void PrintTo(const CullCase& c, std::ostream* out) { *out << c.name; }
void PrintTo(const StageCase& c, std::ostream* out) { *out << c.name; }
void PrintTo(const BlendCase& c, std::ostream* out) { *out << c.name; }

class Culling : public FixedFunction, public ::testing::WithParamInterface<CullCase> {};

// A white triangle over the target's top-left half, `inset` pixels in from its edges. With y
// running down the screen, top-left → top-right → bottom-left turns clockwise.
void drawWoundTriangle(DeviceFixture& fixture, bool clockwiseOnScreen, float inset) {
  const ColoredVertex clockwise[3] = {
      {inset, inset, 0.5f, 0xFFFFFFFF}, {W - inset, inset, 0.5f, 0xFFFFFFFF}, {inset, H - inset, 0.5f, 0xFFFFFFFF}};
  const ColoredVertex counterClockwise[3] = {clockwise[0], clockwise[2], clockwise[1]};
  ASSERT_EQ(fixture.draw(D3DPT_TRIANGLELIST, 1, clockwiseOnScreen ? clockwise : counterClockwise, sizeof clockwise,
                         sizeof clockwise[0], D3DFVF_XYZ | D3DFVF_DIFFUSE),
            D3D_OK);
}

TEST_P(Culling, FollowsThePlatformsWindingOnScreen) {
  const CullCase& c = GetParam();
  fixture->SetRenderState(D3DRS_CULLMODE, c.mode);
  fixture->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  fixture->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
  drawWoundTriangle(fixture, c.clockwiseOnScreen, 0);
  const std::vector<uint32_t> picture = finish("cull");
  ASSERT_FALSE(picture.empty());
  EXPECT_EQ(at(picture, 5, 5), c.drawn ? 0xFFFFFFFFu : 0xFF000000u);
}

// A wire frame leaves out the edges of the faces culling leaves out (drawn as lines where GL
// has no polygon modes): the triangle's left edge shows exactly when the filled face would.
TEST_P(Culling, LeavesTheWireFramesOfCulledFacesOut) {
  const CullCase& c = GetParam();
  fixture->SetRenderState(D3DRS_CULLMODE, c.mode);
  fixture->SetRenderState(D3DRS_FILLMODE, D3DFILL_WIREFRAME);
  fixture->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  fixture->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
  drawWoundTriangle(fixture, c.clockwiseOnScreen, 8);
  const std::vector<uint32_t> picture = finish("cull_wire_frame");
  ASSERT_FALSE(picture.empty());
  EXPECT_EQ(at(picture, 8, 20), c.drawn ? 0xFFFFFFFFu : 0xFF000000u);
  EXPECT_EQ(at(picture, 20, 20), 0xFF000000u);
}

// Each mode meets both windings. D3DCULL_CW removes the clockwise triangle and D3DCULL_CCW the
// other, so an inverted winding rule would fail four of the six cases, while the two without
// culling would still pass.
INSTANTIATE_TEST_SUITE_P(Modes, Culling,
                         ::testing::Values(CullCase{"NoneClockwise", D3DCULL_NONE, true, true},
                                           CullCase{"NoneCounterClockwise", D3DCULL_NONE, false, true},
                                           CullCase{"CwClockwise", D3DCULL_CW, true, false},
                                           CullCase{"CwCounterClockwise", D3DCULL_CW, false, true},
                                           CullCase{"CcwClockwise", D3DCULL_CCW, true, true},
                                           CullCase{"CcwCounterClockwise", D3DCULL_CCW, false, false}),
                         [](const ::testing::TestParamInfo<CullCase>& info) { return std::string(info.param.name); });

// A strip's odd triangles wind the other way in their vertex order, so both of the rectangle's
// triangles (clockwise on screen) go with clockwise culling and both stay with the other.
TEST_F(FixedFunction, WireframeOfAStripCullsBothTrianglesAlike) {
  fixture->SetRenderState(D3DRS_FILLMODE, D3DFILL_WIREFRAME);
  fixture->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  fixture->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
  fixture->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
  drawColoredRect(fixture, 8, 8, 56, 40, 0.5f, 0xFF0000FF);
  fixture->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
  drawColoredRect(fixture, 8, 8, 56, 40, 0.5f, 0xFFFF0000);
  const std::vector<uint32_t> picture = finish("wire_frame_strip");
  ASSERT_FALSE(picture.empty());
  EXPECT_EQ(at(picture, 8, 20), 0xFFFF0000u);   // the first triangle's left edge
  EXPECT_EQ(at(picture, 56, 20), 0xFFFF0000u);  // the second's right edge
}

// The level of detail moves by the stage's bias: a texture drawn texel for pixel shows level 0
// unbiased and level 1 with a bias of 1, through the stages and through a pixel shader's lookup
// (where the context's samplers take no bias, the pixel stage adds it).
TEST_F(FixedFunction, MipmapLodBiasPicksTheCoarserLevel) {
  fixture->EndScene();
  IDirect3DTexture8* texture = nullptr;
  ASSERT_EQ(fixture->CreateTexture(DeviceFixture::width, DeviceFixture::height, 2, 0, D3DFMT_A8R8G8B8,
                                   D3DPOOL_MANAGED, &texture),
            D3D_OK);
  const D3DCOLOR levelColors[2] = {0xFFFF0000, 0xFF00FF00};
  for (UINT level = 0; level < 2; ++level) {
    D3DLOCKED_RECT locked;
    ASSERT_EQ(texture->LockRect(level, &locked, nullptr, 0), D3D_OK);
    const UINT width = DeviceFixture::width >> level, height = DeviceFixture::height >> level;
    for (UINT y = 0; y < height; ++y)
      for (UINT x = 0; x < width; ++x)
        reinterpret_cast<D3DCOLOR*>(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch)[x] = levelColors[level];
    texture->UnlockRect(level);
  }
  showTextureOnStage0(fixture.device, texture);
  fixture->SetTextureStageState(0, D3DTSS_MIPFILTER, D3DTEXF_POINT);
  auto drawnWithBias = [&](float bias) {
    DWORD biasBits;
    std::memcpy(&biasBits, &bias, sizeof biasBits);
    fixture->SetTextureStageState(0, D3DTSS_MIPMAPLODBIAS, biasBits);
    fixture->BeginScene();
    drawTexturedScreenQuad(fixture);
    fixture->EndScene();
    return fixture.presentAndRead();
  };
  for (const char* program : {"", "ps.1.1\ntex t0\nmov r0, t0\n"}) {
    SCOPED_TRACE(*program ? program : "stages");
    DWORD pixelShader = 0;
    if (*program) {
      const std::vector<DWORD> tokens = assembleShader(program);
      ASSERT_EQ(fixture->CreatePixelShader(tokens.data(), &pixelShader), D3D_OK);
    }
    fixture->SetPixelShader(pixelShader);
    const std::vector<uint32_t> unbiased = drawnWithBias(0.0f);
    const std::vector<uint32_t> biased = drawnWithBias(1.0f);
    ASSERT_FALSE(unbiased.empty());
    ASSERT_FALSE(biased.empty());
    fixture.writePng(*program ? "lod_bias_pixel_shader" : "lod_bias", biased);
    EXPECT_EQ(at(unbiased, 30, 20), levelColors[0]);
    EXPECT_EQ(at(biased, 30, 20), levelColors[1]);
    fixture->SetPixelShader(0);
    if (pixelShader) fixture->DeletePixelShader(pixelShader);
  }
  fixture->SetTexture(0, nullptr);
  texture->Release();
}

// Anisotropic filtering is the stage's only where a filter asks for it: a maximum degree of 16
// with linear filters samples as degree 1 does. The quad is squeezed 21 times in v and not in u,
// over a texture of black and white columns whose smaller levels are grey: isotropic filtering
// takes a small grey level, anisotropic filtering the columns.
TEST_F(FixedFunction, AMaximumAnisotropyAloneFiltersIsotropically) {
  IDirect3DTexture8* texture = nullptr;
  ASSERT_EQ(fixture->CreateTexture(64, 64, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture), D3D_OK);
  for (UINT level = 0; level < texture->GetLevelCount(); ++level) {
    D3DLOCKED_RECT locked;
    ASSERT_EQ(texture->LockRect(level, &locked, nullptr, 0), D3D_OK);
    const UINT size = 64 >> level;
    for (UINT y = 0; y < size; ++y)
      for (UINT x = 0; x < size; ++x)
        reinterpret_cast<D3DCOLOR*>(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch)[x] =
            level > 0 ? 0xFF808080 : x % 2 ? 0xFFFFFFFF : 0xFF000000;
    texture->UnlockRect(level);
  }
  showTextureOnStage0(fixture.device, texture);
  for (DWORD state : {D3DTSS_MINFILTER, D3DTSS_MAGFILTER, D3DTSS_MIPFILTER})
    fixture->SetTextureStageState(0, static_cast<D3DTEXTURESTAGESTATETYPE>(state), D3DTEXF_LINEAR);
  fixture->SetTextureStageState(0, D3DTSS_MAXANISOTROPY, 16);
  const TexturedVertex quad[4] = {{-0.5f, -0.5f, 0.5f, 0, 0}, {W - 0.5f, -0.5f, 0.5f, 1, 0},
                                  {-0.5f, H - 0.5f, 0.5f, 0, 16}, {W - 0.5f, H - 0.5f, 0.5f, 1, 16}};
  ASSERT_EQ(fixture.draw(D3DPT_TRIANGLESTRIP, 2, quad, sizeof quad, sizeof quad[0], D3DFVF_XYZ | D3DFVF_TEX1), D3D_OK);
  const std::vector<uint32_t> picture = finish("maximum_anisotropy_alone");
  ASSERT_FALSE(picture.empty());
  for (int x : {30, 31}) EXPECT_NEAR(static_cast<int>(at(picture, x, 20) & 0xff), 128, 16) << "column " << x;
  fixture->SetTexture(0, nullptr);
  texture->Release();
}

// Colour writes reach only the channels D3DRS_COLORWRITEENABLE names, also after a clear,
// which writes every channel.
TEST_F(FixedFunction, ColourWritesReachOnlyTheEnabledChannels) {
  fixture->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  fixture->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
  fixture->SetRenderState(D3DRS_COLORWRITEENABLE, D3DCOLORWRITEENABLE_RED | D3DCOLORWRITEENABLE_BLUE);
  drawColoredRect(fixture, 0, 0, W, H, 0.5f, 0xFFFFFFFF);
  fixture->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
  drawColoredRect(fixture, 0, 0, W, H, 0.5f, 0xFFFFFFFF);
  fixture->SetRenderState(D3DRS_COLORWRITEENABLE, 0xF);
  const std::vector<uint32_t> picture = finish("colour_write_mask");
  ASSERT_FALSE(picture.empty());
  EXPECT_EQ(at(picture, 30, 20), 0xFFFF00FFu);
}

// The platform starts with dithering off and GL with it on; Mesa's drivers draw the same either
// way, so GL's own flag is what shows it. The draw hands the state to GL.
TEST_F(FixedFunction, DitheringIsOffUntilTheRenderStateTurnsItOn) {
  fixture->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  fixture->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
  DWORD initial = TRUE;
  ASSERT_EQ(fixture->GetRenderState(D3DRS_DITHERENABLE, &initial), D3D_OK);
  EXPECT_EQ(initial, static_cast<DWORD>(FALSE));
  const struct {
    DWORD value;
    GLboolean dithers;
  } steps[] = {{FALSE, GL_FALSE}, {TRUE, GL_TRUE}, {FALSE, GL_FALSE}};
  bool first = true;
  for (const auto& step : steps) {
    if (!first) fixture->SetRenderState(D3DRS_DITHERENABLE, step.value);
    first = false;
    drawColoredRect(fixture, 0, 0, W, H, 0.5f, 0xFF808080);
    EXPECT_EQ(glIsEnabled(GL_DITHER), step.dithers) << "after setting " << step.value;
  }
}

// A vertex's specular colour reaches the stages as D3DTA_SPECULAR.
TEST_F(FixedFunction, TheSpecularColourReachesTheStages) {
  struct Vertex {
    float x, y, z;
    D3DCOLOR diffuse, specular;
  };
  const D3DCOLOR diffuse = 0xFF0000FF, specular = 0xFF00FF00;
  const Vertex quad[4] = {{0, 0, 0.5f, diffuse, specular}, {W, 0, 0.5f, diffuse, specular},
                          {0, H, 0.5f, diffuse, specular}, {W, H, 0.5f, diffuse, specular}};
  fixture->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  fixture->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_SPECULAR);
  ASSERT_EQ(fixture.draw(D3DPT_TRIANGLESTRIP, 2, quad, sizeof quad, sizeof quad[0],
                         D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_SPECULAR),
            D3D_OK);
  const std::vector<uint32_t> picture = finish("specular_colour");
  ASSERT_FALSE(picture.empty());
  EXPECT_EQ(at(picture, 30, 20) & 0xFFFFFF, specular & 0xFFFFFF);
}

TEST_F(FixedFunction, WireframeDrawsOnlyTheEdges) {
  fixture->SetRenderState(D3DRS_FILLMODE, D3DFILL_WIREFRAME);
  fixture->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  fixture->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
  drawColoredRect(fixture, 8, 8, 56, 40, 0.5f, 0xFFFFFFFF);
  const std::vector<uint32_t> picture = finish("wireframe");
  ASSERT_FALSE(picture.empty());
  // The left edge runs through the centres of column 8, so this pixel is on a line.
  EXPECT_EQ(at(picture, 8, 20), 0xFFFFFFFFu);
  // The edge shared by the strip's two triangles runs from (56, 8) to (8, 40) and may be drawn
  // too. At x = 20 it passes y = 32, eight rows away from this sample.
  EXPECT_EQ(at(picture, 20, 24), 0xFF000000u);
}

void showUnculledWireFramesInTheVertexColour(DeviceFixture& fixture) {
  fixture->SetRenderState(D3DRS_FILLMODE, D3DFILL_WIREFRAME);
  fixture->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  fixture->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  fixture->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
}

// A list's wire frame outlines each of its triangles: two apart, the left and the right one.
TEST_F(FixedFunction, WireframeOfAListOutlinesEachTriangle) {
  showUnculledWireFramesInTheVertexColour(fixture);
  const D3DCOLOR white = 0xFFFFFFFF;
  const ColoredVertex list[6] = {{4, 8, 0.5f, white},  {28, 8, 0.5f, white}, {4, 40, 0.5f, white},
                                 {36, 8, 0.5f, white}, {60, 8, 0.5f, white}, {36, 40, 0.5f, white}};
  ASSERT_EQ(fixture.draw(D3DPT_TRIANGLELIST, 2, list, sizeof list, sizeof list[0], D3DFVF_XYZ | D3DFVF_DIFFUSE), D3D_OK);
  const std::vector<uint32_t> picture = finish("wire_frame_list");
  ASSERT_FALSE(picture.empty());
  EXPECT_EQ(at(picture, 4, 24), white);   // the left triangle's left edge
  EXPECT_EQ(at(picture, 36, 24), white);  // the right one's
  EXPECT_EQ(at(picture, 8, 12), 0xFF000000u);
}

// A fan's wire frame: every triangle's edges and no others. Three of a diamond's four
// quarters round the centre (32, 24), its spokes along the axes; the bottom-left one is open.
TEST_F(FixedFunction, WireframeOfAFanDrawsItsTrianglesEdgesAlone) {
  showUnculledWireFramesInTheVertexColour(fixture);
  const D3DCOLOR white = 0xFFFFFFFF;
  const ColoredVertex fan[5] = {{32, 24, 0.5f, white}, {8, 24, 0.5f, white}, {32, 4, 0.5f, white},
                                {56, 24, 0.5f, white}, {32, 44, 0.5f, white}};
  ASSERT_EQ(fixture.draw(D3DPT_TRIANGLEFAN, 3, fan, sizeof fan, sizeof fan[0], D3DFVF_XYZ | D3DFVF_DIFFUSE), D3D_OK);
  const std::vector<uint32_t> picture = finish("wire_frame_fan");
  ASSERT_FALSE(picture.empty());
  // Which pixels a line takes is each rasteriser's own: a line counts as drawn through a
  // point when a pixel next to it is.
  auto lineNear = [&](int x, int y) {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (at(picture, x + dx, y + dy) == white) return true;
    return false;
  };
  EXPECT_TRUE(lineNear(20, 24)) << "spoke left";
  EXPECT_TRUE(lineNear(32, 14)) << "spoke up";
  EXPECT_TRUE(lineNear(44, 24)) << "spoke right";
  EXPECT_TRUE(lineNear(32, 34)) << "spoke down";
  EXPECT_TRUE(lineNear(44, 34)) << "outer edge, bottom right";
  EXPECT_FALSE(lineNear(20, 34)) << "the open quarter's outer edge";
  EXPECT_FALSE(lineNear(38, 16)) << "inside a triangle";
}

}  // namespace
