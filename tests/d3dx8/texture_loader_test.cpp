// The texture loaders through a real device: level sizes, formats and bytes the device holds,
// the pools they fill (a default-pool texture stays unlockable), the colour key, size and level requests, the cube map built the way the program
// builds it, loading from disk, and the failure codes for bad arguments and bad files.
#include <gtest/gtest.h>

#include <d3dx8.h>

#include <cstdio>
#include <array>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "device_fixture.h"
#include "held_texels.h"
#include "picture_files.h"

namespace {

// Checks work as a round trip: a test builds a picture file in memory, passes it to a D3DX loader,
// reads back what the texture holds and compares that with bytes derived from the source pixels.
// Expected bytes come from asTexels, which reorders red-green-blue-alpha pixels for the format the
// device reports, or are written out by hand. Actual bytes come through heldTexels, or through
// lockedBytes where the pool can be locked. The tests share one device, created before the first
// of them and destroyed after the last, so a test releases the textures it makes.
constexpr DWORD box = D3DX_FILTER_BOX;
constexpr D3DCOLOR opaqueBlackKey = 0xFF000000;

// A format other than the two named counts as 4 bytes, which fits the 32-bit formats used here; a
// narrower or block-compressed format would need its own case.
UINT bytesPerTexel(D3DFORMAT format) {
  return format == D3DFMT_R8G8B8 ? 3 : format == D3DFMT_R5G6B5 ? 2 : 4;
}

// Rows top first, without the pitch padding.
template <typename Lock, typename Unlock>
Bytes lockedBytes(const D3DSURFACE_DESC& desc, Lock lock, Unlock unlock) {
  // ASSERT_EQ needs a function returning void, so a failed lock is recorded with EXPECT_EQ; the
  // copy below relies on the lock having succeeded.
  D3DLOCKED_RECT locked{};
  EXPECT_EQ(lock(locked), D3D_OK);
  Bytes bytes;
  const UINT rowBytes = desc.Width * bytesPerTexel(desc.Format);
  for (UINT y = 0; y < desc.Height; ++y) {
    // Rows are stepped by Pitch, which can exceed rowBytes: three R8G8B8 texels take 9 bytes, but
    // a row may be padded to 12. Pitch is signed, so the offset is computed in ptrdiff_t.
    const auto* row = static_cast<const uint8_t*>(locked.pBits) + ptrdiff_t(y) * locked.Pitch;
    bytes.insert(bytes.end(), row, row + rowBytes);
  }
  unlock();
  return bytes;
}

D3DSURFACE_DESC levelDesc(IDirect3DTexture8* texture, UINT level) {
  D3DSURFACE_DESC desc{};
  EXPECT_EQ(texture->GetLevelDesc(level, &desc), D3D_OK);
  return desc;
}

// Default-pool textures refuse LockRect, so levels are read with heldTexels, not with lockedBytes.
Bytes levelBytes(IDirect3DTexture8* texture, UINT level) { return heldTexels(texture, level); }

Bytes faceBytes(IDirect3DCubeTexture8* texture, D3DCUBEMAP_FACES face, UINT level) {
  return heldTexels(texture, level, face);
}

// Red, green, blue, alpha pixels in the byte order of a 24- or 32-bit format.
Bytes asTexels(const Bytes& rgba, D3DFORMAT format) {
  // Direct3D names channels from the highest bit down, so in memory blue comes first: FF 80 10 40
  // becomes 10 80 FF 40 for A8R8G8B8. R8G8B8 takes neither branch below and stays at three bytes.
  // 16-bit formats are not packed here, so the R5G6B5 case lists its bytes by hand.
  Bytes texels;
  for (size_t i = 0; i < rgba.size(); i += 4) {
    texels.insert(texels.end(), {rgba[i + 2], rgba[i + 1], rgba[i]});
    if (format == D3DFMT_A8R8G8B8) texels.push_back(rgba[i + 3]);
    // The unused byte is part of the comparison: the loader is expected to write FF there whatever
    // alpha the file had.
    if (format == D3DFMT_X8R8G8B8) texels.push_back(0xFF);
  }
  return texels;
}

// Alpha is fixed at 255, matching what a file without alpha is expected to yield when loaded into
// A8R8G8B8.
Bytes opaquePixels(std::initializer_list<std::array<uint8_t, 3>> colours) {
  Bytes rgba;
  for (const auto& c : colours) rgba.insert(rgba.end(), {c[0], c[1], c[2], 255});
  return rgba;
}

// The normalization cube map's file: a 128-byte header and six N x N faces of 3-byte texels.
Bytes normalizerCubeFile(uint32_t edge, std::vector<TestPicture>& faces) {
  // The caller's vector is emptied and refilled with the source pixels, so the faces can be
  // compared with what the cube map holds.
  faces.clear();
  for (uint32_t f = 0; f < 6; ++f) {
    TestPicture face{edge, edge, {}};
    // Blue carries the face number and red starts 40 higher on each face, so swapped faces show
    // up; red and green change with i, so swapped texels do too. With edge 4 the largest red is 40
    // * 5 + 15 = 215. From edge 8 on, red would pass 255 and wrap.
    for (uint32_t i = 0; i < edge * edge; ++i)
      face.rgba.insert(face.rgba.end(), {uint8_t(40 * f + i), uint8_t(200 - i), uint8_t(f), 255});
    faces.push_back(face);
  }
  return ddsFile(edge, edge, 24, false, faces);
}

// One window and device for the whole suite.
class TextureLoader : public testing::Test {
 protected:
  // Runs once before the first test of the suite. The fixture is static because gtest makes a new
  // TextureLoader object for each test.
  static void SetUpTestSuite() { fixture = new DeviceFixture(); }
  static void TearDownTestSuite() {
    delete fixture;
    fixture = nullptr;
  }
  // A fatal failure in SetUp makes gtest skip the test body, so no test goes on to use a device
  // that was not created.
  void SetUp() override { ASSERT_TRUE(fixture->ok()) << "no device could be created"; }
  static IDirect3DDevice8* device() { return fixture->device; }

  // The defaults ask for the file's own size (width and height 0), a full mip chain (levels 0) and
  // no colour key (key 0). The filter argument governs only the fit of the picture to level 0; the
  // lower levels are made with the box filter whatever is passed.
  HRESULT load(const Bytes& file, D3DFORMAT format, IDirect3DTexture8** texture,
               UINT width = 0, UINT height = 0, UINT levels = 0, D3DCOLOR key = 0,
               DWORD filter = box, D3DXIMAGE_INFO* info = nullptr,
               D3DPOOL pool = D3DPOOL_DEFAULT) {
    return D3DXCreateTextureFromFileInMemoryEx(device(), file.data(), UINT(file.size()), width,
                                               height, levels, 0, format, pool, filter, box,
                                               key, info, nullptr, texture);
  }

  static DeviceFixture* fixture;
};

DeviceFixture* TextureLoader::fixture = nullptr;

// The right block is 0, 100, 200 and 103, whose mean 403 / 4 = 100.75 rounds to 101. The last
// level also shows that each level is built from the rounded one above: averaging all eight red
// values directly gives 443 / 8 = 55.375, hence 55, where 56 is expected.
TEST_F(TextureLoader, FullChainHoldsThePictureAndItsBoxAverages) {
  // 4 x 2: a flat left block and a right block averaging 100.75.
  const TestPicture picture{4, 2, opaquePixels({{10, 20, 30}, {10, 20, 30}, {0, 0, 0},
                                                {100, 100, 100}, {10, 20, 30}, {10, 20, 30},
                                                {200, 200, 200}, {103, 103, 103}})};
  IDirect3DTexture8* texture = nullptr;
  D3DXIMAGE_INFO info{};
  ASSERT_EQ(load(bmpFile(picture, 24, false), D3DFMT_R8G8B8, &texture, 0, 0, 0, 0, box, &info),
            D3D_OK);
  ASSERT_EQ(texture->GetLevelCount(), 3u);  // 4 x 2, 2 x 1, 1 x 1
  // The device may hold 24-bit pictures in a 32-bit format, so either is accepted and the expected
  // bytes are built for the one it reports.
  const D3DFORMAT format = levelDesc(texture, 0).Format;
  ASSERT_TRUE(format == D3DFMT_R8G8B8 || format == D3DFMT_X8R8G8B8) << format;
  EXPECT_EQ(levelDesc(texture, 1).Width, 2u);
  EXPECT_EQ(levelDesc(texture, 1).Height, 1u);
  EXPECT_EQ(levelBytes(texture, 0), asTexels(picture.rgba, format));
  EXPECT_EQ(levelBytes(texture, 1),
            asTexels(opaquePixels({{10, 20, 30}, {101, 101, 101}}), format));
  // (10 + 101) / 2 = 55.5, (20 + 101) / 2 = 60.5, (30 + 101) / 2 = 65.5, rounded up
  EXPECT_EQ(levelBytes(texture, 2), asTexels(opaquePixels({{56, 61, 66}}), format));

  // The info structure describes the file, not the texture: one level and R8G8B8, although the
  // texture has three levels and may have another format.
  EXPECT_EQ(info.Width, 4u);
  EXPECT_EQ(info.Height, 2u);
  EXPECT_EQ(info.Depth, 1u);
  EXPECT_EQ(info.MipLevels, 1u);
  EXPECT_EQ(info.Format, D3DFMT_R8G8B8);
  EXPECT_EQ(info.ResourceType, D3DRTYPE_TEXTURE);
  EXPECT_EQ(info.ImageFileFormat, D3DXIFF_BMP);
  texture->Release();
}

TEST_F(TextureLoader, EachRequestedFormatIsFilledInItsByteOrder) {
  // Two pixels: a translucent orange and an opaque blue, from a 32-bit TGA and a 24-bit BMP.
  const TestPicture picture{2, 1, {0xFF, 0x80, 0x10, 0x40, 0x00, 0x00, 0xF8, 0xFF}};
  // The TGA keeps the orange pixel's alpha of 0x40 while the 24-bit BMP drops it. That difference
  // decides the format when the request leaves it to the file: A8R8G8B8 for the TGA, X8R8G8B8 for
  // the BMP.
  const Bytes tga = tgaFile(picture, 32, false, false);
  const Bytes bmp = bmpFile(picture, 24, false);
  const struct {
    const char* name;
    // A reference to one of the two files above, which outlive the table.
    const Bytes& file;
    D3DFORMAT requested;
    // Differs from the requested format only in the last three rows, where the request names no
    // usable format.
    D3DFORMAT created;
    // Level 0 in memory order, low byte first: the R5G6B5 orange is 0xFC02, stored as 02 FC. The
    // blue pixel tells rounding from truncation, since 248 * 31 / 255 = 30.1 gives 0x1E while
    // dropping the low three bits would give 0x1F.
    Bytes texels;
  } cases[] = {
      {"R8G8B8", bmp, D3DFMT_R8G8B8, D3DFMT_R8G8B8, {0x10, 0x80, 0xFF, 0xF8, 0x00, 0x00}},
      {"A8R8G8B8", tga, D3DFMT_A8R8G8B8, D3DFMT_A8R8G8B8,
       {0x10, 0x80, 0xFF, 0x40, 0xF8, 0x00, 0x00, 0xFF}},
      {"X8R8G8B8", tga, D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8,
       {0x10, 0x80, 0xFF, 0xFF, 0xF8, 0x00, 0x00, 0xFF}},
      // 11111 100000 00010 and 00000 000000 11110 (0xF8 rounds to 30 of 31)
      {"R5G6B5", bmp, D3DFMT_R5G6B5, D3DFMT_R5G6B5, {0x02, 0xFC, 0x1E, 0x00}},
      // A value naming no format, as the font passes, and no format at all: from the file.
      {"ThreeWithAlpha", tga, D3DFORMAT(3), D3DFMT_A8R8G8B8,
       {0x10, 0x80, 0xFF, 0x40, 0xF8, 0x00, 0x00, 0xFF}},
      {"ThreeOpaque", bmp, D3DFORMAT(3), D3DFMT_X8R8G8B8,
       {0x10, 0x80, 0xFF, 0xFF, 0xF8, 0x00, 0x00, 0xFF}},
      {"Unknown", bmp, D3DFMT_UNKNOWN, D3DFMT_X8R8G8B8,
       {0x10, 0x80, 0xFF, 0xFF, 0xF8, 0x00, 0x00, 0xFF}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    IDirect3DTexture8* texture = nullptr;
    // One level is requested because a 2 x 1 picture would otherwise get a second, 1 x 1 level.
    ASSERT_EQ(load(c.file, c.requested, &texture, 0, 0, 1), D3D_OK);
    EXPECT_EQ(texture->GetLevelCount(), 1u);
    EXPECT_EQ(levelDesc(texture, 0).Format, c.created);
    EXPECT_EQ(levelBytes(texture, 0), c.texels);
    texture->Release();
  }
}

// The program asks for the default pool, whose textures the platform does not let it lock: the
// loader must fill them another way, and they stay unlockable.
TEST_F(TextureLoader, DefaultPoolTexturesLoadButCannotBeLocked) {
  // A 2 x 2 picture with a full chain has a level 1, so the second lock below is refused for its
  // pool and not for a missing level.
  const TestPicture picture{2, 2, opaquePixels({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}})};
  IDirect3DTexture8* texture = nullptr;
  ASSERT_EQ(load(bmpFile(picture, 24, false), D3DFMT_X8R8G8B8, &texture), D3D_OK);
  EXPECT_EQ(levelDesc(texture, 0).Pool, D3DPOOL_DEFAULT);
  D3DLOCKED_RECT locked{};
  EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3DERR_INVALIDCALL);
  // Asking for read-only access makes no difference to the refusal.
  EXPECT_EQ(texture->LockRect(1, &locked, nullptr, D3DLOCK_READONLY), D3DERR_INVALIDCALL);
  EXPECT_EQ(levelBytes(texture, 0), asTexels(picture.rgba, D3DFMT_X8R8G8B8));
  texture->Release();

  std::vector<TestPicture> faces;
  const Bytes file = normalizerCubeFile(2, faces);
  IDirect3DCubeTexture8* cube = nullptr;
  ASSERT_EQ(D3DXCreateCubeTextureFromFileInMemoryEx(device(), file.data(), UINT(file.size()), 0, 0, 0,
                                                    D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT, box, box, 0,
                                                    nullptr, nullptr, &cube),
            D3D_OK);
  // The negative Z face has the value 5 and is the last in the file, so its bytes match only if
  // the five faces before it were stepped over correctly.
  EXPECT_EQ(cube->LockRect(D3DCUBEMAP_FACE_NEGATIVE_Z, 0, &locked, nullptr, 0),
            D3DERR_INVALIDCALL);
  EXPECT_EQ(faceBytes(cube, D3DCUBEMAP_FACE_NEGATIVE_Z, 0),
            asTexels(faces[5].rgba, D3DFMT_X8R8G8B8));
  cube->Release();
}

// The other pools lock, so the loader writes their levels directly.
TEST_F(TextureLoader, ManagedAndSystemMemoryTexturesHoldThePictureWhereItLocks) {
  const TestPicture picture{2, 1, opaquePixels({{200, 100, 50}, {5, 6, 7}})};
  for (D3DPOOL pool : {D3DPOOL_MANAGED, D3DPOOL_SYSTEMMEM}) {
    SCOPED_TRACE(pool);
    IDirect3DTexture8* texture = nullptr;
    ASSERT_EQ(load(bmpFile(picture, 24, false), D3DFMT_A8R8G8B8, &texture, 0, 0, 1, 0, box,
                   nullptr, pool),
              D3D_OK);
    EXPECT_EQ(levelDesc(texture, 0).Pool, pool);
    // Here the texture itself is locked, so the bytes are those the application would see. The BMP
    // has no alpha, and 255 is expected in that byte.
    EXPECT_EQ(lockedBytes(
                  levelDesc(texture, 0),
                  [&](D3DLOCKED_RECT& locked) { return texture->LockRect(0, &locked, nullptr, 0); },
                  [&] { texture->UnlockRect(0); }),
              asTexels(picture.rgba, D3DFMT_A8R8G8B8));
    texture->Release();
  }
}

TEST_F(TextureLoader, ColourKeyMakesOpaqueBlackTransparent) {
  // The middle pixel is one step of red away from black and must stay opaque, so the key has to
  // match exactly. The key's own alpha is FF, so pixels from a 24-bit file must count as opaque
  // for black to match it.
  const TestPicture picture{3, 1, opaquePixels({{0, 0, 0}, {1, 0, 0}, {0, 0, 0}})};
  IDirect3DTexture8* texture = nullptr;
  ASSERT_EQ(load(bmpFile(picture, 24, true), D3DFMT_A8R8G8B8, &texture, 0, 0, 1,
                 opaqueBlackKey),
            D3D_OK);
  // Keyed pixels become zero in all four bytes; the middle one reads blue 0, green 0, red 1, alpha
  // 255.
  EXPECT_EQ(levelBytes(texture, 0), (Bytes{0, 0, 0, 0, 0, 0, 1, 255, 0, 0, 0, 0}));
  texture->Release();
}

TEST_F(TextureLoader, RequestedSizeAndLevelCountAreHonoured) {
  // Point sampling from 2 x 2 to 4 x 4 repeats each pixel in a 2 x 2 block. Two levels are
  // requested where a full chain would have three, which shows that the count is obeyed.
  const TestPicture picture{2, 2, opaquePixels({{10, 0, 0}, {20, 0, 0}, {30, 0, 0}, {40, 0, 0}})};
  IDirect3DTexture8* texture = nullptr;
  ASSERT_EQ(load(tgaFile(picture, 24, true, false), D3DFMT_X8R8G8B8, &texture, 4, 4, 2, 0,
                 D3DX_FILTER_POINT),
            D3D_OK);
  ASSERT_EQ(texture->GetLevelCount(), 2u);
  EXPECT_EQ(levelDesc(texture, 0).Width, 4u);
  EXPECT_EQ(levelBytes(texture, 0),
            asTexels(opaquePixels({{10, 0, 0}, {10, 0, 0}, {20, 0, 0}, {20, 0, 0},  //
                                   {10, 0, 0}, {10, 0, 0}, {20, 0, 0}, {20, 0, 0},  //
                                   {30, 0, 0}, {30, 0, 0}, {40, 0, 0}, {40, 0, 0},  //
                                   {30, 0, 0}, {30, 0, 0}, {40, 0, 0}, {40, 0, 0}}),
                     D3DFMT_X8R8G8B8));
  // Each texel here averages four equal copies, so the box filter gives back the source picture
  // exactly.
  EXPECT_EQ(levelBytes(texture, 1), asTexels(picture.rgba, D3DFMT_X8R8G8B8));
  texture->Release();
}

// The default picture filter dithers, which the loader does not provide: refused. The default
// mip filter is the box filter: each level the mean of the four texels above.
TEST_F(TextureLoader, DefaultFiltersAreRefusedForThePictureAndBoxForTheLevels) {
  const TestPicture picture{2, 2, opaquePixels({{10, 0, 0}, {20, 0, 0}, {30, 0, 0}, {40, 0, 0}})};
  const Bytes file = tgaFile(picture, 24, true, false);
  IDirect3DTexture8* texture = nullptr;
  EXPECT_EQ(D3DXCreateTextureFromFileInMemoryEx(device(), file.data(), UINT(file.size()), 0, 0, 0, 0,
                                                D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT, D3DX_DEFAULT, box, 0, nullptr,
                                                nullptr, &texture),
            D3DERR_INVALIDCALL);
  EXPECT_EQ(texture, nullptr);
  // The picture filter is now named explicitly, leaving only the mip filter at its default.
  ASSERT_EQ(D3DXCreateTextureFromFileInMemoryEx(device(), file.data(), UINT(file.size()), 0, 0, 0, 0,
                                                D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT, D3DX_FILTER_POINT, D3DX_DEFAULT,
                                                0, nullptr, nullptr, &texture),
            D3D_OK);
  ASSERT_EQ(texture->GetLevelCount(), 2u);
  // (10 + 20 + 30 + 40) / 4 = 25, a value found in no source pixel, so picking a single texel
  // could not pass.
  EXPECT_EQ(levelBytes(texture, 1), asTexels(opaquePixels({{25, 0, 0}}), D3DFMT_X8R8G8B8));
  texture->Release();
}

TEST_F(TextureLoader, CubeMapFromMemoryFillsEveryFaceAndLevel) {
  std::vector<TestPicture> faces;
  const Bytes file = normalizerCubeFile(2, faces);
  // 128 + 6 faces * 4 texels * 3 bytes = 200, which confirms that the file holds only the top
  // level of each face; the loader has to make level 1.
  ASSERT_EQ(file.size(), 128u + 18u * 2 * 2);
  IDirect3DCubeTexture8* cube = nullptr;
  D3DXIMAGE_INFO info{};
  // D3DX_DEFAULT as the size takes the edge from the file, and 0 levels means the full chain, 2 x
  // 2 and 1 x 1. The colour key matches nothing here, as green is at least 197 in every texel.
  ASSERT_EQ(D3DXCreateCubeTextureFromFileInMemoryEx(
                device(), file.data(), UINT(file.size()), D3DX_DEFAULT, D3DX_DEFAULT, 0,
                D3DFMT_R8G8B8, D3DPOOL_DEFAULT, box, box, opaqueBlackKey, &info, nullptr, &cube),
            D3D_OK);
  ASSERT_EQ(cube->GetLevelCount(), 2u);
  D3DSURFACE_DESC desc{};
  ASSERT_EQ(cube->GetLevelDesc(0, &desc), D3D_OK);
  EXPECT_EQ(desc.Width, 2u);
  const D3DFORMAT format = desc.Format;
  for (uint32_t f = 0; f < 6; ++f) {
    SCOPED_TRACE(f);
    // The enumeration runs from 0 to 5 in the order a DDS file stores its faces: positive then
    // negative X, Y and Z.
    const auto face = D3DCUBEMAP_FACES(f);
    EXPECT_EQ(faceBytes(cube, face, 0), asTexels(faces[f].rgba, format));
    // Mean of the four texels: red 40f + 1.5, green 198.5, blue f, rounded up.
    EXPECT_EQ(faceBytes(cube, face, 1),
              asTexels(opaquePixels({{uint8_t(40 * f + 2), 199, uint8_t(f)}}), format));
  }
  EXPECT_EQ(info.ResourceType, D3DRTYPE_CUBETEXTURE);
  EXPECT_EQ(info.ImageFileFormat, D3DXIFF_DDS);
  EXPECT_EQ(info.Width, 2u);
  cube->Release();
}

TEST_F(TextureLoader, LoadsAFileFromDisk) {
  // mkdtemp writes the unique name over the X characters, so this must be a writable array and not
  // a pointer to a literal.
  char folder[] = "/tmp/d3dx8-test-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string path = std::string(folder) + "/picture.tga";
  // Run-length packed and stored bottom row first, so the loader must both unpack the rows and
  // turn them over to match the pattern.
  const Bytes file = tgaFile(patternPicture(3, 2), 32, false, true);
  FILE* out = std::fopen(path.c_str(), "wb");
  ASSERT_NE(out, nullptr);
  std::fwrite(file.data(), 1, file.size(), out);
  // Closing flushes the buffered bytes, so the loader finds the whole file.
  std::fclose(out);

  IDirect3DTexture8* texture = nullptr;
  D3DXIMAGE_INFO info{};
  EXPECT_EQ(D3DXCreateTextureFromFileExA(device(), path.c_str(), 0, 0, 0, 0, D3DFMT_A8R8G8B8,
                                         D3DPOOL_DEFAULT, box, box, 0, &info, nullptr, &texture),
            D3D_OK);
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(info.ImageFileFormat, D3DXIFF_TGA);
  EXPECT_EQ(levelBytes(texture, 0), asTexels(patternPicture(3, 2).rgba, D3DFMT_A8R8G8B8));
  texture->Release();
  // Removing the file sets up the next load, which must fail because the path no longer exists,
  // and leaves the folder empty for rmdir.
  std::remove(path.c_str());

  // A non-null value that is never dereferenced: the check for null below passes only if the
  // failing loader clears the output pointer itself.
  texture = reinterpret_cast<IDirect3DTexture8*>(&info);
  EXPECT_EQ(D3DXCreateTextureFromFileExA(device(), path.c_str(), 0, 0, 0, 0, D3DFMT_R8G8B8,
                                         D3DPOOL_DEFAULT, box, box, 0, nullptr, nullptr,
                                         &texture),
            D3DXERR_INVALIDDATA);
  EXPECT_EQ(texture, nullptr);
  rmdir(folder);
}

TEST_F(TextureLoader, BadArgumentsAndBadFilesFailWithTheirCodes) {
  const Bytes bmp = bmpFile(patternPicture(3, 2), 24, false);
  // One byte short, so the header is intact and only the pixel data is incomplete.
  const Bytes truncated(bmp.begin(), bmp.end() - 1);
  const Bytes garbage(64, 0x77);
  std::vector<TestPicture> faces;
  const Bytes cube = normalizerCubeFile(4, faces);
  // Faults in the arguments expect D3DERR_INVALIDCALL, faults in the file's bytes
  // D3DXERR_INVALIDDATA. HugeArea asks for 16384 x 16384 = 268,435,456 texels, so the limit covers
  // the product as well as a single side.
  const struct {
    const char* name;
    bool useDevice;
    // A pointer, so that null can stand for no data; the size passed is then 0.
    const Bytes* file;
    UINT width;
    UINT height;
    DWORD filter;
    HRESULT expected;
  } cases[] = {
      {"NoDevice", false, &bmp, 0, 0, box, D3DERR_INVALIDCALL},
      {"NoData", true, nullptr, 0, 0, box, D3DERR_INVALIDCALL},
      {"UnknownFilter", true, &bmp, 0, 0, 9, D3DERR_INVALIDCALL},
      {"HugeWidth", true, &bmp, 1u << 20, 0, box, D3DERR_INVALIDCALL},
      {"HugeArea", true, &bmp, 16384, 16384, box, D3DERR_INVALIDCALL},
      {"Truncated", true, &truncated, 0, 0, box, D3DXERR_INVALIDDATA},
      {"Garbage", true, &garbage, 0, 0, box, D3DXERR_INVALIDDATA},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts non-null, so each row also proves that the output is cleared, even when the call is
    // refused for its arguments.
    IDirect3DTexture8* texture = reinterpret_cast<IDirect3DTexture8*>(&faces);
    const void* data = c.file ? c.file->data() : nullptr;
    const UINT size = c.file ? UINT(c.file->size()) : 0;
    EXPECT_EQ(D3DXCreateTextureFromFileInMemoryEx(
                  c.useDevice ? device() : nullptr, data, size, c.width, c.height, 0, 0,
                  D3DFMT_R8G8B8,
                  D3DPOOL_DEFAULT, c.filter, box, 0, nullptr, nullptr, &texture),
              c.expected);
    EXPECT_EQ(texture, nullptr);
  }
  // The table always passes an output pointer, so a null one is tried separately.
  EXPECT_EQ(D3DXCreateTextureFromFileInMemoryEx(device(), bmp.data(), UINT(bmp.size()), 0, 0, 0,
                                                0, D3DFMT_R8G8B8, D3DPOOL_DEFAULT, box, box, 0,
                                                nullptr, nullptr, nullptr),
            D3DERR_INVALIDCALL);

  // The cube loader wants all six faces, and refuses every cut of its file.
  IDirect3DCubeTexture8* texture = nullptr;
  // A valid picture file, but it holds one flat image and not a cube map, so it counts as bad data
  // and not as a bad argument.
  EXPECT_EQ(D3DXCreateCubeTextureFromFileInMemoryEx(
                device(), bmp.data(), UINT(bmp.size()), 0, 0, 0, D3DFMT_R8G8B8, D3DPOOL_DEFAULT,
                box, box, 0, nullptr, nullptr, &texture),
            D3DXERR_INVALIDDATA);
  // Covers 1 to 415 of the 416 bytes, so the cut falls in the header and in each face in turn.
  // ASSERT_EQ stops at the first wrong result instead of reporting hundreds.
  for (size_t length = 1; length < cube.size(); ++length)
    ASSERT_EQ(D3DXCreateCubeTextureFromFileInMemoryEx(
                  device(), cube.data(), UINT(length), 0, 0, 0, D3DFMT_R8G8B8, D3DPOOL_DEFAULT,
                  box, box, 0, nullptr, nullptr, &texture),
              D3DXERR_INVALIDDATA)
        << "cut at " << length;
  EXPECT_EQ(texture, nullptr);
}

}  // namespace
