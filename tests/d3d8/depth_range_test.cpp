// Depth as the platform has it, z from 0 to 1 in clip space, on a context with clip control and
// on one without (where the vertex stage maps z to GL's range): the same picture both ways, for
// the fixed-function and a translated vertex stage, and right by hand.
#include <gtest/gtest.h>


#include <cstring>
#include <ostream>
#include <string>

#include "assembled_shader.h"
#include "d3d8_hooks.h"
#include "device_fixture.h"

namespace {

constexpr float W = static_cast<float>(DeviceFixture::width);
constexpr float H = static_cast<float>(DeviceFixture::height);

struct DepthVertex {
  float x, y, z;
  D3DCOLOR color;
};

// A rectangle whose depth runs from zLeft at x = 0 to zRight at x = W.
void drawSloped(IDirect3DDevice8* device, IDirect3DVertexBuffer8* buffer, float top, float bottom, float zLeft,
                float zRight, D3DCOLOR color) {
  const DepthVertex quad[4] = {{0, top, zLeft, color}, {W, top, zRight, color}, {0, bottom, zLeft, color},
                               {W, bottom, zRight, color}};
  BYTE* data = nullptr;
  buffer->Lock(0, 0, &data, D3DLOCK_DISCARD);
  std::memcpy(data, quad, sizeof quad);
  buffer->Unlock();
  device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
}

void setDepthRange(IDirect3DDevice8* device, float minZ, float maxZ) {
  const D3DVIEWPORT8 viewport = {0, 0, DeviceFixture::width, DeviceFixture::height, minZ, maxZ};
  device->SetViewport(&viewport);
}

// Rows 0-7: a rectangle through the near plane; rows 8-15: one through the far plane; rows
// 16-47: two sloped rectangles crossing at x = 26.7, rows 40-47 of them under a rectangle at
// z 0.8 in a viewport of depths 0 to 0.5; then a second, additive pass of the first sloped
// rectangle where its depth is equal, as the light passes are drawn.
std::vector<uint32_t> drawDepthScene(bool hideClipControl, bool vertexShader) {
  d3d8HideClipControl(hideClipControl);
  DeviceFixture fixture;
  d3d8HideClipControl(false);
  if (!fixture.ok()) return {};
  IDirect3DDevice8* device = fixture.device;
  DWORD shader = D3DFVF_XYZ | D3DFVF_DIFFUSE;
  if (vertexShader) {
    const DWORD declaration[] = {D3DVSD_STREAM(0), D3DVSD_REG(0, D3DVSDT_FLOAT3), D3DVSD_REG(5, D3DVSDT_D3DCOLOR),
                                 D3DVSD_END()};
    const std::vector<DWORD> tokens = assembleShader("vs.1.1\nm4x4 oPos, v0, c0\nmov oD0, v5\n");
    if (tokens.empty() || device->CreateVertexShader(declaration, tokens.data(), &shader, 0) != D3D_OK) return {};
    // The transpose of the screen-space matrix: x 0..W and y 0..H to clip space, z unchanged.
    const float clip[16] = {2 / W, 0, 0, -1, 0, -2 / H, 0, 1, 0, 0, 1, 0, 0, 0, 0, 1};
    device->SetVertexShaderConstant(0, clip, 4);
  } else {
    setScreenSpace(device);
  }
  IDirect3DVertexBuffer8* buffer = nullptr;
  if (device->CreateVertexBuffer(4 * sizeof(DepthVertex), D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC, 0, D3DPOOL_DEFAULT,
                                 &buffer) != D3D_OK)
    return {};
  device->SetStreamSource(0, buffer, sizeof(DepthVertex));
  device->SetVertexShader(shader);
  device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
  device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
  device->BeginScene();
  device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
  device->SetRenderState(D3DRS_ZFUNC, D3DCMP_ALWAYS);
  drawSloped(device, buffer, 0, 8, -0.25f, 0.5f, 0xFF0000FF);  // z = 0 at x = 21.3
  drawSloped(device, buffer, 8, 16, 0.6f, 1.5f, 0xFFFFFF00);   // z = 1 at x = 28.4
  device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESS);
  drawSloped(device, buffer, 16, H, 0.2f, 0.8f, 0xFFFF0000);
  drawSloped(device, buffer, 16, H, 0.7f, 0.1f, 0xFF00FF00);
  setDepthRange(device, 0, 0.5f);
  drawSloped(device, buffer, 40, H, 0.8f, 0.8f, 0xFFFFFFFF);  // at 0.4: in front for x 21.3 to 32
  setDepthRange(device, 0, 1);
  device->SetRenderState(D3DRS_ZFUNC, D3DCMP_EQUAL);
  device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
  device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
  device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
  drawSloped(device, buffer, 16, H, 0.2f, 0.8f, 0xFF000040);
  device->EndScene();
  device->SetStreamSource(0, nullptr, 0);
  buffer->Release();
  std::vector<uint32_t> picture = fixture.presentAndRead();
  if (vertexShader) device->DeleteVertexShader(shader);
  return picture;
}

uint32_t at(const std::vector<uint32_t>& picture, int x, int y) { return picture[y * DeviceFixture::width + x]; }

struct DepthCase {
  const char* name;
  bool vertexShader;
};

void PrintTo(const DepthCase& c, std::ostream* out) { *out << c.name; }

class DepthRange : public ::testing::TestWithParam<DepthCase> {};

TEST_P(DepthRange, DrawsTheSamePictureWithAndWithoutClipControl) {
  const DepthCase& c = GetParam();
  const std::vector<uint32_t> withClipControl = drawDepthScene(false, c.vertexShader);
  const std::vector<uint32_t> mappedInTheVertexStage = drawDepthScene(true, c.vertexShader);
  ASSERT_FALSE(withClipControl.empty());
  ASSERT_FALSE(mappedInTheVertexStage.empty());
  DeviceFixture::writePng(std::string("depth_") + c.name + "_clip_control", withClipControl);
  DeviceFixture::writePng(std::string("depth_") + c.name + "_mapped", mappedInTheVertexStage);
  for (const std::vector<uint32_t>* picture : {&withClipControl, &mappedInTheVertexStage}) {
    const char* way = picture == &withClipControl ? "with clip control" : "mapped";
    EXPECT_EQ(at(*picture, 16, 4), 0xFF000000u) << way << ": in front of the near plane";
    EXPECT_EQ(at(*picture, 26, 4), 0xFF0000FFu) << way;
    EXPECT_EQ(at(*picture, 24, 12), 0xFFFFFF00u) << way;
    EXPECT_EQ(at(*picture, 32, 12), 0xFF000000u) << way << ": behind the far plane";
    EXPECT_EQ(at(*picture, 10, 24), 0xFFFF0040u) << way << ": the equal-depth pass adds to the nearer one";
    EXPECT_EQ(at(*picture, 40, 24), 0xFF00FF00u) << way;
    EXPECT_EQ(at(*picture, 26, 44), 0xFFFFFFFFu) << way << ": the viewport's depth range";
    EXPECT_EQ(at(*picture, 34, 44), 0xFF00FF00u) << way;
  }
  int differing = 0;
  for (size_t i = 0; i < withClipControl.size(); ++i) differing += withClipControl[i] != mappedInTheVertexStage[i];
  EXPECT_EQ(differing, 0) << "pixels";
}

INSTANTIATE_TEST_SUITE_P(VertexStages, DepthRange,
                         ::testing::Values(DepthCase{"fixed_function", false}, DepthCase{"vertex_shader", true}),
                         [](const ::testing::TestParamInfo<DepthCase>& info) { return std::string(info.param.name); });

}  // namespace
