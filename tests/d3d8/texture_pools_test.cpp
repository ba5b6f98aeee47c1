// Which textures lock, and UpdateTexture's copy from system memory into the default pool with
// its refusals.
#include <gtest/gtest.h>

#include <ostream>

#include <string>

#include "device_fixture.h"
#include "texture_helpers.h"

namespace {

// Checks texture locking and UpdateTexture on a device shared by all tests of a suite. The two
// table-driven classes derive from this one, so they get the same set-up and the device()
// shortcut. TextureRequest values go through create() to make textures, lockLevel() tries a lock
// on either kind, and the return codes are compared with the table. The last test follows texels
// from a source level to the screen. Since the device outlives each test, a test has to release
// its textures and unbind what it bound.
class TexturePools : public ::testing::Test {
 protected:
  // GoogleTest calls this once before the first test of each suite, so the device is not rebuilt
  // for every table row.
  static void SetUpTestSuite() { fixture = new DeviceFixture(); }
  static void TearDownTestSuite() {
    delete fixture;
    // Cleared so that the pointer does not dangle between suites; the next suite sets it anew.
    fixture = nullptr;
  }
  // A fatal failure in SetUp makes GoogleTest skip the test body, so the bodies can use the device
  // without checking it.
  void SetUp() override { ASSERT_TRUE(fixture->ok()); }
  static IDirect3DDevice8* device() { return fixture->device; }
  static inline DeviceFixture* fixture = nullptr;
};

// Filled by position in the tables, so the order of the fields matters: {false, 8, 4, 1, 0, X8,
// Sys} is a flat 8x4 texture with one level and no usage flags.
struct TextureRequest {
  bool cube;
  UINT width;
  UINT height;  // a cube's edge is its width
  // 0 asks for the full chain down to 1x1.
  UINT levels;
  DWORD usage;
  D3DFORMAT format;
  D3DPOOL pool;
};

// Drops the creation result: the pointer starts as null, and callers assert on it or use the
// texture. The caller owns the reference and must release it.
IDirect3DBaseTexture8* create(IDirect3DDevice8* device, const TextureRequest& request) {
  if (request.cube) {
    IDirect3DCubeTexture8* cube = nullptr;
    device->CreateCubeTexture(request.width, request.levels, request.usage, request.format, request.pool, &cube);
    return cube;
  }
  IDirect3DTexture8* texture = nullptr;
  device->CreateTexture(request.width, request.height, request.levels, request.usage, request.format, request.pool,
                        &texture);
  return texture;
}

// `cube` must match how the texture was made, because the downcast is not checked. For cubes the
// +Y face stands for all six. A successful lock stays in place until the caller unlocks it.
HRESULT lockLevel(IDirect3DBaseTexture8* texture, bool cube, UINT level, DWORD flags) {
  D3DLOCKED_RECT locked{};
  if (cube)
    return static_cast<IDirect3DCubeTexture8*>(texture)->LockRect(D3DCUBEMAP_FACE_POSITIVE_Y, level,
                                                                  &locked, nullptr, flags);
  return static_cast<IDirect3DTexture8*>(texture)->LockRect(level, &locked, nullptr, flags);
}

// Serves as name generator for each table whose case type has a `name`. GoogleTest wants these
// names unique within a suite and made of letters, digits and underscores.
template <typename Case>
std::string caseName(const ::testing::TestParamInfo<Case>& info) {
  return info.param.name;
}

struct LockCase {
  const char* name;
  bool cube;
  D3DPOOL pool;
  DWORD usage;
  DWORD flags;
  // What the lock returns; creating the texture must succeed in every row.
  HRESULT expected;
};

void PrintTo(const LockCase& c, std::ostream* out) { *out << c.name; }

class TextureLocks : public TexturePools, public ::testing::WithParamInterface<LockCase> {};

TEST_P(TextureLocks, LockOnlyWhereTheProcessorReachesTheTexels) {
  const LockCase& c = GetParam();
  IDirect3DBaseTexture8* texture =
      create(device(), {c.cube, 4, 4, 1, c.usage, D3DFMT_X8R8G8B8, c.pool});
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(lockLevel(texture, c.cube, 0, c.flags), c.expected);
  texture->Release();
}

// In the default pool D3DUSAGE_DYNAMIC decides: without it even a read-only lock is refused.
// Managed and system memory textures lock without it, but a discard still needs a dynamic texture,
// as the last row shows.
INSTANTIATE_TEST_SUITE_P(
    Table, TextureLocks,
    ::testing::Values(
        LockCase{"DefaultPool", false, D3DPOOL_DEFAULT, 0, 0, D3DERR_INVALIDCALL},
        LockCase{"DefaultPoolReadOnly", false, D3DPOOL_DEFAULT, 0, D3DLOCK_READONLY, D3DERR_INVALIDCALL},
        LockCase{"DefaultPoolCube", true, D3DPOOL_DEFAULT, 0, 0, D3DERR_INVALIDCALL},
        LockCase{"DefaultPoolDynamic", false, D3DPOOL_DEFAULT, D3DUSAGE_DYNAMIC, 0, D3D_OK},
        LockCase{"DefaultPoolDynamicDiscard", false, D3DPOOL_DEFAULT, D3DUSAGE_DYNAMIC, D3DLOCK_DISCARD, D3D_OK},
        LockCase{"Managed", false, D3DPOOL_MANAGED, 0, 0, D3D_OK},
        LockCase{"ManagedCube", true, D3DPOOL_MANAGED, 0, 0, D3D_OK},
        LockCase{"SystemMemory", false, D3DPOOL_SYSTEMMEM, 0, 0, D3D_OK},
        LockCase{"SystemMemoryCube", true, D3DPOOL_SYSTEMMEM, 0, 0, D3D_OK},
        LockCase{"ManagedDiscard", false, D3DPOOL_MANAGED, 0, D3DLOCK_DISCARD, D3DERR_INVALIDCALL}),
    caseName<LockCase>);

struct UpdateCase {
  const char* name;
  TextureRequest source;
  TextureRequest destination;
  HRESULT expected;
};

void PrintTo(const UpdateCase& c, std::ostream* out) { *out << c.name; }

class UpdateRefusals : public TexturePools, public ::testing::WithParamInterface<UpdateCase> {};

// Both textures must exist first, so an expected refusal can come only from UpdateTexture.
TEST_P(UpdateRefusals, CopyOnlyFromSystemMemoryIntoAMatchingDefaultTexture) {
  const UpdateCase& c = GetParam();
  IDirect3DBaseTexture8* source = create(device(), c.source);
  IDirect3DBaseTexture8* destination = create(device(), c.destination);
  ASSERT_NE(source, nullptr);
  ASSERT_NE(destination, nullptr);
  EXPECT_EQ(device()->UpdateTexture(source, destination), c.expected);
  source->Release();
  destination->Release();
}

constexpr D3DFORMAT X8 = D3DFMT_X8R8G8B8;
constexpr D3DPOOL Sys = D3DPOOL_SYSTEMMEM;
constexpr D3DPOOL Def = D3DPOOL_DEFAULT;
constexpr D3DPOOL Man = D3DPOOL_MANAGED;

// Refused rows depart from a valid pair in one respect, mostly with single-level textures to keep
// chain length out of it. In TopLevelsOfALongerChain the source runs on to 1x1 while the target
// stops at 8x4, so the smallest levels do not meet although the top sizes agree. TypesDiffer uses
// 8x8 because cube faces are square.
INSTANTIATE_TEST_SUITE_P(
    Table, UpdateRefusals,
    ::testing::Values(
        UpdateCase{"SameChain", {false, 8, 4, 0, 0, X8, Sys}, {false, 8, 4, 0, 0, X8, Def}, D3D_OK},
        UpdateCase{"SameCube", {true, 8, 8, 0, 0, X8, Sys}, {true, 8, 8, 0, 0, X8, Def}, D3D_OK},
        // 32x16 ... 1x1 feeds 4x2, 2x1, 1x1: the chains meet at their smallest levels.
        UpdateCase{"SmallestLevelsOfALongerChain", {false, 32, 16, 6, 0, X8, Sys}, {false, 4, 2, 3, 0, X8, Def}, D3D_OK},
        UpdateCase{"TopLevelsOfALongerChain", {false, 32, 16, 6, 0, X8, Sys}, {false, 32, 16, 3, 0, X8, Def}, D3DERR_INVALIDCALL},
        UpdateCase{"SourceShorterThanTarget", {false, 8, 4, 1, 0, X8, Sys}, {false, 8, 4, 2, 0, X8, Def}, D3DERR_INVALIDCALL},
        UpdateCase{"SizesDiffer", {false, 8, 4, 1, 0, X8, Sys}, {false, 4, 4, 1, 0, X8, Def}, D3DERR_INVALIDCALL},
        UpdateCase{"FormatsDiffer", {false, 8, 4, 1, 0, X8, Sys}, {false, 8, 4, 1, 0, D3DFMT_A8R8G8B8, Def}, D3DERR_INVALIDCALL},
        UpdateCase{"TypesDiffer", {false, 8, 8, 1, 0, X8, Sys}, {true, 8, 8, 1, 0, X8, Def}, D3DERR_INVALIDCALL},
        UpdateCase{"SourceManaged", {false, 8, 4, 1, 0, X8, Man}, {false, 8, 4, 1, 0, X8, Def}, D3DERR_INVALIDCALL},
        UpdateCase{"SourceDefault", {false, 8, 4, 1, 0, X8, Def}, {false, 8, 4, 1, 0, X8, Def}, D3DERR_INVALIDCALL},
        UpdateCase{"TargetManaged", {false, 8, 4, 1, 0, X8, Sys}, {false, 8, 4, 1, 0, X8, Man}, D3DERR_INVALIDCALL},
        UpdateCase{"TargetSystemMemory", {false, 8, 4, 1, 0, X8, Sys}, {false, 8, 4, 1, 0, X8, Sys}, D3DERR_INVALIDCALL}),
    caseName<UpdateCase>);

// The same valid texture is tried on each side, so the missing partner is the reason for both
// refusals.
TEST_F(TexturePools, UpdateWithoutBothTexturesIsRefused) {
  IDirect3DBaseTexture8* texture = create(device(), {false, 4, 4, 1, 0, X8, Sys});
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(device()->UpdateTexture(texture, nullptr), D3DERR_INVALIDCALL);
  EXPECT_EQ(device()->UpdateTexture(nullptr, texture), D3DERR_INVALIDCALL);
  texture->Release();
}

// The same pair is refused while locked and accepted after the unlock, which leaves the lock as
// the only cause.
TEST_F(TexturePools, UpdateWhileASourceLevelIsLockedIsRefused) {
  IDirect3DBaseTexture8* source = create(device(), {false, 4, 4, 1, 0, X8, Sys});
  IDirect3DBaseTexture8* destination = create(device(), {false, 4, 4, 1, 0, X8, Def});
  ASSERT_EQ(lockLevel(source, false, 0, 0), D3D_OK);
  EXPECT_EQ(lockLevel(source, false, 0, 0), D3DERR_INVALIDCALL);  // already locked
  EXPECT_EQ(device()->UpdateTexture(source, destination), D3DERR_INVALIDCALL);
  // One unlock is enough: the refused second lock did not add to the first.
  static_cast<IDirect3DTexture8*>(source)->UnlockRect(0);
  EXPECT_EQ(device()->UpdateTexture(source, destination), D3D_OK);
  source->Release();
  destination->Release();
}

// The target's level 0 is the source level of its size: a 4x4, 2x2, 1x1 source whose 2x2 level
// holds four colours, into a 2x2, 1x1 default texture drawn over the whole picture.
TEST_F(TexturePools, UpdatedDefaultTextureDrawsTheMatchingSourceLevel) {
  IDirect3DTexture8* source = nullptr;
  IDirect3DTexture8* destination = nullptr;
  ASSERT_EQ(device()->CreateTexture(4, 4, 3, 0, X8, Sys, &source), D3D_OK);
  ASSERT_EQ(device()->CreateTexture(2, 2, 2, 0, X8, Def, &destination), D3D_OK);
  const uint32_t colours[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
  for (UINT level = 0; level < 3; ++level) {
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(source->LockRect(level, &locked, nullptr, 0), D3D_OK);
    // Edges of 4, 2 and 1 for levels 0, 1 and 2.
    const UINT edge = 4u >> level;
    // Levels 0 and 2 are filled with grey, so copying from the wrong level shows up as a colour
    // that is not expected anywhere. The index y * 2 + x is used only at level 1, where the edge
    // is 2.
    for (UINT y = 0; y < edge; ++y)
      for (UINT x = 0; x < edge; ++x)
        reinterpret_cast<uint32_t*>(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch)[x] =
            level == 1 ? colours[y * 2 + x] : 0x808080;
    // Each level has to be unlocked before UpdateTexture, which refuses a source with a locked
    // level.
    source->UnlockRect(level);
  }
  ASSERT_EQ(device()->UpdateTexture(source, destination), D3D_OK);

  setScreenSpace(device());
  const float w = float(DeviceFixture::width), h = float(DeviceFixture::height);
  // The texture spans the picture once, so each of the four texels fills one quarter.
  const TexturedVertex quad[4] = {{0, 0, 0.5f, 0, 0}, {w, 0, 0.5f, 1, 0}, {0, h, 0.5f, 0, 1},
                                  {w, h, 0.5f, 1, 1}};
  device()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
  device()->BeginScene();
  showTextureOnStage0(device(), destination);
  // Without mip filtering only level 0 of the target is sampled, the one that source level 1 must
  // have filled.
  device()->SetTextureStageState(0, D3DTSS_MIPFILTER, D3DTEXF_NONE);
  ASSERT_EQ(fixture->draw(D3DPT_TRIANGLESTRIP, 2, quad, sizeof quad, sizeof quad[0],
                          D3DFVF_XYZ | D3DFVF_TEX1),
            D3D_OK);
  device()->EndScene();
  const std::vector<uint32_t> picture = fixture->presentAndRead();
  ASSERT_FALSE(picture.empty());
  // Masks off the top byte, as the colour table holds only 0xRRGGBB.
  const auto at = [&](UINT x, UINT y) { return picture[y * DeviceFixture::width + x] & 0xFFFFFF; };
  // One sample in the middle of each quarter, in the order of the table: top left, top right,
  // bottom left, bottom right.
  EXPECT_EQ(at(DeviceFixture::width / 4, DeviceFixture::height / 4), colours[0]);
  EXPECT_EQ(at(3 * DeviceFixture::width / 4, DeviceFixture::height / 4), colours[1]);
  EXPECT_EQ(at(DeviceFixture::width / 4, 3 * DeviceFixture::height / 4), colours[2]);
  EXPECT_EQ(at(3 * DeviceFixture::width / 4, 3 * DeviceFixture::height / 4), colours[3]);
  // The device lives on into the next test, so the stage must not keep this texture.
  device()->SetTexture(0, nullptr);
  source->Release();
  destination->Release();
}

}  // namespace
