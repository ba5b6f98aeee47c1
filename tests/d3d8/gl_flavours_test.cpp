// What the capability record makes of a GL flavour, seen in the GL calls the device makes: a
// context that maps buffers gets mapped locks, and a record of the page's WebGL 2 context keeps
// the device off every entry point WebGL 2 lacks (the page's GL library stops on each).
#include <SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "d3d8_hooks.h"
#include "device_fixture.h"

namespace {

constexpr float W = static_cast<float>(DeviceFixture::width);
constexpr float H = static_cast<float>(DeviceFixture::height);

std::map<std::string, int> countedCalls;

// Replaces one of libepoxy's function pointers by one that counts and calls the driver's entry
// point. The driver's is asked by name at the call: the pointer libepoxy holds before a first
// call resolves through itself, which would call the counter again.
template <auto* Slot>
struct CountedEntryPoint;

template <typename R, typename... Args, R (**Slot)(Args...)>
struct CountedEntryPoint<Slot> {
  static inline R (*kept)(Args...) = nullptr;
  static inline const char* name = nullptr;

  static R call(Args... args) {
    ++countedCalls[name];
    auto* driver = reinterpret_cast<R (*)(Args...)>(SDL_GL_GetProcAddress(name));
    if (driver) return driver(args...);
    // An entry point the context does not have: the call fails as a driver's would.
    return R();
  }
  static void install(const char* entryPoint) {
    name = entryPoint;
    kept = *Slot;
    *Slot = &call;
  }
  static void remove() { *Slot = kept; }
};

// While it lives, counts the device's calls of the entry points WebGL 2 lacks.
class WebGlLackingCalls {
 public:
  WebGlLackingCalls() {
    countedCalls.clear();
    count<&epoxy_glPolygonMode>("glPolygonMode");
    count<&epoxy_glClipControl>("glClipControl");
    count<&epoxy_glDebugMessageCallback>("glDebugMessageCallback");
    count<&epoxy_glClearDepth>("glClearDepth");
    count<&epoxy_glDepthRange>("glDepthRange");
    count<&epoxy_glMapBufferRange>("glMapBufferRange");
    count<&epoxy_glUnmapBuffer>("glUnmapBuffer");
  }
  ~WebGlLackingCalls() {
    for (const auto& remove : removals) remove();
  }
  WebGlLackingCalls(const WebGlLackingCalls&) = delete;
  WebGlLackingCalls& operator=(const WebGlLackingCalls&) = delete;

  int of(const std::string& entryPoint) const {
    const auto found = countedCalls.find(entryPoint);
    return found == countedCalls.end() ? 0 : found->second;
  }
  std::string all() const {
    std::string text;
    for (const auto& [entryPoint, calls] : countedCalls) text += entryPoint + " " + std::to_string(calls) + "; ";
    return text;
  }

 private:
  template <auto* Slot>
  void count(const char* entryPoint) {
    CountedEntryPoint<Slot>::install(entryPoint);
    removals.emplace_back(&CountedEntryPoint<Slot>::remove);
  }

  std::vector<void (*)()> removals;
};

const ColoredVertex leftHalf[3] = {{0, 0, 0.5f, 0xFFFF0000}, {W / 2, 0, 0.5f, 0xFFFF0000}, {0, H, 0.5f, 0xFFFF0000}};
const ColoredVertex rightHalf[3] = {{W, 0, 0.5f, 0xFF00FF00}, {W, H, 0.5f, 0xFF00FF00}, {W / 2, H, 0.5f, 0xFF00FF00}};

struct StreamedHalves {
  HRESULT discardingLock = E_FAIL;
  int mapsAfterDiscardingLock = 0;
  HRESULT appendingLock = E_FAIL;
  int mapsAfterAppendingLock = 0;
  bool readBackAsWritten = false;
  std::vector<uint32_t> picture;
};

// The left half written under a discarding lock and drawn, the right half appended behind it
// without overwriting and drawn, both read back.
StreamedHalves streamHalves(DeviceFixture& fixture, const WebGlLackingCalls& calls) {
  StreamedHalves result;
  constexpr UINT stride = sizeof(ColoredVertex);
  IDirect3DVertexBuffer8* buffer = nullptr;
  if (fixture->CreateVertexBuffer(6 * stride, D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC, D3DFVF_XYZ | D3DFVF_DIFFUSE,
                                  D3DPOOL_DEFAULT, &buffer) != D3D_OK)
    return result;
  fixture->SetStreamSource(0, buffer, stride);
  fixture->SetVertexShader(D3DFVF_XYZ | D3DFVF_DIFFUSE);
  BYTE* data = nullptr;
  result.discardingLock = buffer->Lock(0, sizeof leftHalf, &data, D3DLOCK_DISCARD);
  result.mapsAfterDiscardingLock = calls.of("glMapBufferRange");
  if (SUCCEEDED(result.discardingLock)) {
    std::memcpy(data, leftHalf, sizeof leftHalf);
    buffer->Unlock();
  }
  fixture->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1);
  result.appendingLock = buffer->Lock(sizeof leftHalf, sizeof rightHalf, &data, D3DLOCK_NOOVERWRITE);
  result.mapsAfterAppendingLock = calls.of("glMapBufferRange");
  if (SUCCEEDED(result.appendingLock)) {
    std::memcpy(data, rightHalf, sizeof rightHalf);
    buffer->Unlock();
  }
  fixture->DrawPrimitive(D3DPT_TRIANGLELIST, 3, 1);
  fixture->EndScene();
  result.picture = fixture.presentAndRead();
  if (buffer->Lock(0, 0, &data, D3DLOCK_READONLY) == D3D_OK) {
    result.readBackAsWritten = std::memcmp(data, leftHalf, sizeof leftHalf) == 0 &&
                               std::memcmp(data + sizeof leftHalf, rightHalf, sizeof rightHalf) == 0;
    buffer->Unlock();
  }
  fixture->SetStreamSource(0, nullptr, 0);
  buffer->Release();
  return result;
}

void expectBothHalvesDrawn(const std::vector<uint32_t>& picture) {
  ASSERT_EQ(picture.size(), size_t{DeviceFixture::width} * DeviceFixture::height);
  EXPECT_EQ(picture[5 * DeviceFixture::width + 5], 0xFFFF0000u);
  EXPECT_EQ(picture[(DeviceFixture::height - 5) * DeviceFixture::width + DeviceFixture::width - 5], 0xFF00FF00u);
}

TEST(GlFlavours, VertexBufferLocksMapOnAContextThatMapsBuffers) {
  const WebGlLackingCalls calls;
  DeviceFixture fixture;
  ASSERT_TRUE(fixture.ok());
  setScreenSpace(fixture.device);
  fixture->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
  fixture->BeginScene();
  const StreamedHalves streamed = streamHalves(fixture, calls);
  EXPECT_EQ(streamed.discardingLock, D3D_OK);
  EXPECT_EQ(streamed.mapsAfterDiscardingLock, 1);
  EXPECT_EQ(streamed.appendingLock, D3D_OK);
  EXPECT_EQ(streamed.mapsAfterAppendingLock, 2);
  EXPECT_TRUE(streamed.readBackAsWritten);
  expectBothHalvesDrawn(streamed.picture);
}

void* (*drivenMapping)(GLenum, GLintptr, GLsizeiptr, GLbitfield) = nullptr;

void* mappingRefusedForReading(GLenum target, GLintptr offset, GLsizeiptr length, GLbitfield access) {
  return access & GL_MAP_READ_BIT ? nullptr : drivenMapping(target, offset, length, access);
}

// ES reads a mapped buffer back by mapping it; a driver that cannot fails the lock, and a later
// lock reads the contents again.
TEST(GlFlavours, ALockThatCannotReadAMappedBufferBackFails) {
  DeviceFixture fixture;
  ASSERT_TRUE(fixture.ok());
  if (d3d8GlslHeader(fixture.device).rfind("#version 300 es\n", 0) != 0)
    GTEST_SKIP() << "desktop GL reads a buffer back without mapping it";
  IDirect3DVertexBuffer8* buffer = nullptr;
  ASSERT_EQ(fixture->CreateVertexBuffer(sizeof leftHalf, D3DUSAGE_DYNAMIC, D3DFVF_XYZ | D3DFVF_DIFFUSE,
                                        D3DPOOL_DEFAULT, &buffer),
            D3D_OK);
  BYTE* data = nullptr;
  ASSERT_EQ(buffer->Lock(0, 0, &data, D3DLOCK_DISCARD), D3D_OK);
  std::memcpy(data, leftHalf, sizeof leftHalf);
  buffer->Unlock();
  drivenMapping = epoxy_glMapBufferRange;
  epoxy_glMapBufferRange = &mappingRefusedForReading;
  const HRESULT refused = buffer->Lock(0, 0, &data, D3DLOCK_READONLY);
  epoxy_glMapBufferRange = drivenMapping;
  EXPECT_EQ(refused, D3DERR_INVALIDCALL);
  ASSERT_EQ(buffer->Lock(0, 0, &data, D3DLOCK_READONLY), D3D_OK);
  EXPECT_EQ(std::memcmp(data, leftHalf, sizeof leftHalf), 0);
  buffer->Unlock();
  buffer->Release();
}

// Every path with a WebGL form: clears and viewports of depth, a depth bias, a wire frame, the
// locks, the front buffer's read.
TEST(GlFlavours, ARecordOfWebGlTakesNoPathWebGlLacks) {
  const WebGlLackingCalls calls;
  d3d8DescribeContextAsWebGl(true);
  DeviceFixture fixture;
  d3d8DescribeContextAsWebGl(false);
  ASSERT_TRUE(fixture.ok());
  EXPECT_EQ(d3d8GlslHeader(fixture.device).rfind("#version 300 es\n", 0), 0u);
  setScreenSpace(fixture.device);
  const D3DVIEWPORT8 viewport = {0, 0, DeviceFixture::width, DeviceFixture::height, 0.25f, 0.75f};
  fixture->SetViewport(&viewport);
  fixture->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
  fixture->BeginScene();
  fixture->SetRenderState(D3DRS_ZBIAS, 4);
  fixture->SetRenderState(D3DRS_FILLMODE, D3DFILL_WIREFRAME);
  const ColoredVertex outline[3] = {{8, 8, 0.5f, 0xFFFFFFFF}, {16, 8, 0.5f, 0xFFFFFFFF}, {8, 16, 0.5f, 0xFFFFFFFF}};
  EXPECT_EQ(fixture.draw(D3DPT_TRIANGLELIST, 1, outline, sizeof outline, sizeof outline[0], D3DFVF_XYZ | D3DFVF_DIFFUSE),
            D3D_OK);
  fixture->SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
  fixture->SetRenderState(D3DRS_ZBIAS, 0);
  const StreamedHalves streamed = streamHalves(fixture, calls);
  EXPECT_EQ(streamed.discardingLock, D3D_OK);
  EXPECT_EQ(streamed.appendingLock, D3D_OK);
  EXPECT_TRUE(streamed.readBackAsWritten);
  expectBothHalvesDrawn(streamed.picture);
  EXPECT_EQ(calls.all(), "");
}

}  // namespace
