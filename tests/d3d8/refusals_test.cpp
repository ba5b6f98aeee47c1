// The documented refusals of the device calls the program makes, one table: a layer more
// permissive than the platform would hide the program's faults.
#include <d3d8_hooks.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>

#include "device_fixture.h"

namespace {

// Runs a table of faulty calls against one shared device and expects D3DERR_INVALIDCALL from each,
// then checks which context names yield a device at all. A table entry is either a lambda making a
// single call or a helper that first builds what the call needs, spoils one argument or step,
// cleans up and hands back the result it kept. Helpers answer E_FAIL when their preparation fails,
// so a broken setup fails the case instead of passing as a refusal. Because the device outlives
// the cases, a helper must leave no scene open and no stream bound. The context cases make a
// device of their own under a changed environment variable.
class Refusals : public ::testing::Test {
 protected:
  // GoogleTest calls this once before the suite's first case, so whatever state a case leaves on
  // the device is seen by the cases after it.
  static void SetUpTestSuite() { fixture = new DeviceFixture(); }
  static void TearDownTestSuite() {
    delete fixture;
    // A repeated run calls SetUpTestSuite again; until then the pointer is null rather than
    // dangling.
    fixture = nullptr;
  }
  // Static because GoogleTest builds a new test object for each case, while the device has to last
  // for the suite.
  static inline DeviceFixture* fixture = nullptr;
};

// The name becomes the last part of the test's name, so it must be unique in the table and hold
// letters, digits or underscores alone. The call is a std::function so that named helpers and
// lambdas fit the same table.
struct RefusalCase {
  const char* name;
  std::function<HRESULT(IDirect3DDevice8*)> call;
};

// GoogleTest finds this overload by argument lookup and prints the case's name in failures;
// without it the struct would be shown as raw bytes.
void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.name; }

// The test base comes in through Refusals, so the parameter is added with WithParamInterface;
// TestWithParam would bring a second Test base.
class DeviceRefusals : public Refusals, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(DeviceRefusals, AnswerInvalidCall) {
  // Stops here if the device was not made, before a call goes through it.
  ASSERT_TRUE(fixture->ok());
  // The exact code is compared: success, another error and a helper's E_FAIL all fail the case.
  EXPECT_EQ(GetParam().call(fixture->device), D3DERR_INVALIDCALL);
}

// Room for four registers of four floats. The calls below ask for two at most, so even a layer
// that accepted them would read inside the array.
const float constants[4 * 4] = {};

// The answer is the second Lock's, taken while the first still holds; the single Unlock pairs with
// the first.
HRESULT lockTwice(IDirect3DDevice8* device) {
  IDirect3DVertexBuffer8* buffer = nullptr;
  if (FAILED(device->CreateVertexBuffer(64, D3DUSAGE_WRITEONLY, 0, D3DPOOL_DEFAULT, &buffer)))
    return E_FAIL;
  BYTE* data = nullptr;
  // Stays E_FAIL if the first Lock fails, so that failure is not taken for the refusal.
  HRESULT second = E_FAIL;
  if (SUCCEEDED(buffer->Lock(0, 0, &data, 0))) {
    second = buffer->Lock(0, 0, &data, 0);
    buffer->Unlock();
  }
  buffer->Release();
  return second;
}

// The texture is fresh and its level 0 exists, so the missing LockRect is what remains to refuse.
HRESULT unlockUnlocked(IDirect3DDevice8* device) {
  IDirect3DTexture8* texture = nullptr;
  if (FAILED(device->CreateTexture(4, 4, 1, 0, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED, &texture)))
    return E_FAIL;
  const HRESULT result = texture->UnlockRect(0);
  texture->Release();
  return result;
}

// EndScene closes the scene the first call opened. Other cases depend on that: EndWithoutBegin and
// DrawOutsideAScene need the device outside a scene.
HRESULT sceneTwice(IDirect3DDevice8* device) {
  if (FAILED(device->BeginScene())) return E_FAIL;
  const HRESULT second = device->BeginScene();
  device->EndScene();
  return second;
}

HRESULT presentInScene(IDirect3DDevice8* device) {
  if (FAILED(device->BeginScene())) return E_FAIL;
  // The result is kept before EndScene, whose own result is not looked at.
  const HRESULT present = device->Present(nullptr, nullptr, nullptr, nullptr);
  device->EndScene();
  return present;
}

// Everything a draw needs is in place but the scene.
HRESULT drawOutsideAScene(IDirect3DDevice8* device) {
  IDirect3DVertexBuffer8* buffer = nullptr;
  // 36 bytes are three positions of 12 bytes, exactly the one triangle drawn below, so the draw
  // cannot be refused for want of vertices.
  if (FAILED(device->CreateVertexBuffer(36, D3DUSAGE_WRITEONLY, D3DFVF_XYZ, D3DPOOL_DEFAULT, &buffer)))
    return E_FAIL;
  device->SetStreamSource(0, buffer, 12);
  device->SetVertexShader(D3DFVF_XYZ);
  const HRESULT drawn = device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1);
  // Unbinds the stream before the release, so the shared device is not left drawing from this
  // buffer in later cases.
  device->SetStreamSource(0, nullptr, 0);
  buffer->Release();
  return drawn;
}

// Starts at the last register and asks for two. With 96 registers that is 95, which exists, and
// 96, which does not, so a check of the start alone would let it through.
HRESULT vertexConstantsPastTheFile(IDirect3DDevice8* device) {
  D3DCAPS8 caps{};
  device->GetDeviceCaps(&caps);
  return device->SetVertexShaderConstant(caps.MaxVertexShaderConst - 1, constants, 2);
}

// mov r0, v0 and mov oPos, v0: the smallest shaders of each kind.
const DWORD pixelTokens[] = {D3DPS_VERSION(1, 1), 0x00000001, 0x800F0000, 0x90E40000, 0x0000FFFF};
const DWORD vertexTokens[] = {D3DVS_VERSION(1, 1), 0x00000001, 0xC00F0000, 0x90E40000, 0x0000FFFF};
// Feeds register 0 with three floats from stream 0, the v0 that vertexTokens reads. The list
// carries no length, so the end token must close it.
const DWORD positionOnly[] = {D3DVSD_STREAM(0), D3DVSD_REG(0, D3DVSDT_FLOAT3), D3DVSD_END()};

// Both kinds exist, so a handle mistaken for the other kind would find a shader.
HRESULT withOneShaderOfEachKind(IDirect3DDevice8* device, HRESULT (*misuse)(IDirect3DDevice8*, DWORD, DWORD)) {
  DWORD vertexShader = 0, pixelShader = 0;
  if (FAILED(device->CreateVertexShader(positionOnly, vertexTokens, &vertexShader, 0))) return E_FAIL;
  if (FAILED(device->CreatePixelShader(pixelTokens, &pixelShader))) {
    // The vertex shader already exists at this point and would otherwise stay on the shared
    // device.
    device->DeleteVertexShader(vertexShader);
    return E_FAIL;
  }
  const HRESULT result = misuse(device, vertexShader, pixelShader);
  // Selects a plain vertex format and no pixel shader before the deletions, so neither shader is
  // current when it goes, even if the misuse was accepted and did select one.
  device->SetVertexShader(D3DFVF_XYZ);
  device->SetPixelShader(0);
  device->DeletePixelShader(pixelShader);
  device->DeleteVertexShader(vertexShader);
  return result;
}

// SetVertexShader takes either a vertex format or a shader handle, so the pixel shader's number
// must pass as neither.
HRESULT pixelShaderAsVertexShader(IDirect3DDevice8* device) {
  return withOneShaderOfEachKind(device, [](IDirect3DDevice8* d, DWORD, DWORD pixel) { return d->SetVertexShader(pixel); });
}

HRESULT vertexShaderAsPixelShader(IDirect3DDevice8* device) {
  return withOneShaderOfEachKind(device, [](IDirect3DDevice8* d, DWORD vertex, DWORD) { return d->SetPixelShader(vertex); });
}

// A refused deletion leaves the pixel shader in place; withOneShaderOfEachKind then deletes it
// through the right call.
HRESULT deletePixelShaderAsVertexShader(IDirect3DDevice8* device) {
  return withOneShaderOfEachKind(device,
                                 [](IDirect3DDevice8* d, DWORD, DWORD pixel) { return d->DeleteVertexShader(pixel); });
}

HRESULT deleteVertexShaderAsPixelShader(IDirect3DDevice8* device) {
  return withOneShaderOfEachKind(device,
                                 [](IDirect3DDevice8* d, DWORD vertex, DWORD) { return d->DeletePixelShader(vertex); });
}

// Calls the function on a fresh vertex buffer of five positions.
HRESULT onAVertexBuffer(IDirect3DDevice8* device, HRESULT (*use)(IDirect3DDevice8*, IDirect3DVertexBuffer8*)) {
  IDirect3DVertexBuffer8* buffer = nullptr;
  // 60 bytes divided by 12 give the five positions. lockPastTheEnd and drawOneVertexPastTheEnd are
  // worked out from this size, so a change here must be carried into both.
  if (FAILED(device->CreateVertexBuffer(60, D3DUSAGE_WRITEONLY, D3DFVF_XYZ, D3DPOOL_DEFAULT, &buffer)))
    return E_FAIL;
  const HRESULT result = use(device, buffer);
  // Undoes the binding of those uses that set the stream, whatever way they returned.
  device->SetStreamSource(0, nullptr, 0);
  buffer->Release();
  return result;
}

HRESULT unlockAnUnlockedBuffer(IDirect3DDevice8* device) {
  return onAVertexBuffer(device, [](IDirect3DDevice8*, IDirect3DVertexBuffer8* b) { return b->Unlock(); });
}

HRESULT lockIntoNothing(IDirect3DDevice8* device) {
  return onAVertexBuffer(device, [](IDirect3DDevice8*, IDirect3DVertexBuffer8* b) {
    const HRESULT result = b->Lock(0, 0, nullptr, 0);
    // If the call is accepted after all, the buffer is unlocked before its release; the success
    // returned still fails the case.
    if (SUCCEEDED(result)) b->Unlock();
    return result;
  });
}

HRESULT lockPastTheEnd(IDirect3DDevice8* device) {
  return onAVertexBuffer(device, [](IDirect3DDevice8*, IDirect3DVertexBuffer8* b) {
    BYTE* data = nullptr;
    // Offset 48 is the fifth vertex and lies inside the buffer; 48 + 24 = 72 runs past its 60
    // bytes. A check of the offset alone would miss it.
    const HRESULT result = b->Lock(48, 24, &data, 0);
    if (SUCCEEDED(result)) b->Unlock();
    return result;
  });
}

// The stride of 0 comes with a real buffer here. The helpers pass 0 with a null buffer to unbind a
// stream, which is a different request.
HRESULT streamWithStrideZero(IDirect3DDevice8* device) {
  return onAVertexBuffer(device, [](IDirect3DDevice8* d, IDirect3DVertexBuffer8* b) { return d->SetStreamSource(0, b, 0); });
}

HRESULT drawAnUnknownPrimitive(IDirect3DDevice8* device) {
  return onAVertexBuffer(device, [](IDirect3DDevice8* d, IDirect3DVertexBuffer8* b) {
    d->SetStreamSource(0, b, 12);
    d->SetVertexShader(D3DFVF_XYZ);
    // An early return is enough: onAVertexBuffer still unbinds the stream and releases the buffer.
    if (FAILED(d->BeginScene())) return E_FAIL;
    // Stream, vertex format and scene are all in place, and primitive types start at 1, so type 0
    // is the one fault.
    const HRESULT drawn = d->DrawPrimitive(D3DPRIMITIVETYPE(0), 0, 1);
    d->EndScene();
    return drawn;
  });
}

// The buffer holds five vertices; a strip of three triangles from the second needs six.
HRESULT drawOneVertexPastTheEnd(IDirect3DDevice8* device) {
  return onAVertexBuffer(device, [](IDirect3DDevice8* d, IDirect3DVertexBuffer8* b) {
    d->SetStreamSource(0, b, 12);
    d->SetVertexShader(D3DFVF_XYZ);
    if (FAILED(d->BeginScene())) return E_FAIL;
    // Three strip triangles take 3 + 2 = 5 vertices, so from index 1 they reach index 5, while the
    // buffer ends at index 4. Two triangles would still fit.
    const HRESULT drawn = d->DrawPrimitive(D3DPT_TRIANGLESTRIP, 1, 3);
    d->EndScene();
    return drawn;
  });
}

// Releases a buffer that was created against expectation, so the caller's pointer must not be used
// afterwards; only the code counts. The result may be null, as VertexBufferIntoNothing passes it.
HRESULT createBuffer(IDirect3DDevice8* device, UINT bytes, DWORD fvf, IDirect3DVertexBuffer8** result) {
  const HRESULT created = device->CreateVertexBuffer(bytes, 0, fvf, D3DPOOL_MANAGED, result);
  if (SUCCEEDED(created) && result) (*result)->Release();
  return created;
}

// The texture has a single level, which is what makes level 1 missing in LockATextureLevelItLacks.
HRESULT onATexture(IDirect3DDevice8* device, HRESULT (*use)(IDirect3DTexture8*)) {
  IDirect3DTexture8* texture = nullptr;
  if (FAILED(device->CreateTexture(4, 4, 1, 0, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED, &texture))) return E_FAIL;
  const HRESULT result = use(texture);
  texture->Release();
  return result;
}

// One size serves for width and height: 0 asks for a texture of no texels, while 4 with a null
// result leaves the missing pointer as the fault.
HRESULT createTexture(IDirect3DDevice8* device, UINT size, IDirect3DTexture8** result) {
  const HRESULT created = device->CreateTexture(size, size, 1, 0, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED, result);
  if (SUCCEEDED(created) && result) (*result)->Release();
  return created;
}

HRESULT createSurface(IDirect3DDevice8* device, UINT size, IDirect3DSurface8** result) {
  const HRESULT created = device->CreateImageSurface(size, size, D3DFMT_A8R8G8B8, result);
  if (SUCCEEDED(created) && result) (*result)->Release();
  return created;
}

HRESULT surfaceDescriptionIntoNothing(IDirect3DDevice8* device) {
  IDirect3DSurface8* surface = nullptr;
  if (FAILED(device->CreateImageSurface(4, 4, D3DFMT_A8R8G8B8, &surface))) return E_FAIL;
  const HRESULT result = surface->GetDesc(nullptr);
  surface->Release();
  return result;
}

// A valid matrix, so that UnknownTransformSet can be refused for its state number alone.
const D3DMATRIX identity = {{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}}};

// Numbers in the table sit just past the end where the range is fixed: Direct3D 8 has texture
// stages 0 to 7, pixel constants 0 to 7 and streams 0 to 15, hence 8, 8 and 16. The other
// arguments of an entry should stay valid, or a refusal no longer shows which check made it.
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
        RefusalCase{"FrontBufferIntoNothing", [](IDirect3DDevice8* d) { return d->GetFrontBuffer(nullptr); }},
        RefusalCase{"PixelShaderHandleAsVertexShader", pixelShaderAsVertexShader},
        RefusalCase{"VertexShaderHandleAsPixelShader", vertexShaderAsPixelShader},
        RefusalCase{"DeletePixelShaderAsVertexShader", deletePixelShaderAsVertexShader},
        RefusalCase{"DeleteVertexShaderAsPixelShader", deleteVertexShaderAsPixelShader},
        RefusalCase{"VertexFormatWithReservedBits",
                    [](IDirect3DDevice8* d) { return d->SetVertexShader(D3DFVF_XYZ | 0x2000); }},
        RefusalCase{"DeleteUnknownVertexShader", [](IDirect3DDevice8* d) { return d->DeleteVertexShader(0x7777777); }},
        RefusalCase{"DeleteUnknownPixelShader", [](IDirect3DDevice8* d) { return d->DeletePixelShader(0x7777); }},
        RefusalCase{"VertexShaderIntoNothing",
                    [](IDirect3DDevice8* d) { return d->CreateVertexShader(positionOnly, vertexTokens, nullptr, 0); }},
        RefusalCase{"PixelShaderIntoNothing", [](IDirect3DDevice8* d) { return d->CreatePixelShader(pixelTokens, nullptr); }},
        RefusalCase{"PixelShaderWithoutTokens",
                    [](IDirect3DDevice8* d) {
                      DWORD handle = 0;
                      // The handle's address is real, so the missing tokens are the only fault;
                      // PixelShaderIntoNothing covers the reverse.
                      return d->CreatePixelShader(nullptr, &handle);
                    }},
        RefusalCase{"VertexConstantsFromNothing", [](IDirect3DDevice8* d) { return d->SetVertexShaderConstant(0, nullptr, 1); }},
        RefusalCase{"PixelConstantsFromNothing", [](IDirect3DDevice8* d) { return d->SetPixelShaderConstant(0, nullptr, 1); }},
        RefusalCase{"UnlockAnUnlockedBuffer", unlockAnUnlockedBuffer},
        RefusalCase{"LockABufferIntoNothing", lockIntoNothing},
        RefusalCase{"LockABufferPastItsEnd", lockPastTheEnd},
        RefusalCase{"StreamWithStrideZero", streamWithStrideZero},
        RefusalCase{"DrawAnUnknownPrimitiveType", drawAnUnknownPrimitive},
        RefusalCase{"DrawOneVertexPastTheBuffersEnd", drawOneVertexPastTheEnd},
        // The fixture's depth buffer is D24X8.
        RefusalCase{"ClearAStencilTheDepthBufferLacks",
                    [](IDirect3DDevice8* d) { return d->Clear(0, nullptr, D3DCLEAR_STENCIL, 0, 1.0f, 0); }},
        RefusalCase{"VertexBufferOfNoBytes",
                    [](IDirect3DDevice8* d) {
                      IDirect3DVertexBuffer8* buffer = nullptr;
                      return createBuffer(d, 0, D3DFVF_XYZ, &buffer);
                    }},
        RefusalCase{"VertexBufferSmallerThanItsVertex",
                    [](IDirect3DDevice8* d) {
                      IDirect3DVertexBuffer8* buffer = nullptr;
                      // D3DFVF_XYZ takes 12 bytes a vertex, so 8 bytes cannot hold even one.
                      return createBuffer(d, 8, D3DFVF_XYZ, &buffer);
                    }},
        RefusalCase{"VertexBufferIntoNothing", [](IDirect3DDevice8* d) { return createBuffer(d, 64, D3DFVF_XYZ, nullptr); }},
        RefusalCase{"TextureOfNoTexels",
                    [](IDirect3DDevice8* d) {
                      IDirect3DTexture8* texture = nullptr;
                      return createTexture(d, 0, &texture);
                    }},
        RefusalCase{"TextureIntoNothing", [](IDirect3DDevice8* d) { return createTexture(d, 4, nullptr); }},
        RefusalCase{"LockATextureLevelItLacks",
                    [](IDirect3DDevice8* d) {
                      return onATexture(d, [](IDirect3DTexture8* t) {
                        D3DLOCKED_RECT locked;
                        const HRESULT result = t->LockRect(1, &locked, nullptr, 0);
                        // Unlocks a level that was handed out after all, before onATexture
                        // releases the texture.
                        if (SUCCEEDED(result)) t->UnlockRect(1);
                        return result;
                      });
                    }},
        RefusalCase{"LockATextureIntoNothing",
                    [](IDirect3DDevice8* d) {
                      return onATexture(d, [](IDirect3DTexture8* t) {
                        const HRESULT result = t->LockRect(0, nullptr, nullptr, 0);
                        if (SUCCEEDED(result)) t->UnlockRect(0);
                        return result;
                      });
                    }},
        RefusalCase{"SurfaceOfNoPixels",
                    [](IDirect3DDevice8* d) {
                      IDirect3DSurface8* surface = nullptr;
                      return createSurface(d, 0, &surface);
                    }},
        RefusalCase{"SurfaceIntoNothing", [](IDirect3DDevice8* d) { return createSurface(d, 4, nullptr); }},
        RefusalCase{"SurfaceDescriptionIntoNothing", surfaceDescriptionIntoNothing},
        RefusalCase{"UnknownTransformSet",
                    [](IDirect3DDevice8* d) { return d->SetTransform(D3DTRANSFORMSTATETYPE(100), &identity); }},
        RefusalCase{"UnknownTransformGet",
                    [](IDirect3DDevice8* d) {
                      D3DMATRIX matrix;
                      return d->GetTransform(D3DTRANSFORMSTATETYPE(100), &matrix);
                    }},
        RefusalCase{"TransformFromNothing", [](IDirect3DDevice8* d) { return d->SetTransform(D3DTS_VIEW, nullptr); }},
        RefusalCase{"TransformIntoNothing", [](IDirect3DDevice8* d) { return d->GetTransform(D3DTS_VIEW, nullptr); }},
        RefusalCase{"UnknownStageState",
                    [](IDirect3DDevice8* d) { return d->SetTextureStageState(0, D3DTEXTURESTAGESTATETYPE(100), 0); }},
        RefusalCase{"MaterialFromNothing", [](IDirect3DDevice8* d) { return d->SetMaterial(nullptr); }},
        RefusalCase{"CapsIntoNothing", [](IDirect3DDevice8* d) { return d->GetDeviceCaps(nullptr); }},
        RefusalCase{"DisplayModeIntoNothing", [](IDirect3DDevice8* d) { return d->GetDisplayMode(nullptr); }},
        RefusalCase{"UnknownClearFlags", [](IDirect3DDevice8* d) { return d->Clear(0, nullptr, 0x80, 0, 1.0f, 0); }}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

// TARNWICK_GL names the context: set but empty it is unset, the GL 3.3 core default; a name
// the device does not know makes no device.
struct ContextChoiceCase {
  const char* name;
  const char* value;
  // Whether the fixture should come up with a working device under this value.
  bool made;
};

void PrintTo(const ContextChoiceCase& c, std::ostream* out) { *out << c.name; }

// Does not derive from Refusals: the variable has to be set before the device is made, so a shared
// device would not do.
class ContextChoice : public ::testing::TestWithParam<ContextChoiceCase> {};

TEST_P(ContextChoice, TakesTheDefaultOrMakesNoDevice) {
  const ContextChoiceCase& c = GetParam();
  const char* before = std::getenv("TARNWICK_GL");
  // Copied before setenv, which may invalidate the string getenv returned. Afterwards the old
  // pointer is only tested for null, to tell an unset variable from an empty one.
  const std::string saved = before ? before : "";
  setenv("TARNWICK_GL", c.value, 1);
  {
    // The inner block destroys the fixture before the variable is put back.
    DeviceFixture fixture;
    // An expectation rather than an assertion, because an early return would skip the restoring
    // below and hand this value to the tests that follow.
    EXPECT_EQ(fixture.ok(), c.made);
    if (fixture.ok()) {
      // Both values that make a device, the empty one and gl, must lead to the same shader header,
      // which shows that the default is that context.
      EXPECT_EQ(d3d8GlslHeader(fixture.device), "#version 330 core\n");
    }
  }
  // A variable that was unset is removed again rather than left set to an empty string.
  if (before)
    setenv("TARNWICK_GL", saved.c_str(), 1);
  else
    unsetenv("TARNWICK_GL");
}

// The names are matched with their case: gl makes a device and GL does not.
INSTANTIATE_TEST_SUITE_P(Table, ContextChoice,
                         ::testing::Values(ContextChoiceCase{"Empty", "", true}, ContextChoiceCase{"Gl", "gl", true},
                                           ContextChoiceCase{"EsTwo", "es2", false},
                                           ContextChoiceCase{"Capitals", "GL", false}),
                         [](const ::testing::TestParamInfo<ContextChoiceCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
