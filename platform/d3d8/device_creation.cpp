// Device creation and teardown, capabilities, display mode and the cooperative level.
#include <SDL.h>

#include <cstdio>

#include "call_log.h"
#include "context_loss.h"
#include "d3d8_hooks.h"
#include "device.h"
#include "direct3d.h"
#include "gl_messages.h"
#include "win32_hooks.h"

namespace {

// Answers CreateDevice and owns the device's life from the first check to teardown. Device::create
// judges the request and fills in its defaults without touching GL; initialise then makes the
// context, reads its capabilities, probes the driver and allocates the off-screen back and front
// buffers. A failure in initialise goes through the ordinary Release, so the destructor has to
// cope with a device that is only partly built. Two counts decide the end, the caller's references
// and the live child resources, and the object deletes itself once both are zero. The hook flags
// are plain globals read at creation, except the lost flag, which each TestCooperativeLevel reads.
bool hookDeviceLost = false;
DWORD refusedBehaviour = 0;
bool hiddenClipControl = false;
bool describedWebGl = false;

// ES renders into neither RGB5 nor 32-bit integer depth: the nearest formats it has. Where
// that stores an alpha the platform's format lacks, the alpha is kept at 1, which is what the
// platform reads there.
struct ColorTargetFormat {
  D3DFORMAT format;
  GLenum internalFormat;
  GLenum esInternalFormat;
  // Whether the platform's format has an alpha, whatever the GL format stores. X1R5G5B5 on ES is
  // the case where they differ: stored as RGB5_A1, yet false here.
  bool alpha;
};
// The list is also the test of which back buffer formats are accepted, so a new row makes its
// format creatable at once.
const ColorTargetFormat colorTargetFormats[] = {
    {D3DFMT_R5G6B5, GL_RGB565, GL_RGB565, false},    {D3DFMT_X1R5G5B5, GL_RGB5, GL_RGB5_A1, false},
    {D3DFMT_A1R5G5B5, GL_RGB5_A1, GL_RGB5_A1, true}, {D3DFMT_R8G8B8, GL_RGB8, GL_RGB8, false},
    {D3DFMT_X8R8G8B8, GL_RGB8, GL_RGB8, false},      {D3DFMT_A8R8G8B8, GL_RGBA8, GL_RGBA8, true},
};

// Knows just the alpha formats used in the table above. A row with another alpha-carrying format
// must be added here too, or its alpha would not be held at 1.
bool storesAlpha(GLenum internalFormat) { return internalFormat == GL_RGB5_A1 || internalFormat == GL_RGBA8; }

struct DepthTargetFormat {
  D3DFORMAT format;
  GLenum internalFormat;
  GLenum esInternalFormat;
  // The combined attachment point for the formats with stencil bits, so that one renderbuffer
  // serves both depth and stencil.
  GLenum attachment;
};
// Formats GL lacks get one at least as deep: D15S1 and D24X4S4 are both stored as 24 bits of depth
// and 8 of stencil.
const DepthTargetFormat depthTargetFormats[] = {
    {D3DFMT_D16, GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT16, GL_DEPTH_ATTACHMENT},
    {D3DFMT_D16_LOCKABLE, GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT16, GL_DEPTH_ATTACHMENT},
    {D3DFMT_D24X8, GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT24, GL_DEPTH_ATTACHMENT},
    {D3DFMT_D32, GL_DEPTH_COMPONENT32, GL_DEPTH_COMPONENT32F, GL_DEPTH_ATTACHMENT},
    {D3DFMT_D24S8, GL_DEPTH24_STENCIL8, GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL_ATTACHMENT},
    {D3DFMT_D24X4S4, GL_DEPTH24_STENCIL8, GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL_ATTACHMENT},
    {D3DFMT_D15S1, GL_DEPTH24_STENCIL8, GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL_ATTACHMENT},
};

// Null means not supported. Device::create refuses such a format, which is why createRenderTargets
// may use the result without a check.
const ColorTargetFormat* findColorTarget(D3DFORMAT format) {
  for (const ColorTargetFormat& entry : colorTargetFormats)
    if (entry.format == format) return &entry;
  return nullptr;
}

const DepthTargetFormat* findDepthTarget(D3DFORMAT format) {
  for (const DepthTargetFormat& entry : depthTargetFormats)
    if (entry.format == format) return &entry;
  return nullptr;
}

}  // namespace

// The enumeration's values are the sample counts themselves, with 0 for none. With maxSamples at
// 4, the types 0 and 4 pass and 8 does not.
bool multisampleTypeSupported(const GlCapabilities& gl, D3DMULTISAMPLE_TYPE type) {
  return static_cast<GLint>(type) <= gl.maxSamples;
}

bool isRenderTargetFormat(D3DFORMAT format) { return findColorTarget(format) != nullptr; }

bool isDepthStencilFormat(D3DFORMAT format) { return findDepthTarget(format) != nullptr; }

namespace {

HRESULT refuse(HRESULT result, const char* reason) { return failCall("CreateDevice", result, reason); }

// A driver that cannot carry the layer is the user's to know about, so it is always told.
HRESULT refuseForDriver(const char* missing, const char* detail) {
  // The colon before the detail is printed only when there is a detail, so callers pass an empty
  // string, not null, for none.
  std::fprintf(stderr, "d3d8: CreateDevice: %s%s%s\n", missing, *detail ? ": " : "", detail);
  return refuse(D3DERR_NOTAVAILABLE, missing);
}

}  // namespace

void d3d8SetDeviceLost(bool lost) { hookDeviceLost = lost; }
void d3d8RefuseDeviceCreation(DWORD behaviorFlags) { refusedBehaviour = behaviorFlags; }
void d3d8HideClipControl(bool hide) { hiddenClipControl = hide; }
void d3d8DescribeContextAsWebGl(bool describe) { describedWebGl = describe; }

D3DPRESENT_PARAMETERS d3d8PresentationParameters(IDirect3DDevice8* device) {
  // The cast gives null for a null pointer and for a device of another class alike, so both end in
  // the zeroed result.
  auto* ours = dynamic_cast<Device*>(device);
  return ours ? ours->presentationParameters() : D3DPRESENT_PARAMETERS{};
}

// Checks run from the request alone, to the completed parameters, to what needs a context (in
// initialise). The result pointer is written only on success, and the new device then carries the
// one reference its caller owns.
HRESULT Device::create(Direct3D8& direct3d, HWND focusWindow, DWORD behaviorFlags,
                       const D3DPRESENT_PARAMETERS& wanted, Device** result) {
  const DWORD processing = behaviorFlags & (D3DCREATE_SOFTWARE_VERTEXPROCESSING |
                                            D3DCREATE_HARDWARE_VERTEXPROCESSING |
                                            D3DCREATE_MIXED_VERTEXPROCESSING);
  // Comparing the masked bits for equality refuses no flag as well as several: software and
  // hardware together equal none of the three values.
  if (processing != D3DCREATE_SOFTWARE_VERTEXPROCESSING &&
      processing != D3DCREATE_HARDWARE_VERTEXPROCESSING && processing != D3DCREATE_MIXED_VERTEXPROCESSING)
    return refuse(D3DERR_INVALIDCALL, "exactly one vertex processing flag is required");
  if (behaviorFlags & refusedBehaviour) return refuse(D3DERR_NOTAVAILABLE, "refused by the test hook");
  HWND windowHandle = wanted.hDeviceWindow ? wanted.hDeviceWindow : focusWindow;
  SDL_Window* window = win32SdlWindow(windowHandle);
  if (!window) return refuse(D3DERR_INVALIDCALL, "no window");
  if (wanted.SwapEffect < D3DSWAPEFFECT_DISCARD || wanted.SwapEffect > D3DSWAPEFFECT_COPY_VSYNC)
    return refuse(D3DERR_INVALIDCALL, "unknown swap effect");
  if (wanted.BackBufferCount > 3) return refuse(D3DERR_INVALIDCALL, "more than three back buffers");
  // Type 1 lies between none (0) and two samples (2) and names no type, so it is refused by
  // itself. Whether the driver has the samples is asked in createRenderTargets, once there is a
  // context.
  if (wanted.MultiSampleType == 1 || wanted.MultiSampleType > D3DMULTISAMPLE_16_SAMPLES ||
      (wanted.MultiSampleType != D3DMULTISAMPLE_NONE && wanted.SwapEffect != D3DSWAPEFFECT_DISCARD))
    return refuse(D3DERR_INVALIDCALL, "multisampling needs 2 to 16 samples and the discard swap effect");

  // Defaults go into a copy, which the device keeps and presentationParameters later returns; the
  // caller's structure is const.
  D3DPRESENT_PARAMETERS parameters = wanted;
  parameters.hDeviceWindow = windowHandle;
  if (parameters.BackBufferCount == 0) parameters.BackBufferCount = 1;
  if (parameters.Windowed) {
    // A window's back buffer defaults to its client size and the display's format.
    RECT client = {};
    // An empty client area leaves a zero size, which the check after this branch refuses.
    GetClientRect(windowHandle, &client);
    if (parameters.BackBufferWidth == 0) parameters.BackBufferWidth = static_cast<UINT>(client.right - client.left);
    if (parameters.BackBufferHeight == 0) parameters.BackBufferHeight = static_cast<UINT>(client.bottom - client.top);
    D3DDISPLAYMODE mode;
    // If the display mode cannot be read the format stays unknown, which is in no table row and so
    // is refused below.
    if (parameters.BackBufferFormat == D3DFMT_UNKNOWN && SUCCEEDED(direct3d.GetAdapterDisplayMode(0, &mode)))
      parameters.BackBufferFormat = mode.Format;
    if (parameters.FullScreen_PresentationInterval != D3DPRESENT_INTERVAL_DEFAULT)
      return refuse(D3DERR_INVALIDCALL, "a window presents with the default interval");
  } else {
    // Full screen gets no defaults for size or format: a zero size or an unknown format falls to
    // the checks below.
    const UINT interval = parameters.FullScreen_PresentationInterval;
    if (interval != D3DPRESENT_INTERVAL_DEFAULT && interval != D3DPRESENT_INTERVAL_ONE &&
        interval != D3DPRESENT_INTERVAL_IMMEDIATE)
      return refuse(D3DERR_INVALIDCALL, "presentation interval not supported");
  }
  if (parameters.BackBufferWidth == 0 || parameters.BackBufferHeight == 0)
    return refuse(D3DERR_INVALIDCALL, "back buffer size is zero");
  if (!findColorTarget(parameters.BackBufferFormat))
    return refuse(D3DERR_NOTAVAILABLE, "back buffer format not supported");
  if (parameters.EnableAutoDepthStencil && !findDepthTarget(parameters.AutoDepthStencilFormat))
    return refuse(D3DERR_NOTAVAILABLE, "depth buffer format not supported");

  // The constructor only stores its arguments and takes a reference; whatever can fail is left to
  // initialise, which can return a result.
  auto* device = new Device(direct3d, window, windowHandle, parameters);
  const HRESULT initialised = device->initialise();
  if (FAILED(initialised)) {
    // Drops the only reference, which runs the destructor and undoes whatever initialise had
    // reached.
    device->Release();
    return initialised;
  }
  *result = device;
  return D3D_OK;
}

Device::Device(Direct3D8& owner, SDL_Window* sdlWindow, HWND handle,
               const D3DPRESENT_PARAMETERS& parameters)
    : direct3d(owner), window(sdlWindow), windowHandle(handle), presentation(parameters) {
  // Keeps the parent object alive as long as the device; the destructor gives this reference back
  // as its last act.
  direct3d.AddRef();
}

// The order is fixed by what each step needs: a current context before any GL call, the
// capabilities before the caps, the cache and the probe, and the targets before the state that
// takes their size.
HRESULT Device::initialise() {
  if (!presentation.Windowed &&
      !win32SetFullscreen(windowHandle, TRUE, static_cast<int>(presentation.BackBufferWidth),
                          static_cast<int>(presentation.BackBufferHeight)))
    return refuse(D3DERR_NOTAVAILABLE, "the window cannot cover the display");
  std::string error;
  const char* wanted = requestGlContext(error);
  if (!wanted) return refuseForDriver(error.c_str(), "");
  // SDL reads these attributes when it creates a context, so they must be set before that call.
  // The window needs no depth of its own, since drawing goes to the off-screen back buffer.
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  const bool debug = glMessagesWanted();
  // SDL keeps attributes from one context to the next, so the flag is written as 0 when it is not
  // wanted.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, debug ? SDL_GL_CONTEXT_DEBUG_FLAG : 0);
  context = SDL_GL_CreateContext(window);
  if (!context) return refuseForDriver(("the GL driver gives no " + std::string(wanted) + " context").c_str(), SDL_GetError());
  makeCurrent();
  reportDriver(reinterpret_cast<const char*>(glGetString(GL_RENDERER)),
               reinterpret_cast<const char*>(glGetString(GL_VERSION)));
  glCapabilities = readGlCapabilities({.hideClipControl = hiddenClipControl, .describeWebGl = describedWebGl});
  if (const char* missing = missingGlRequirement(glCapabilities)) return refuseForDriver(missing, "");
  if (debug && glCapabilities.debugOutput) reportGlMessages();
  if (debug && !glCapabilities.debugOutput)
    std::fprintf(stderr, "d3d8: TARNWICK_GL_DEBUG: the GL driver offers no debug output\n");
  readDeviceCaps(glCapabilities, deviceCaps);
  cache.initialise(glCapabilities);
  std::string probeError;
  // Three outcomes: empty when the probe could not be built, true when the driver keeps such
  // edges, false when uploadUniforms has to move vertices by slightly less than half a pixel.
  const std::optional<bool> keeps =
      keepsLowEdgesThroughCentres(glslHeader(glCapabilities.glslTarget()), probeError);
  // A driver that does not build the probe's two-line stages builds none of the layer's.
  if (!keeps) return refuseForDriver("the GL driver does not build the layer's shaders", probeError.c_str());
  glCapabilities.edgesOffPixelCentres = !*keeps;
  const HRESULT targetsMade = createRenderTargets();
  if (FAILED(targetsMade)) return targetsMade;
  glGenVertexArrays(1, &vertexArray);
  // Made only where DrawPrimitive sends wire frames through drawWireFrame. Otherwise the name
  // stays 0, which the destructor tests.
  if (!glCapabilities.polygonMode) glGenVertexArrays(1, &wireFrameVertexArray);
  cache.bindVertexArray(vertexArray);
  // Full screen waits for the retrace unless told not to; a window presents at once.
  const bool waits = !presentation.Windowed &&
                     presentation.FullScreen_PresentationInterval != D3DPRESENT_INTERVAL_IMMEDIATE;
  SDL_GL_SetSwapInterval(waits ? 1 : 0);
  resetDeviceState(state, presentation.EnableAutoDepthStencil != FALSE, targets.width, targets.height);
  return D3D_OK;
}

// May return with only some of the objects made. The names already stored in targets are then
// deleted by the destructor, so each name must be stored there as soon as it is generated.
HRESULT Device::createRenderTargets() {
  targets.width = presentation.BackBufferWidth;
  targets.height = presentation.BackBufferHeight;
  targets.format = presentation.BackBufferFormat;
  const ColorTargetFormat* color = findColorTarget(targets.format);
  const bool desktopFormats = glCapabilities.desktopRenderTargetFormats;
  const GLenum colorFormat = desktopFormats ? color->internalFormat : color->esInternalFormat;
  if (!multisampleTypeSupported(glCapabilities, presentation.MultiSampleType))
    return refuse(D3DERR_NOTAVAILABLE, "multisample type not supported");
  // No multisampling is type 0, and GL takes zero samples as an ordinary single-sampled
  // renderbuffer.
  const GLsizei samples = static_cast<GLsizei>(presentation.MultiSampleType);
  const GLsizei width = static_cast<GLsizei>(targets.width), height = static_cast<GLsizei>(targets.height);

  glGenFramebuffers(1, &targets.backFramebuffer);
  cache.bindDrawFramebuffer(targets.backFramebuffer);
  glGenRenderbuffers(1, &targets.backColor);
  glBindRenderbuffer(GL_RENDERBUFFER, targets.backColor);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, colorFormat, width, height);
  glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, targets.backColor);
  if (presentation.EnableAutoDepthStencil) {
    const DepthTargetFormat* depth = findDepthTarget(presentation.AutoDepthStencilFormat);
    glGenRenderbuffers(1, &targets.backDepth);
    glBindRenderbuffer(GL_RENDERBUFFER, targets.backDepth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples,
                                     desktopFormats ? depth->internalFormat : depth->esInternalFormat, width, height);
    glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, depth->attachment, GL_RENDERBUFFER, targets.backDepth);
    // applyRaster reads this and leaves the depth test off when there is no depth buffer.
    targets.hasDepth = true;
  }
  if (glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    return refuse(D3DERR_NOTAVAILABLE, "back buffer cannot be made");
  // With X1R5G5B5 on ES the storage has an alpha bit the format lacks. Clearing it to 1 once and
  // then masking writes to red, green and blue (0x7) keeps it there. The clear must come before
  // that mask is in use, or it could not set the alpha.
  if (!color->alpha && storesAlpha(colorFormat)) {
    targets.writtenChannels = 0x7;
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
  }

  glGenFramebuffers(1, &targets.frontFramebuffer);
  cache.bindDrawFramebuffer(targets.frontFramebuffer);
  glGenRenderbuffers(1, &targets.frontColor);
  glBindRenderbuffer(GL_RENDERBUFFER, targets.frontColor);
  // One sample per pixel whatever the back buffer has, and no depth: nothing but a finished
  // picture goes here.
  glRenderbufferStorage(GL_RENDERBUFFER, colorFormat, width, height);
  glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, targets.frontColor);
  if (glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    return refuse(D3DERR_NOTAVAILABLE, "front buffer cannot be made");
  // Nothing presented yet: the front buffer shows black.
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  cache.bindDrawFramebuffer(targets.backFramebuffer);
  return D3D_OK;
}

// GL ignores the name 0 in these calls, so a missing depth buffer or a half-made set needs no
// special case.
void Device::deleteRenderTargets() {
  const GLuint framebuffers[] = {targets.backFramebuffer, targets.frontFramebuffer};
  const GLuint renderbuffers[] = {targets.backColor, targets.backDepth, targets.frontColor};
  glDeleteFramebuffers(2, framebuffers);
  glDeleteRenderbuffers(3, renderbuffers);
  targets = RenderTargets();
}

Device::~Device() {
  if (context) {
    makeCurrent();
    // Cleared by hand while the context is current: the member's own destructor runs after this
    // body, when the context is gone.
    programs.clear();
    deleteRenderTargets();
    glDeleteVertexArrays(1, &vertexArray);
    if (wireFrameVertexArray) glDeleteVertexArrays(1, &wireFrameVertexArray);
    // Slots that never held a fence are null, which glDeleteSync ignores.
    for (GLsync fence : presentedFrames) glDeleteSync(fence);
    SDL_GL_MakeCurrent(window, nullptr);
    SDL_GL_DeleteContext(context);
  }
  if (!presentation.Windowed) win32SetFullscreen(windowHandle, FALSE, 0, 0);
  direct3d.Release();
}

HRESULT Device::QueryInterface(REFIID, void** object) {
  if (!object) return E_POINTER;
  *object = static_cast<IDirect3DDevice8*>(this);
  AddRef();
  return S_OK;
}

ULONG Device::AddRef() { return ++references; }

// With one device reference and one texture still held by the program, this returns 0 but the
// device stays, as children is 1. Releasing the texture later brings children to 0, and
// childDestroyed deletes the device.
ULONG Device::Release() {
  if (--references != 0) return references;
  // The state's own references go first; resources still held elsewhere keep the device
  // (and its context) until the last of them is released.
  releasing = true;
  // Dropping a texture here can destroy it and call childDestroyed. The releasing flag keeps that
  // call from deleting the device while this loop is still using it.
  releaseStateReferences();
  releasing = false;
  destroyIfUnused();
  return 0;
}

void Device::releaseStateReferences() {
  for (int stage = 0; stage < StageCount; ++stage) {
    if (state.textures[stage]) state.textures[stage]->Release();
    state.textures[stage] = nullptr;
    state.textureStorages[stage] = nullptr;
  }
  if (state.streamSource) state.streamSource->Release();
  state.streamSource = nullptr;
}

// Runs inside the child's destructor and may delete the device, so the child must not use its
// device reference afterwards.
void Device::childDestroyed() {
  --children;
  if (!releasing) destroyIfUnused();
}

// Callers must touch no member after this, since the object may be gone.
void Device::destroyIfUnused() {
  if (references == 0 && children == 0) delete this;
}

void Device::makeCurrent() {
  // Each device has its own context, so another may be current; the comparison spares the switch
  // when none is needed.
  if (SDL_GL_GetCurrentContext() != context) SDL_GL_MakeCurrent(window, context);
}

bool Device::windowMinimised() const { return (SDL_GetWindowFlags(window) & SDL_WINDOW_MINIMIZED) != 0; }

HRESULT Device::TestCooperativeLevel() {
  // This branch does not set the lost member, so the device recovers as soon as the condition
  // ends, unlike one lost by minimising.
  if (hookDeviceLost || hostTookContext()) return D3DERR_DEVICELOST;
  // A full-screen device loses its display when its window is minimised, and stays lost:
  // this layer has no Reset.
  if (!presentation.Windowed && windowMinimised()) lost = true;
  // While the window is minimised the answer is lost; once it is restored it becomes not reset,
  // and stays so on later calls.
  if (lost) return windowMinimised() ? D3DERR_DEVICELOST : D3DERR_DEVICENOTRESET;
  return D3D_OK;
}

HRESULT Device::GetDirect3D(IDirect3D8** result) {
  if (!result) return failCall("GetDirect3D", D3DERR_INVALIDCALL, "no result pointer");
  // The caller receives a reference of its own and has to release it.
  direct3d.AddRef();
  *result = &direct3d;
  return D3D_OK;
}

HRESULT Device::GetDeviceCaps(D3DCAPS8* caps) {
  if (!caps) return failCall("GetDeviceCaps", D3DERR_INVALIDCALL, "no result pointer");
  *caps = deviceCaps;
  return D3D_OK;
}

HRESULT Device::GetDisplayMode(D3DDISPLAYMODE* mode) {
  if (!mode) return failCall("GetDisplayMode", D3DERR_INVALIDCALL, "no result pointer");
  if (presentation.Windowed) return direct3d.GetAdapterDisplayMode(D3DADAPTER_DEFAULT, mode);
  // In full screen the display runs in the back buffer's mode.
  mode->Width = presentation.BackBufferWidth;
  mode->Height = presentation.BackBufferHeight;
  // The rate as it was requested, so 0 when the caller left the choice open.
  mode->RefreshRate = presentation.FullScreen_RefreshRateInHz;
  mode->Format = presentation.BackBufferFormat;
  return D3D_OK;
}
