// Texture formats sampled back, cube faces along their axes, dynamic vertex buffers rewritten
// with discard and appended without overwrite, the lost-device hook and the program cache.
#include <d3d8_hooks.h>
#include <gtest/gtest.h>

#include <ostream>

#include <cstring>
#include <fstream>

#include "device_fixture.h"
#include "texture_helpers.h"

namespace {

// Vertex positions in these tests run from 0 to W and 0 to H, so one unit is one pixel and a probe
// at (x, y) can be checked against the vertices directly.
constexpr float W = static_cast<float>(DeviceFixture::width);
constexpr float H = static_cast<float>(DeviceFixture::height);

// Rows follow one another without padding, so (50, 20) is element 20 * width + 50. There is no
// range check: callers keep x and y inside the window and test the picture for emptiness first.
uint32_t at(const std::vector<uint32_t>& picture, int x, int y) { return picture[y * DeviceFixture::width + x]; }

// One row of the table: a single texel in memory and the two results expected from it. Formats
// narrower than four bytes fill only the first texelBytes entries of texel and leave the rest
// zero.
struct FormatCase {
  const char* name;
  D3DFORMAT format;
  UINT texelBytes;
  BYTE texel[4];     // one texel as the platform lays it out in memory
  uint32_t rgb;      // what sampling gives, 0xRRGGBB
  uint32_t alpha;    // and its alpha
};

// googletest finds this overload by argument-dependent lookup and prints the name in failure
// messages instead of the struct's raw bytes.
void PrintTo(const FormatCase& c, std::ostream* out) { *out << c.name; }

class TextureFormats : public ::testing::TestWithParam<FormatCase> {};

// Draws the same one-texel texture twice, the colour in the left half and the alpha in the right,
// because the picture read back is checked for colour only.
TEST_P(TextureFormats, SampleBackToTheFormatsChannels) {
  const FormatCase& c = GetParam();
  DeviceFixture fixture;
  ASSERT_TRUE(fixture.ok());
  setScreenSpace(fixture.device);
  // The last argument is the length of one row of source bytes, which for a texture one texel wide
  // is the size of the texel.
  IDirect3DTexture8* texture = makeTexture(fixture.device, 1, 1, c.format, c.texel, c.texelBytes);
  ASSERT_NE(texture, nullptr);
  fixture->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
  fixture->BeginScene();
  showTextureOnStage0(fixture.device, texture);
  const TexturedVertex left[4] = {{0, 0, 0.5f, 0, 0}, {W / 2, 0, 0.5f, 1, 0}, {0, H, 0.5f, 0, 1}, {W / 2, H, 0.5f, 1, 1}};
  ASSERT_EQ(fixture.draw(D3DPT_TRIANGLESTRIP, 2, left, sizeof left, sizeof left[0], D3DFVF_XYZ | D3DFVF_TEX1), D3D_OK);
  // The right half shows the alpha as grey.
  fixture->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE | D3DTA_ALPHAREPLICATE);
  TexturedVertex right[4];
  // The right quad is the left one moved by half the window with the same texture coordinates, so
  // the two draws differ only in the colour argument set above.
  for (int i = 0; i < 4; ++i) right[i] = {left[i].x + W / 2, left[i].y, 0.5f, left[i].u, left[i].v};
  ASSERT_EQ(fixture.draw(D3DPT_TRIANGLESTRIP, 2, right, sizeof right, sizeof right[0], D3DFVF_XYZ | D3DFVF_TEX1), D3D_OK);
  fixture->EndScene();
  const std::vector<uint32_t> picture = fixture.presentAndRead();
  ASSERT_FALSE(picture.empty());
  DeviceFixture::writePng(std::string("format_") + c.name, picture);
  EXPECT_EQ(at(picture, 10, 20), 0xFF000000u | c.rgb) << c.name;
  // The alpha is expected in all three colour channels: 0x55 for A4R4G4B4 gives 0xFF555555.
  EXPECT_EQ(at(picture, 50, 20), 0xFF000000u | c.alpha << 16 | c.alpha << 8 | c.alpha) << c.name;
  fixture->SetTexture(0, nullptr);
  texture->Release();
}

// Texel bytes are little-endian. For R5G6B5, 0x1F 0xF8 is 0xF81F: red 31, green 0, blue 31, hence
// FF00FF. For A4R4G4B4, 0x0F 0x5F is 0x5F0F, whose alpha 5 widens to 0x55. Formats without alpha
// expect 0xFF; X8R8G8B8 has 0x00 in its unused byte, so passing that byte through as alpha would
// fail. A8 expects black as its colour.
INSTANTIATE_TEST_SUITE_P(
    Table, TextureFormats,
    ::testing::Values(FormatCase{"R8G8B8", D3DFMT_R8G8B8, 3, {0x30, 0x20, 0x10, 0}, 0x102030, 0xFF},
                      FormatCase{"A8R8G8B8", D3DFMT_A8R8G8B8, 4, {0x30, 0x20, 0x10, 0x80}, 0x102030, 0x80},
                      FormatCase{"X8R8G8B8", D3DFMT_X8R8G8B8, 4, {0x30, 0x20, 0x10, 0x00}, 0x102030, 0xFF},
                      FormatCase{"R5G6B5", D3DFMT_R5G6B5, 2, {0x1F, 0xF8, 0, 0}, 0xFF00FF, 0xFF},
                      FormatCase{"A1R5G5B5", D3DFMT_A1R5G5B5, 2, {0xE0, 0x83, 0, 0}, 0x00FF00, 0xFF},
                      FormatCase{"A4R4G4B4", D3DFMT_A4R4G4B4, 2, {0x0F, 0x5F, 0, 0}, 0xFF00FF, 0x55},
                      FormatCase{"L8", D3DFMT_L8, 1, {0x40, 0, 0, 0}, 0x404040, 0xFF},
                      FormatCase{"A8", D3DFMT_A8, 1, {0x40, 0, 0, 0}, 0x000000, 0x40},
                      FormatCase{"A8L8", D3DFMT_A8L8, 2, {0x40, 0x80, 0, 0}, 0x404040, 0x80}),
    [](const ::testing::TestParamInfo<FormatCase>& info) { return std::string(info.param.name); });

// Marks one corner texel on each face and looks it up by direction. A face that is swapped shows
// another face's colour, and one that is mirrored or turned shows a black texel.
TEST(CubeTexture, EachFaceIsSampledInThePlatformsOrientation) {
  DeviceFixture fixture;
  ASSERT_TRUE(fixture.ok());
  setScreenSpace(fixture.device);
  IDirect3DCubeTexture8* cube = nullptr;
  ASSERT_EQ(fixture->CreateCubeTexture(2, 1, 0, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED, &cube), D3D_OK);
  const uint32_t faceColors[6] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF};
  for (int face = 0; face < 6; ++face) {
    D3DLOCKED_RECT locked;
    // Rows are stepped by the Pitch the lock returns, since a row may take more than the 8 bytes
    // of its two texels.
    ASSERT_EQ(cube->LockRect(static_cast<D3DCUBEMAP_FACES>(face), 0, &locked, nullptr, 0), D3D_OK);
    // Only the top-left texel of each face carries its colour.
    for (int row = 0; row < 2; ++row)
      for (int column = 0; column < 2; ++column)
        reinterpret_cast<uint32_t*>(static_cast<BYTE*>(locked.pBits) + row * locked.Pitch)[column] =
            row == 0 && column == 0 ? faceColors[face] : 0;
    cube->UnlockRect(static_cast<D3DCUBEMAP_FACES>(face), 0);
  }
  // Directions into the top-left quarter of +X, -X, +Y, -Y, +Z, -Z.
  const float directions[6][3] = {{1, 0.5f, 0.5f},   {-1, 0.5f, -0.5f}, {-0.5f, 1, -0.5f},
                                  {-0.5f, -1, 0.5f}, {-0.5f, 0.5f, 1},  {0.5f, 0.5f, -1}};
  // The member order has to match the vertex format given to the draw: the position, then one set
  // of three texture coordinates.
  struct Vertex {
    float x, y, z, s, t, r;
  };
  fixture->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
  fixture->BeginScene();
  showTextureOnStage0(fixture.device, cube);
  // Each face gets a strip 10 pixels wide whose four corners share one direction, so the whole
  // strip shows one point of the cube. For +X, (1, 0.5, 0.5) lands at (0.25, 0.25) on the face,
  // the centre of the top-left texel of a 2x2 face.
  for (int face = 0; face < 6; ++face) {
    const float x0 = static_cast<float>(face) * 10, x1 = x0 + 10;
    const float* d = directions[face];
    const Vertex quad[4] = {{x0, 0, 0.5f, d[0], d[1], d[2]}, {x1, 0, 0.5f, d[0], d[1], d[2]},
                            {x0, H, 0.5f, d[0], d[1], d[2]}, {x1, H, 0.5f, d[0], d[1], d[2]}};
    ASSERT_EQ(fixture.draw(D3DPT_TRIANGLESTRIP, 2, quad, sizeof quad, sizeof quad[0],
                           D3DFVF_XYZ | D3DFVF_TEX1 | D3DFVF_TEXCOORDSIZE3(0)),
              D3D_OK);
  }
  fixture->EndScene();
  const std::vector<uint32_t> picture = fixture.presentAndRead();
  ASSERT_FALSE(picture.empty());
  DeviceFixture::writePng("cube_faces", picture);
  // The probes sit in the middle of the strips, at x = 5, 15 and so on up to 55.
  for (int face = 0; face < 6; ++face) EXPECT_EQ(at(picture, face * 10 + 5, 20), 0xFF000000u | faceColors[face]) << face;
  fixture->SetTexture(0, nullptr);
  cube->Release();
}

// Cube maps are sampled clamped whatever the stage's address mode; a 2D texture set on the
// stage after one wraps again as the stage says: at u = 1.25 a red-green texture shows red, not
// its green edge.
TEST(CubeTexture, ATextureSetAfterItTakesTheStagesAddressModeAgain) {
  DeviceFixture fixture;
  ASSERT_TRUE(fixture.ok());
  setScreenSpace(fixture.device);
  IDirect3DCubeTexture8* cube = nullptr;
  ASSERT_EQ(fixture->CreateCubeTexture(1, 1, 0, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED, &cube), D3D_OK);
  // Bytes are B, G, R, A: a red texel followed by a green one.
  const BYTE redGreen[8] = {0, 0, 255, 255, 0, 255, 0, 255};
  IDirect3DTexture8* flat = makeTexture(fixture.device, 2, 1, D3DFMT_A8R8G8B8, redGreen, 8);
  ASSERT_NE(flat, nullptr);
  struct Vertex {
    float x, y, z, s, t, r;
  };
  // All corners carry the same coordinate, so the window takes the colour of a single sample. The
  // cube and the flat texture share this three-component format; the flat one is drawn with r at
  // 0.
  auto drawQuadAt = [&](float s, float t, float r) {
    const Vertex quad[4] = {{0, 0, 0.5f, s, t, r}, {W, 0, 0.5f, s, t, r}, {0, H, 0.5f, s, t, r}, {W, H, 0.5f, s, t, r}};
    return fixture.draw(D3DPT_TRIANGLESTRIP, 2, quad, sizeof quad, sizeof quad[0],
                        D3DFVF_XYZ | D3DFVF_TEX1 | D3DFVF_TEXCOORDSIZE3(0));
  };
  fixture->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
  fixture->BeginScene();
  showTextureOnStage0(fixture.device, cube);
  // Wrapping is asked for while the cube is bound and is not set again after the flat texture
  // replaces it, so the second draw depends on the layer restoring the stage's own mode.
  fixture->SetTextureStageState(0, D3DTSS_ADDRESSU, D3DTADDRESS_WRAP);
  ASSERT_EQ(drawQuadAt(1, 0, 0), D3D_OK);
  fixture->SetTexture(0, flat);
  // Wrapped, 1.25 becomes 0.25, the centre of the red texel; clamped, it would stop at the green
  // edge.
  ASSERT_EQ(drawQuadAt(1.25f, 0.5f, 0), D3D_OK);
  fixture->EndScene();
  const std::vector<uint32_t> picture = fixture.presentAndRead();
  ASSERT_FALSE(picture.empty());
  EXPECT_EQ(at(picture, 30, 20), 0xFFFF0000u);
  fixture->SetTexture(0, nullptr);
  flat->Release();
  cube->Release();
}

// Reads the process's resident size from the VmRSS line of /proc/self/status. The 6 skipped
// characters are the label; stol passes over the blanks and stops at the unit. Returns 0 when the
// line is not found.
long residentKilobytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return 0;
}

// Refills and draws one dynamic buffer for 1000 frames and compares resident memory after a
// warm-up with that at the end.
TEST(DynamicVertexBuffer, RewritingWithDiscardEveryFrameDoesNotGrowMemory) {
  DeviceFixture fixture;
  ASSERT_TRUE(fixture.ok());
  setScreenSpace(fixture.device);
  constexpr UINT vertexCount = 3000;
  IDirect3DVertexBuffer8* buffer = nullptr;
  ASSERT_EQ(fixture->CreateVertexBuffer(vertexCount * sizeof(ColoredVertex), D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC,
                                        D3DFVF_XYZ | D3DFVF_DIFFUSE, D3DPOOL_DEFAULT, &buffer),
            D3D_OK);
  fixture->SetStreamSource(0, buffer, sizeof(ColoredVertex));
  fixture->SetVertexShader(D3DFVF_XYZ | D3DFVF_DIFFUSE);
  long afterWarmUp = 0;
  for (int frame = 0; frame < 1000; ++frame) {
    BYTE* data = nullptr;
    // A size of 0 locks the whole buffer. Discard gives up the old contents, so every vertex has
    // to be written again before the draw.
    ASSERT_EQ(buffer->Lock(0, 0, &data, D3DLOCK_DISCARD), D3D_OK);
    auto* vertices = reinterpret_cast<ColoredVertex*>(data);
    // The frame number shifts x, so the data differs from one frame to the next. The index stays
    // below 4096 and touches only the low 12 bits of the colour, leaving alpha at 0xFF.
    for (UINT i = 0; i < vertexCount; ++i)
      vertices[i] = {static_cast<float>((i + frame) % 64), static_cast<float>(i % 48), 0.5f, 0xFF000000u | i};
    buffer->Unlock();
    fixture->BeginScene();
    ASSERT_EQ(fixture->DrawPrimitive(D3DPT_TRIANGLELIST, 0, vertexCount / 3), D3D_OK);
    fixture->EndScene();
    fixture->Present(nullptr, nullptr, nullptr, nullptr);
    // The baseline is taken late so that one-time allocations of the first frames don't count as
    // growth.
    if (frame == 100) afterWarmUp = residentKilobytes();
  }
  const long growth = residentKilobytes() - afterWarmUp;
  // 900 more frames of 36 KB each would be over 30 MB if the old storage were kept.
  EXPECT_LT(growth, 8 * 1024) << "kilobytes";
  fixture->SetStreamSource(0, nullptr, 0);
  buffer->Release();
}

// A stream buffer filled in two appends within one frame: the first half is drawn before the
// second is written behind it, and each draw shows its own half.
TEST(DynamicVertexBuffer, AppendingWithoutOverwriteKeepsWhatWasWrittenBefore) {
  DeviceFixture fixture;
  ASSERT_TRUE(fixture.ok());
  setScreenSpace(fixture.device);
  constexpr UINT stride = sizeof(ColoredVertex);
  IDirect3DVertexBuffer8* buffer = nullptr;
  ASSERT_EQ(fixture->CreateVertexBuffer(6 * stride, D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC,
                                        D3DFVF_XYZ | D3DFVF_DIFFUSE, D3DPOOL_DEFAULT, &buffer),
            D3D_OK);
  // The two triangles lie in opposite corners and don't overlap, so neither draw can hide a fault
  // in the other.
  const ColoredVertex left[3] = {{0, 0, 0.5f, 0xFFFF0000}, {W / 2, 0, 0.5f, 0xFFFF0000}, {0, H, 0.5f, 0xFFFF0000}};
  const ColoredVertex right[3] = {{W, 0, 0.5f, 0xFF00FF00}, {W, H, 0.5f, 0xFF00FF00}, {W / 2, H, 0.5f, 0xFF00FF00}};
  fixture->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
  fixture->BeginScene();
  fixture->SetStreamSource(0, buffer, stride);
  fixture->SetVertexShader(D3DFVF_XYZ | D3DFVF_DIFFUSE);
  BYTE* data = nullptr;
  ASSERT_EQ(buffer->Lock(0, sizeof left, &data, D3DLOCK_DISCARD), D3D_OK);
  std::memcpy(data, left, sizeof left);
  buffer->Unlock();
  ASSERT_EQ(fixture->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), D3D_OK);
  // The offset is the three vertices already drawn. No-overwrite promises that this range isn't in
  // use by an earlier draw, and the vertices before it must survive.
  ASSERT_EQ(buffer->Lock(sizeof left, sizeof right, &data, D3DLOCK_NOOVERWRITE), D3D_OK);
  std::memcpy(data, right, sizeof right);
  buffer->Unlock();
  // Start vertex 3 matches the byte offset of the second lock.
  ASSERT_EQ(fixture->DrawPrimitive(D3DPT_TRIANGLELIST, 3, 1), D3D_OK);
  fixture->EndScene();
  const std::vector<uint32_t> picture = fixture.presentAndRead();
  ASSERT_FALSE(picture.empty());
  EXPECT_EQ(at(picture, 5, 5), 0xFFFF0000u);
  EXPECT_EQ(at(picture, DeviceFixture::width - 5, DeviceFixture::height - 5), 0xFF00FF00u);
  // Both halves read back as written.
  ColoredVertex all[6];
  ASSERT_EQ(buffer->Lock(0, 0, &data, D3DLOCK_READONLY), D3D_OK);
  std::memcpy(all, data, sizeof all);
  buffer->Unlock();
  EXPECT_EQ(std::memcmp(all, left, sizeof left), 0);
  EXPECT_EQ(std::memcmp(all + 3, right, sizeof right), 0);
  fixture->SetStreamSource(0, nullptr, 0);
  buffer->Release();
}

// The hook takes no device, so its setting isn't tied to this fixture and has to be switched off
// again. The checks in between are EXPECT, which carry on after a failure, so the reset is still
// reached.
TEST(CooperativeLevel, ReportsALostDeviceWhileTheHookIsOn) {
  DeviceFixture fixture;
  ASSERT_TRUE(fixture.ok());
  EXPECT_EQ(fixture->TestCooperativeLevel(), D3D_OK);
  d3d8SetDeviceLost(true);
  EXPECT_EQ(fixture->TestCooperativeLevel(), D3DERR_DEVICELOST);
  d3d8SetDeviceLost(false);
  EXPECT_EQ(fixture->TestCooperativeLevel(), D3D_OK);
}

TEST(ProgramCache, AStateCombinationSeenBeforeCompilesNothing) {
  DeviceFixture fixture;
  ASSERT_TRUE(fixture.ok());
  setScreenSpace(fixture.device);
  const ColoredVertex triangle[3] = {{0, 0, 0.5f, 0xFFFFFFFF}, {10, 0, 0.5f, 0xFFFFFFFF}, {0, 10, 0.5f, 0xFFFFFFFF}};
  // An ASSERT inside the lambda leaves only the lambda; the test itself goes on with the next
  // draw.
  auto drawWith = [&](DWORD colorOp, DWORD lighting) {
    fixture->SetTextureStageState(0, D3DTSS_COLOROP, colorOp);
    fixture->SetRenderState(D3DRS_LIGHTING, lighting);
    ASSERT_EQ(fixture.draw(D3DPT_TRIANGLELIST, 1, triangle, sizeof triangle, sizeof triangle[0],
                           D3DFVF_XYZ | D3DFVF_DIFFUSE),
              D3D_OK);
  };
  fixture->BeginScene();
  // The warm-up draws two pairs, selecting unlit and modulating lit, so that the count taken next
  // already includes the shaders for both colour operations and both lighting settings.
  drawWith(D3DTOP_SELECTARG2, FALSE);
  drawWith(D3DTOP_MODULATE, TRUE);
  const unsigned compiled = d3d8CompiledShaderCount();
  for (int round = 0; round < 3; ++round) {
    drawWith(D3DTOP_SELECTARG2, FALSE);
    drawWith(D3DTOP_MODULATE, TRUE);
    // This pair is new as a combination, but lighting is already known from the modulating draw
    // and the colour operation from the unlit one, so the count of compiled shaders must not rise.
    drawWith(D3DTOP_SELECTARG2, TRUE);
  }
  fixture->EndScene();
  // Only the one new combination (lighting on with the selecting stage) needed nothing new
  // for the vertex stage and the pixel stage it had seen; nothing compiled twice.
  EXPECT_EQ(d3d8CompiledShaderCount(), compiled);
}

}  // namespace
