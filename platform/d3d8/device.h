// The device: one GL context on the window's SDL window, an off-screen back buffer, the plain
// device state and the GL cache. Its methods live in files by concern: device_creation.cpp
// (creation, caps, cooperative level), device_states.cpp (state setters), device_resources.cpp
// (resource creation), device_shaders.cpp, device_drawing.cpp, device_presentation.cpp.
#pragma once

#include <d3d8.h>
#include <epoxy/gl.h>

#include <memory>
#include <vector>

#include "com_object.h"
#include "device_state.h"
#include "fixed_function.h"
#include "gl_capabilities.h"
#include "gl_state_cache.h"
#include "program_cache.h"
#include "shader_records.h"

struct SDL_Window;
class Direct3D8;

// The off-screen picture the device draws into and the copy Present last showed.
struct RenderTargets {
  UINT width = 0;
  UINT height = 0;
  D3DFORMAT format = D3DFMT_UNKNOWN;
  GLuint backFramebuffer = 0;
  GLuint backColor = 0;
  GLuint backDepth = 0;
  GLuint frontFramebuffer = 0;
  GLuint frontColor = 0;
  bool hasDepth = false;
  // The colour channels draws and clears write (D3DCOLORWRITEENABLE bits): a back buffer
  // stored with an alpha its format lacks keeps it at 1.
  unsigned writtenChannels = 0xf;
};

class Device final : public IDirect3DDevice8 {
 public:
  // The checks of CreateDevice, then the context and the render targets.
  static HRESULT create(Direct3D8& direct3d, HWND focusWindow, DWORD behaviorFlags,
                        const D3DPRESENT_PARAMETERS& parameters, Device** device);
  Device(const Device&) = delete;
  Device& operator=(const Device&) = delete;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;

  HRESULT STDMETHODCALLTYPE TestCooperativeLevel() override;
  HRESULT STDMETHODCALLTYPE GetDirect3D(IDirect3D8** direct3d) override;
  HRESULT STDMETHODCALLTYPE GetDeviceCaps(D3DCAPS8* caps) override;
  HRESULT STDMETHODCALLTYPE GetDisplayMode(D3DDISPLAYMODE* mode) override;
  HRESULT STDMETHODCALLTYPE Present(const RECT* sourceRect, const RECT* destRect,
                                    HWND destWindowOverride, const RGNDATA* dirtyRegion) override;
  HRESULT STDMETHODCALLTYPE CreateTexture(UINT width, UINT height, UINT levels, DWORD usage,
                                          D3DFORMAT format, D3DPOOL pool,
                                          IDirect3DTexture8** texture) override;
  HRESULT STDMETHODCALLTYPE CreateCubeTexture(UINT edgeLength, UINT levels, DWORD usage,
                                              D3DFORMAT format, D3DPOOL pool,
                                              IDirect3DCubeTexture8** texture) override;
  HRESULT STDMETHODCALLTYPE CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                               IDirect3DVertexBuffer8** buffer) override;
  HRESULT STDMETHODCALLTYPE CreateImageSurface(UINT width, UINT height, D3DFORMAT format,
                                               IDirect3DSurface8** surface) override;
  HRESULT STDMETHODCALLTYPE UpdateTexture(IDirect3DBaseTexture8* source,
                                          IDirect3DBaseTexture8* destination) override;
  HRESULT STDMETHODCALLTYPE GetFrontBuffer(IDirect3DSurface8* destination) override;
  HRESULT STDMETHODCALLTYPE BeginScene() override;
  HRESULT STDMETHODCALLTYPE EndScene() override;
  HRESULT STDMETHODCALLTYPE Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color,
                                  float z, DWORD stencil) override;
  HRESULT STDMETHODCALLTYPE SetTransform(D3DTRANSFORMSTATETYPE state,
                                         const D3DMATRIX* matrix) override;
  HRESULT STDMETHODCALLTYPE GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) override;
  HRESULT STDMETHODCALLTYPE SetViewport(const D3DVIEWPORT8* viewport) override;
  HRESULT STDMETHODCALLTYPE GetViewport(D3DVIEWPORT8* viewport) override;
  HRESULT STDMETHODCALLTYPE SetMaterial(const D3DMATERIAL8* material) override;
  HRESULT STDMETHODCALLTYPE GetMaterial(D3DMATERIAL8* material) override;
  HRESULT STDMETHODCALLTYPE SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override;
  HRESULT STDMETHODCALLTYPE GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) override;
  HRESULT STDMETHODCALLTYPE GetTexture(DWORD stage, IDirect3DBaseTexture8** texture) override;
  HRESULT STDMETHODCALLTYPE SetTexture(DWORD stage, IDirect3DBaseTexture8* texture) override;
  HRESULT STDMETHODCALLTYPE GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type,
                                                 DWORD* value) override;
  HRESULT STDMETHODCALLTYPE SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type,
                                                 DWORD value) override;
  HRESULT STDMETHODCALLTYPE DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex,
                                          UINT primitiveCount) override;
  HRESULT STDMETHODCALLTYPE CreateVertexShader(const DWORD* declaration, const DWORD* function,
                                               DWORD* handle, DWORD usage) override;
  HRESULT STDMETHODCALLTYPE SetVertexShader(DWORD handle) override;
  HRESULT STDMETHODCALLTYPE GetVertexShader(DWORD* handle) override;
  HRESULT STDMETHODCALLTYPE DeleteVertexShader(DWORD handle) override;
  HRESULT STDMETHODCALLTYPE SetVertexShaderConstant(DWORD firstRegister, const void* data,
                                                    DWORD count) override;
  HRESULT STDMETHODCALLTYPE GetVertexShaderConstant(DWORD firstRegister, void* data,
                                                    DWORD count) override;
  HRESULT STDMETHODCALLTYPE SetStreamSource(UINT stream, IDirect3DVertexBuffer8* buffer,
                                            UINT stride) override;
  HRESULT STDMETHODCALLTYPE CreatePixelShader(const DWORD* function, DWORD* handle) override;
  HRESULT STDMETHODCALLTYPE SetPixelShader(DWORD handle) override;
  HRESULT STDMETHODCALLTYPE GetPixelShader(DWORD* handle) override;
  HRESULT STDMETHODCALLTYPE DeletePixelShader(DWORD handle) override;
  HRESULT STDMETHODCALLTYPE SetPixelShaderConstant(DWORD firstRegister, const void* data,
                                                   DWORD count) override;
  HRESULT STDMETHODCALLTYPE GetPixelShaderConstant(DWORD firstRegister, void* data,
                                                   DWORD count) override;

  // For the device's resources.
  void makeCurrent();
  GlStateCache& gl() { return cache; }
  // Binds a texture on unit 0 to fill it; the next draw binds the stages' own textures again.
  void bindTextureToFill(GLenum target, GLuint texture) {
    cache.bindTexture(0, target, texture);
    state.dirty |= DirtyTextures;
  }
  const D3DCAPS8& caps() const { return deviceCaps; }
  const GlCapabilities& capabilities() const { return glCapabilities; }
  const D3DPRESENT_PARAMETERS& presentationParameters() const { return presentation; }
  bool replacePixelShaderGlsl(DWORD handle, const char* glsl);
  void childCreated() { ++children; }
  void childDestroyed();

 private:
  Device(Direct3D8& direct3d, SDL_Window* window, HWND windowHandle,
         const D3DPRESENT_PARAMETERS& parameters);
  ~Device();
  HRESULT initialise();
  void releaseStateReferences();
  void destroyIfUnused();
  bool windowMinimised() const;

  HRESULT createRenderTargets();
  void deleteRenderTargets();
  // Draw-time: hands the dirty state groups to GL and picks the program; false when the
  // current state cannot be drawn (the reason has been logged).
  bool prepareDraw(const char* call);
  bool selectProgram(const char* call);
  GLuint vertexStage(const char* call);
  GLuint pixelStage(const char* call, const TextureKind kinds[StageCount]);
  // The live pixel shader a handle names, or null.
  PixelShaderRecord* pixelShaderOf(DWORD handle) const;
  bool applyVertexInput(const char* call);
  // The triangles' edges as lines, for a context without polygon modes.
  bool drawWireFrame(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount);
  // The wire-frame stage of the current vertex stage, made on its first wire-frame draw.
  const WireFrameStage& wireFrameStage();
  void applyRaster();
  void applyTextures();
  void applySamplers();
  void uploadUniforms();
  // psCubeFace of a stage (glslCubeLookup).
  void describeCubeFace(int stage, float face[3]) const;
  // Reads the front buffer's picture at this size (the window's, stretched) as B, G, R, A rows,
  // top row first.
  std::vector<BYTE> readFrontPicture(GLsizei width, GLsizei height);
  // Hands the presented frame to the window and paces: the desktop swaps and waits until the
  // frame presented two before this one is drawn; the page leaves both to its browser (host/).
  void showFrame();
  void loadShaderConstants(const std::vector<ConstantDefinition>& constants, bool vertex);

  Direct3D8& direct3d;
  SDL_Window* window;
  HWND windowHandle;
  D3DPRESENT_PARAMETERS presentation;
  void* context = nullptr;
  GlCapabilities glCapabilities;
  D3DCAPS8 deviceCaps = {};
  ULONG references = 1;
  unsigned children = 0;
  bool inScene = false;
  bool lost = false;
  bool releasing = false;

  DeviceState state = {};
  GlStateCache cache;
  RenderTargets targets;
  GLuint vertexArray = 0;
  // The fences of the last two presented frames; a slot is reused every other Present.
  GLsync presentedFrames[2] = {};
  unsigned presentCount = 0;
  ProgramCache programs;
  LinkedProgram* currentProgram = nullptr;
  // The last fixed-function keys and their shaders, so an unchanged key costs no text.
  FixedVertexKey lastVertexKey;
  // The wire-frame stages of the fixed-function vertex stages drawn so far.
  std::vector<std::pair<FixedVertexKey, WireFrameStage>> fixedWireFrames;
  GLuint lastVertexShader = 0;
  FixedPixelKey lastPixelKey;
  GLuint lastPixelShader = 0;
  UINT vertexExtent = 0;  // bytes of one vertex the current input reads
  struct VertexInput {
    GLuint location;
    DWORD type;
    UINT offset;
  };
  std::vector<VertexInput> vertexInputs;  // what applyVertexInput pointed GL at
  GLuint wireFrameVertexArray = 0;
  std::vector<std::unique_ptr<VertexShaderRecord>> vertexShaders;  // index = handle >> 1
  std::vector<std::unique_ptr<PixelShaderRecord>> pixelShaders;    // index = handle >> 16
};

// Points `location` at an attribute of a declaration type; its size in bytes, 0 for an unknown
// type.
UINT pointAttribute(GLuint location, DWORD type, UINT stride, UINT offset, bool bgraColours);

template <class Interface>
DeviceChild<Interface>::DeviceChild(Device& owner) : device(owner) {
  device.childCreated();
}

template <class Interface>
DeviceChild<Interface>::~DeviceChild() {
  device.childDestroyed();
}

template <class Interface>
HRESULT STDMETHODCALLTYPE DeviceChild<Interface>::GetDevice(IDirect3DDevice8** result) {
  if (!result) return D3DERR_INVALIDCALL;
  device.AddRef();
  *result = &device;
  return D3D_OK;
}
