// A colour the fixed function reads, changed between two draws with the same program, reaches
// the second draw: the device uploads only the values that changed.
#include <gtest/gtest.h>

#include "device_fixture.h"

namespace {

constexpr int MiddleRow = DeviceFixture::height / 2;

struct LitVertex {
  float x, y, z, nx, ny, nz;
};

enum class Changed { TextureFactor, AmbientLight, MaterialAmbient, MaterialEmissive };

struct ColourChange {
  const char* name;
  Changed what;  // the texture factor is shown unlit; the others light a material without lights
  D3DCOLOR first, second;
};

D3DCOLORVALUE valueOf(D3DCOLOR colour) {
  return {static_cast<float>((colour >> 16) & 0xFF) / 255, static_cast<float>((colour >> 8) & 0xFF) / 255,
          static_cast<float>(colour & 0xFF) / 255, 1};
}

// The second colours differ from the first in one channel only, and not in the first.
const ColourChange changes[] = {
    {"texture_factor", Changed::TextureFactor, 0xFF804020u, 0xFF80C020u},
    {"texture_factor_blue", Changed::TextureFactor, 0xFF804020u, 0xFF8040A0u},
    {"ambient_light", Changed::AmbientLight, 0xFF804020u, 0xFF80C020u},
    {"ambient_light_blue", Changed::AmbientLight, 0xFF804020u, 0xFF8040A0u},
    {"material_ambient", Changed::MaterialAmbient, 0xFF804020u, 0xFF80C020u},
    {"material_emissive", Changed::MaterialEmissive, 0xFF804020u, 0xFF80C020u},
};

class ColourChangeTest : public ::testing::TestWithParam<ColourChange> {
 protected:
  DeviceFixture fixture;
};

uint32_t rgb(uint32_t colour) { return colour & 0xFFFFFFu; }

TEST_P(ColourChangeTest, ReachesTheNextDraw) {
  const ColourChange& change = GetParam();
  ASSERT_TRUE(fixture.ok());
  fixture->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  fixture->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
  const bool lit = change.what != Changed::TextureFactor;
  fixture->SetRenderState(D3DRS_LIGHTING, lit ? TRUE : FALSE);
  // White ambient light on a white material unless one of them is the change; black emission.
  fixture->SetRenderState(D3DRS_AMBIENT, change.what == Changed::MaterialEmissive ? 0xFF000000u : 0xFFFFFFFFu);
  D3DMATERIAL8 material = {};
  material.Ambient = {1, 1, 1, 1};
  fixture->SetMaterial(&material);
  fixture->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  fixture->SetTextureStageState(0, D3DTSS_COLORARG1, lit ? D3DTA_DIFFUSE : D3DTA_TFACTOR);
  fixture->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
  ASSERT_EQ(fixture->BeginScene(), D3D_OK);
  // Identity transforms: the left half of the target, then the right.
  for (int half = 0; half < 2; ++half) {
    const D3DCOLOR colour = half == 0 ? change.first : change.second;
    if (change.what == Changed::TextureFactor) fixture->SetRenderState(D3DRS_TEXTUREFACTOR, colour);
    if (change.what == Changed::AmbientLight) fixture->SetRenderState(D3DRS_AMBIENT, colour);
    if (change.what == Changed::MaterialAmbient) material.Ambient = valueOf(colour);
    if (change.what == Changed::MaterialEmissive) material.Emissive = valueOf(colour);
    fixture->SetMaterial(&material);
    const float left = half == 0 ? -1.0f : 0.0f, right = left + 1.0f;
    const LitVertex quad[4] = {{left, 1, 0.5f, 0, 0, -1}, {right, 1, 0.5f, 0, 0, -1},
                               {left, -1, 0.5f, 0, 0, -1}, {right, -1, 0.5f, 0, 0, -1}};
    ASSERT_EQ(fixture.draw(D3DPT_TRIANGLESTRIP, 2, quad, sizeof quad, sizeof quad[0], D3DFVF_XYZ | D3DFVF_NORMAL),
              D3D_OK);
  }
  fixture->EndScene();
  const std::vector<uint32_t> picture = fixture.presentAndRead();
  ASSERT_FALSE(picture.empty());
  EXPECT_EQ(rgb(picture[MiddleRow * DeviceFixture::width + 8]), rgb(change.first)) << std::hex
                                                                                   << picture[MiddleRow * DeviceFixture::width + 8];
  EXPECT_EQ(rgb(picture[MiddleRow * DeviceFixture::width + DeviceFixture::width - 8]), rgb(change.second))
      << std::hex << picture[MiddleRow * DeviceFixture::width + DeviceFixture::width - 8];
}

INSTANTIATE_TEST_SUITE_P(Table, ColourChangeTest, ::testing::ValuesIn(changes),
                         [](const ::testing::TestParamInfo<ColourChange>& info) { return info.param.name; });

}  // namespace
