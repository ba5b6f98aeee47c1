// The documented refusals of the device calls the program makes, one table: a layer more
// permissive than the platform would hide the program's faults.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "device_fixture.h"

namespace {

class Refusals : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { fixture = new DeviceFixture(); }
  static void TearDownTestSuite() {
    delete fixture;
    fixture = nullptr;
  }
  static inline DeviceFixture* fixture = nullptr;
};

struct RefusalCase {
  const char* name;
  std::function<HRESULT(IDirect3DDevice8*)> call;
};

void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.name; }

class DeviceRefusals : public Refusals, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(DeviceRefusals, AnswerInvalidCall) {
  ASSERT_TRUE(fixture->ok());
  EXPECT_EQ(GetParam().call(fixture->device), D3DERR_INVALIDCALL);
}

const float constants[4 * 4] = {};

HRESULT lockTwice(IDirect3DDevice8* device) {
  IDirect3DVertexBuffer8* buffer = nullptr;
  if (FAILED(device->CreateVertexBuffer(64, D3DUSAGE_WRITEONLY, 0, D3DPOOL_DEFAULT, &buffer)))
    return E_FAIL;
  BYTE* data = nullptr;
  HRESULT second = E_FAIL;
  if (SUCCEEDED(buffer->Lock(0, 0, &data, 0))) {
    second = buffer->Lock(0, 0, &data, 0);
    buffer->Unlock();
  }
  buffer->Release();
  return second;
}

HRESULT unlockUnlocked(IDirect3DDevice8* device) {
  IDirect3DTexture8* texture = nullptr;
  if (FAILED(device->CreateTexture(4, 4, 1, 0, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED, &texture)))
    return E_FAIL;
  const HRESULT result = texture->UnlockRect(0);
  texture->Release();
  return result;
}

HRESULT sceneTwice(IDirect3DDevice8* device) {
  if (FAILED(device->BeginScene())) return E_FAIL;
  const HRESULT second = device->BeginScene();
  device->EndScene();
  return second;
}

HRESULT presentInScene(IDirect3DDevice8* device) {
  if (FAILED(device->BeginScene())) return E_FAIL;
  const HRESULT present = device->Present(nullptr, nullptr, nullptr, nullptr);
  device->EndScene();
  return present;
}

// Everything a draw needs is in place but the scene.
HRESULT drawOutsideAScene(IDirect3DDevice8* device) {
  IDirect3DVertexBuffer8* buffer = nullptr;
  if (FAILED(device->CreateVertexBuffer(36, D3DUSAGE_WRITEONLY, D3DFVF_XYZ, D3DPOOL_DEFAULT, &buffer)))
    return E_FAIL;
  device->SetStreamSource(0, buffer, 12);
  device->SetVertexShader(D3DFVF_XYZ);
  const HRESULT drawn = device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1);
  device->SetStreamSource(0, nullptr, 0);
  buffer->Release();
  return drawn;
}

HRESULT vertexConstantsPastTheFile(IDirect3DDevice8* device) {
  D3DCAPS8 caps{};
  device->GetDeviceCaps(&caps);
  return device->SetVertexShaderConstant(caps.MaxVertexShaderConst - 1, constants, 2);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DeviceRefusals,
    ::testing::Values(
        RefusalCase{"TextureOnStageEight", [](IDirect3DDevice8* d) { return d->SetTexture(8, nullptr); }},
        RefusalCase{"StageStateOnStageEight",
                    [](IDirect3DDevice8* d) { return d->SetTextureStageState(8, D3DTSS_COLOROP, D3DTOP_DISABLE); }},
        RefusalCase{"UnknownRenderState",
                    [](IDirect3DDevice8* d) { return d->SetRenderState(D3DRENDERSTATETYPE(1000), 0); }},
        RefusalCase{"VertexConstantsPastTheFile", vertexConstantsPastTheFile},
        RefusalCase{"PixelConstantEight", [](IDirect3DDevice8* d) { return d->SetPixelShaderConstant(8, constants, 1); }},
        RefusalCase{"StreamSixteen", [](IDirect3DDevice8* d) { return d->SetStreamSource(16, nullptr, 0); }},
        RefusalCase{"UnknownPixelShader", [](IDirect3DDevice8* d) { return d->SetPixelShader(0x7777); }},
        RefusalCase{"UnknownVertexShaderHandle", [](IDirect3DDevice8* d) { return d->SetVertexShader(0x7777777); }},
        RefusalCase{"DrawOutsideAScene", drawOutsideAScene},
        RefusalCase{"EndWithoutBegin", [](IDirect3DDevice8* d) { return d->EndScene(); }},
        RefusalCase{"BeginInsideAScene", sceneTwice},
        RefusalCase{"PresentInsideAScene", presentInScene},
        RefusalCase{"LockALockedBuffer", lockTwice},
        RefusalCase{"UnlockAnUnlockedTexture", unlockUnlocked},
        RefusalCase{"FrontBufferIntoNothing", [](IDirect3DDevice8* d) { return d->GetFrontBuffer(nullptr); }}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

}  // namespace
