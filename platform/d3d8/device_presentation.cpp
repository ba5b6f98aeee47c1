// Clearing, the scene bracket, presentation to the window and the front-buffer copy.
#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

#include "call_log.h"
#include "context_loss.h"
#include "device.h"
#include "memory_use.h"
#include "surface.h"
#include "win32_hooks.h"

namespace {

// Wipes the device's back framebuffer, tracks whether a scene is open, shows finished pictures in
// the window and copies the shown picture into a surface's memory. A picture goes from the back
// framebuffer to the front one in Present and from there to the window; GetFrontBuffer later reads
// that same front framebuffer through readFrontPicture. Present is refused while inScene is set,
// so EndScene has to come first. Framebuffer bindings, scissor and colour mask go through the
// shared cache, and Clear and Present set DirtyRaster after changing raster state for their own
// use.
unsigned presentsOfAllDevices = 0;

// Where a full-screen picture shows on a display that kept its own size: as large as fits with
// the picture's aspect ratio, centred, as a monitor shows a lower mode.
SDL_Rect centredKeepingAspect(int pictureWidth, int pictureHeight, int displayWidth, int displayHeight) {
  SDL_Rect shown = {0, 0, displayWidth, displayHeight};
  // Comparing cross products finds the limiting side without rounding, and 64 bits keep them from
  // overflowing. A 640x480 picture on a 1920x1080 display gives wide = 921600 and tall = 691200,
  // so the width becomes 691200 / 480 = 1440 and x becomes 240. Equal products fill the whole
  // display.
  const int64_t wide = int64_t(displayWidth) * pictureHeight, tall = int64_t(displayHeight) * pictureWidth;
  if (wide > tall)
    shown.w = static_cast<int>(tall / pictureHeight);
  else if (wide < tall)
    shown.h = static_cast<int>(wide / pictureWidth);
  shown.x = (displayWidth - shown.w) / 2;
  shown.y = (displayHeight - shown.h) / 2;
  return shown;
}

}  // namespace

unsigned d3d8PresentedFrameCount() { return presentsOfAllDevices; }

// Only flips the flag that Present checks; a second call without EndScene between fails and leaves
// the scene open.
HRESULT Device::BeginScene() {
  if (inScene) return failCall("BeginScene", D3DERR_INVALIDCALL, "scene already begun");
  inScene = true;
  return D3D_OK;
}

HRESULT Device::EndScene() {
  if (!inScene) return failCall("EndScene", D3DERR_INVALIDCALL, "no scene begun");
  inScene = false;
  return D3D_OK;
}

HRESULT Device::Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z,
                      DWORD stencil) {
  // All the checks come before makeCurrent, so a refused call leaves GL untouched.
  if (flags == 0 || (flags & ~static_cast<DWORD>(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)))
    return failCall("Clear", D3DERR_INVALIDCALL, "unknown clear flags");
  if ((flags & D3DCLEAR_ZBUFFER) && !targets.hasDepth)
    return failCall("Clear", D3DERR_INVALIDCALL, "no depth buffer to clear");
  const D3DFORMAT depthFormat = presentation.AutoDepthStencilFormat;
  const bool hasStencil = targets.hasDepth && (depthFormat == D3DFMT_D24S8 || depthFormat == D3DFMT_D24X4S4 ||
                                               depthFormat == D3DFMT_D15S1);
  if ((flags & D3DCLEAR_STENCIL) && !hasStencil)
    return failCall("Clear", D3DERR_INVALIDCALL, "no stencil buffer to clear");
  makeCurrent();
  cache.bindDrawFramebuffer(targets.backFramebuffer);
  GLbitfield mask = 0;
  if (flags & D3DCLEAR_TARGET) {
    // glClear obeys the colour mask, so channels outside writtenChannels keep their contents.
    cache.setColorMask(targets.writtenChannels);
    // The colour is packed as ARGB: 0x80FF0000 clears to red 1.0, green and blue 0.0 and alpha 128
    // / 255, about 0.5.
    glClearColor(static_cast<float>(color >> 16 & 0xff) / 255.0f, static_cast<float>(color >> 8 & 0xff) / 255.0f,
                 static_cast<float>(color & 0xff) / 255.0f, static_cast<float>(color >> 24) / 255.0f);
    mask |= GL_COLOR_BUFFER_BIT;
  }
  if (flags & D3DCLEAR_ZBUFFER) {
    DepthSetting depth;
    // glClear skips the depth buffer while depth writes are off, whatever the last draw had set.
    depth.write = true;
    cache.setDepth(depth);
    if (glCapabilities.floatDepthCalls)
      glClearDepthf(z);
    else
      glClearDepth(z);
    mask |= GL_DEPTH_BUFFER_BIT;
  }
  if (flags & D3DCLEAR_STENCIL) {
    // The stencil mask limits glClear too, so all eight bits are opened first.
    glStencilMask(0xff);
    glClearStencil(static_cast<GLint>(stencil));
    mask |= GL_STENCIL_BUFFER_BIT;
  }
  // The platform clears the viewport, or the given rectangles inside it.
  const D3DVIEWPORT8& v = state.viewport;
  const LONG viewLeft = static_cast<LONG>(v.X), viewTop = static_cast<LONG>(v.Y);
  const LONG viewRight = viewLeft + static_cast<LONG>(v.Width), viewBottom = viewTop + static_cast<LONG>(v.Height);
  // Cuts one rectangle to the viewport and clears it through the scissor, since glClear takes no
  // rectangle itself. With a viewport from 100 to 300, a rectangle from 50 to 150 clears columns
  // 100 to 149. Nothing left after the cut means no clear. The top needs no flipping because the
  // targets store their top row first.
  auto clearRect = [&](LONG left, LONG top, LONG right, LONG bottom) {
    left = std::max(left, viewLeft);
    top = std::max(top, viewTop);
    right = std::min(right, viewRight);
    bottom = std::min(bottom, viewBottom);
    if (left >= right || top >= bottom) return;
    cache.setScissor(true, left, top, right - left, bottom - top);
    glClear(mask);
  };
  if (count > 0 && rects) {
    for (DWORD i = 0; i < count; ++i) clearRect(rects[i].x1, rects[i].y1, rects[i].x2, rects[i].y2);
  } else {
    clearRect(viewLeft, viewTop, viewRight, viewBottom);
  }
  // A scissor left on would also clip later draws and blits.
  cache.setScissor(false, 0, 0, 0, 0);
  // Colour mask and depth writes return to the device's own at the next draw.
  state.dirty |= DirtyRaster;
  return D3D_OK;
}

HRESULT Device::Present(const RECT* sourceRect, const RECT* destRect, HWND destWindowOverride,
                        const RGNDATA* dirtyRegion) {
  // A null override or the device's own window passes; both mean the same target.
  if (sourceRect || destRect || dirtyRegion || (destWindowOverride && destWindowOverride != windowHandle))
    return failCall("Present", D3DERR_INVALIDCALL, "rectangles, regions and other windows are not supported");
  if (inScene) return failCall("Present", D3DERR_INVALIDCALL, "inside BeginScene and EndScene");
  if (hostTookContext()) return D3DERR_DEVICELOST;
  // A full-screen device that is lost or minimised reports the loss and stays marked, so later
  // calls fail here even once the window is back. A windowed device drops the mark and goes on to
  // present.
  if (lost || (!presentation.Windowed && windowMinimised())) {
    lost = !presentation.Windowed;
    if (lost) return D3DERR_DEVICELOST;
  }
  makeCurrent();
  // Blits are clipped by the scissor, so it has to be off for both copies below.
  cache.setScissor(false, 0, 0, 0, 0);
  const GLint width = static_cast<GLint>(targets.width), height = static_cast<GLint>(targets.height);
  // The front buffer keeps this picture (multisampled back buffers resolve here).
  cache.bindReadFramebuffer(targets.backFramebuffer);
  cache.bindDrawFramebuffer(targets.frontFramebuffer);
  // Source and destination sizes match because a multisampled source cannot be scaled while it
  // resolves. The scaling waits for the second blit, which reads the resolved front copy.
  glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  // A window shows it stretched to its client area; full screen keeps its shape.
  int windowWidth = 0, windowHeight = 0;
  SDL_GL_GetDrawableSize(window, &windowWidth, &windowHeight);
  SDL_Rect shown = {0, 0, windowWidth, windowHeight};
  if (!presentation.Windowed) shown = centredKeepingAspect(width, height, windowWidth, windowHeight);
  cache.bindReadFramebuffer(targets.frontFramebuffer);
  cache.bindDrawFramebuffer(0);
  // The bars beside the picture are not covered by the blit, so the window is blacked out first.
  // That needs the full colour mask, which the next draw must then set back.
  if (shown.w != windowWidth || shown.h != windowHeight) {
    cache.setColorMask(0xf);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    state.dirty |= DirtyRaster;
  }
  // The window counts rows from the bottom, the device's targets from the top.
  glBlitFramebuffer(0, 0, width, height, shown.x, windowHeight - shown.y, shown.x + shown.w,
                    windowHeight - shown.y - shown.h, GL_COLOR_BUFFER_BIT, GL_LINEAR);
  showFrame();
  // Refused and lost presents have returned by now, so they are not counted.
  ++presentsOfAllDevices;
  logMemoryUseAtPresent();
  return D3D_OK;
}

// Returns the front picture at the asked size as tightly packed rows of blue, green, red and alpha
// bytes. The context must be current, the scissor off and both sizes above zero, all of which
// GetFrontBuffer sees to.
std::vector<BYTE> Device::readFrontPicture(GLsizei width, GLsizei height) {
  std::vector<BYTE> rows(static_cast<size_t>(width) * height * 4);
  GLuint framebuffer = targets.frontFramebuffer, renderbuffer = 0;
  const bool stretched = width != static_cast<GLsizei>(targets.width) || height != static_cast<GLsizei>(targets.height);
  // glReadPixels cannot scale, so another size goes through a temporary framebuffer first; at
  // equal size the front framebuffer is read directly.
  if (stretched) {
    glGenFramebuffers(1, &framebuffer);
    glGenRenderbuffers(1, &renderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    cache.bindDrawFramebuffer(framebuffer);
    glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffer);
    cache.bindReadFramebuffer(targets.frontFramebuffer);
    glBlitFramebuffer(0, 0, static_cast<GLint>(targets.width), static_cast<GLint>(targets.height), 0, 0, width,
                      height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
  }
  // The targets hold their top row first, as the surface does.
  cache.bindReadFramebuffer(framebuffer);
  glReadPixels(0, 0, width, height, glCapabilities.bgraReadPixels ? GL_BGRA : GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
  // Without BGRA reads the bytes 10, 20, 30, 255 arrive as red first and are swapped to 30, 20,
  // 10, 255.
  if (!glCapabilities.bgraReadPixels)
    for (size_t pixel = 0; pixel < rows.size(); pixel += 4) std::swap(rows[pixel], rows[pixel + 2]);
  if (stretched) {
    // Unbinding through the cache before deletion keeps its record in step with GL, which may hand
    // out the deleted name again. The front framebuffer itself must not be deleted, hence the
    // condition.
    cache.bindReadFramebuffer(0);
    cache.bindDrawFramebuffer(0);
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteRenderbuffers(1, &renderbuffer);
  }
  return rows;
}

HRESULT Device::GetFrontBuffer(IDirect3DSurface8* destination) {
  auto* surface = dynamic_cast<Surface*>(destination);
  if (!surface || surface->format.format != D3DFMT_A8R8G8B8 || surface->locked)
    return failCall("GetFrontBuffer", D3DERR_INVALIDCALL, "needs an unlocked A8R8G8B8 image surface");
  D3DDISPLAYMODE mode;
  GetDisplayMode(&mode);
  // The surface stands for the whole desktop, not just the window, so its size is checked against
  // the display mode.
  if (surface->width != mode.Width || surface->height != mode.Height)
    return failCall("GetFrontBuffer", D3DERR_INVALIDCALL, "surface is not the size of the display");
  makeCurrent();
  cache.setScissor(false, 0, 0, 0, 0);
  // Full screen shows the picture as it is; a window shows it stretched to its client area at
  // the window's place on the desktop, with black around it.
  int left = 0, top = 0, width = static_cast<int>(targets.width), height = static_cast<int>(targets.height);
  if (presentation.Windowed) {
    const POINT origin = win32ClientOrigin(window);
    left = origin.x;
    top = origin.y;
    SDL_GL_GetDrawableSize(window, &width, &height);
  }
  std::fill(surface->pixels.begin(), surface->pixels.end(), BYTE{0});
  if (width <= 0 || height <= 0) return D3D_OK;
  const std::vector<BYTE> picture = readFrontPicture(width, height);
  const size_t surfacePitch = static_cast<size_t>(surface->width) * 4;
  for (int row = 0; row < height; ++row) {
    const int y = top + row;
    if (y < 0 || y >= static_cast<int>(surface->height)) continue;
    // Cuts the row to the desktop's sides. On a 1024 wide surface, a 200 wide window at left = -50
    // copies its columns 50 to 199 to the start of the row; at left = 900 it copies columns 0 to
    // 123.
    const int firstColumn = std::max(0, -left);
    const int lastColumn = std::min(width, static_cast<int>(surface->width) - left);
    if (firstColumn >= lastColumn) continue;
    std::memcpy(surface->pixels.data() + y * surfacePitch + static_cast<size_t>(left + firstColumn) * 4,
                picture.data() + (static_cast<size_t>(row) * width + firstColumn) * 4,
                static_cast<size_t>(lastColumn - firstColumn) * 4);
  }
  // Outside the window the desktop is unknown here: it stays black, but opaque.
  for (size_t pixel = 3; pixel < surface->pixels.size(); pixel += 4) surface->pixels[pixel] = 0xff;
  return D3D_OK;
}
