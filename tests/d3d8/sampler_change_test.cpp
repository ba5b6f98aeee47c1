// A sampling state changed between two draws on one stage reaches the second draw: the device
// hands GL only the parameters that changed.
#include <gtest/gtest.h>

#include "device_fixture.h"
#include "texture_helpers.h"

namespace {

constexpr float W = static_cast<float>(DeviceFixture::width);
constexpr float H = static_cast<float>(DeviceFixture::height);
constexpr uint32_t Red = 0xFFFF0000u, Green = 0xFF00FF00u;
constexpr uint32_t Blend = 0;  // a mix of red and green, neither pure

struct ScreenTexturedVertex {
  float x, y, z, rhw, u, v;
};

struct SamplerChange {
  const char* name;
  bool alongV;  // the texture's two texels and the quad's coordinates run down, else across
  float low, high;  // the coordinate at the quad's two edges
  D3DTEXTURESTAGESTATETYPE state;
  DWORD first, second;
  int probe;  // the pixel along that axis
  uint32_t expected;
};

// Texel 0 is red and 1 green. From -1 to 3: pixel 51 samples u 2.22 (wrapped 0.22: red,
// clamped: green), pixel 23 samples u 0.47, a quarter texel from the texels' boundary (a linear
// mix, point-sampled red); down, pixel 38 samples v 2.21. From 0.125 to 64.125 each pixel
// spans two texels (minified) and samples a quarter texel past a red one (mixed or green).
const SamplerChange changes[] = {
    {"wrap_after_clamp_across", false, -1, 3, D3DTSS_ADDRESSU, D3DTADDRESS_CLAMP, D3DTADDRESS_WRAP, 51, Red},
    {"clamp_after_wrap_across", false, -1, 3, D3DTSS_ADDRESSU, D3DTADDRESS_WRAP, D3DTADDRESS_CLAMP, 51, Green},
    {"wrap_after_clamp_down", true, -1, 3, D3DTSS_ADDRESSV, D3DTADDRESS_CLAMP, D3DTADDRESS_WRAP, 38, Red},
    {"clamp_after_wrap_down", true, -1, 3, D3DTSS_ADDRESSV, D3DTADDRESS_WRAP, D3DTADDRESS_CLAMP, 38, Green},
    {"linear_after_point", false, -1, 3, D3DTSS_MAGFILTER, D3DTEXF_POINT, D3DTEXF_LINEAR, 23, Blend},
    {"point_after_linear", false, -1, 3, D3DTSS_MAGFILTER, D3DTEXF_LINEAR, D3DTEXF_POINT, 23, Red},
    {"linear_after_point_minified", false, 0.125f, 64.125f, D3DTSS_MINFILTER, D3DTEXF_POINT, D3DTEXF_LINEAR, 23,
     Blend},
    {"point_after_linear_minified", false, 0.125f, 64.125f, D3DTSS_MINFILTER, D3DTEXF_LINEAR, D3DTEXF_POINT, 23,
     Green},
};

class SamplerChangeTest : public ::testing::TestWithParam<SamplerChange> {
 protected:
  DeviceFixture fixture;
};

TEST_P(SamplerChangeTest, ReachesTheNextDraw) {
  const SamplerChange& change = GetParam();
  ASSERT_TRUE(fixture.ok());
  fixture->SetRenderState(D3DRS_LIGHTING, FALSE);
  fixture->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  fixture->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
  const BYTE texels[8] = {0, 0, 255, 255, 0, 255, 0, 255};  // B, G, R, A: red, green
  IDirect3DTexture8* texture = change.alongV ? makeTexture(fixture.device, 1, 2, D3DFMT_A8R8G8B8, texels, 4)
                                             : makeTexture(fixture.device, 2, 1, D3DFMT_A8R8G8B8, texels, 8);
  ASSERT_NE(texture, nullptr);
  const float low = change.low, high = change.high, middle = 0.5f;
  const float u0 = change.alongV ? middle : low, u1 = change.alongV ? middle : high;
  const float v0 = change.alongV ? low : middle, v1 = change.alongV ? high : middle;
  const ScreenTexturedVertex quad[4] = {{-0.5f, -0.5f, 0.5f, 1, u0, v0},
                                        {W - 0.5f, -0.5f, 0.5f, 1, u1, v0},
                                        {-0.5f, H - 0.5f, 0.5f, 1, u0, v1},
                                        {W - 0.5f, H - 0.5f, 0.5f, 1, u1, v1}};
  fixture->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
  ASSERT_EQ(fixture->BeginScene(), D3D_OK);
  showTextureOnStage0(fixture.device, texture);
  // The minified quad's coordinates run past the texture, which it repeats.
  const DWORD address = change.low < 0 ? D3DTADDRESS_CLAMP : D3DTADDRESS_WRAP;
  fixture->SetTextureStageState(0, D3DTSS_ADDRESSU, address);
  fixture->SetTextureStageState(0, D3DTSS_ADDRESSV, address);
  for (DWORD value : {change.first, change.second}) {
    fixture->SetTextureStageState(0, change.state, value);
    ASSERT_EQ(fixture.draw(D3DPT_TRIANGLESTRIP, 2, quad, sizeof quad, sizeof quad[0], D3DFVF_XYZRHW | D3DFVF_TEX1),
              D3D_OK);
  }
  fixture->EndScene();
  const std::vector<uint32_t> picture = fixture.presentAndRead();
  ASSERT_FALSE(picture.empty());
  const int x = change.alongV ? DeviceFixture::width / 2 : change.probe;
  const int y = change.alongV ? change.probe : DeviceFixture::height / 2;
  const uint32_t seen = picture[y * DeviceFixture::width + x];
  if (change.expected == Blend) {
    const int red = (seen >> 16) & 0xFF, green = (seen >> 8) & 0xFF;
    EXPECT_TRUE(red > 40 && red < 215 && green > 40 && green < 215) << std::hex << seen;
  } else {
    EXPECT_EQ(seen, change.expected) << std::hex << seen;
  }
  fixture->SetTexture(0, nullptr);
  texture->Release();
}

INSTANTIATE_TEST_SUITE_P(Table, SamplerChangeTest, ::testing::ValuesIn(changes),
                         [](const ::testing::TestParamInfo<SamplerChange>& info) { return info.param.name; });

}  // namespace
