// Clearing, presenting and the front-buffer copy.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

#include <SDL.h>
#include <epoxy/gl.h>

#include "device_fixture.h"
#include "win32_hooks.h"

namespace {

// One row of the clear test: the colour always goes in as 32-bit ARGB, whatever the back buffer's
// format, so 0x00123456 cleared on X8R8G8B8 has to come back as 0xFF123456.
struct ClearCase {
  const char* name;
  D3DFORMAT backBuffer;
  D3DCOLOR color;
  uint32_t expected;  // as the front buffer holds it: opaque, quantised to the back buffer
};

// gtest finds this overload by argument lookup and prints the row's name in a failure instead of
// the raw bytes of the struct.
void PrintTo(const ClearCase& c, std::ostream* out) { *out << c.name; }

class ClearColors : public ::testing::TestWithParam<ClearCase> {};

TEST_P(ClearColors, FrontBufferHoldsTheClearedColourAfterPresent) {
  const ClearCase& c = GetParam();
  DeviceFixture fixture(c.backBuffer);
  ASSERT_TRUE(fixture.ok());
  // A count of 0 with a null list means the whole target. The first, last and middle pixels
  // checked below would expose a clear that covers only part of it.
  ASSERT_EQ(fixture->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, c.color, 1.0f, 0), D3D_OK);
  const std::vector<uint32_t> picture = fixture.presentAndRead();
  ASSERT_EQ(picture.size(), size_t{DeviceFixture::width * DeviceFixture::height});
  EXPECT_EQ(picture.front(), c.expected);
  EXPECT_EQ(picture.back(), c.expected);
  EXPECT_EQ(picture[picture.size() / 2], c.expected);
}

// The two R5G6B5 rows use only channels that are 0x00 or 0xFF. These survive the cut to 5 or 6
// bits and the way back, so the expected value is exact. The row name becomes part of the test
// name, so it may hold only letters, digits and underscores and must be unique.
INSTANTIATE_TEST_SUITE_P(Formats, ClearColors,
                         ::testing::Values(ClearCase{"X8R8G8B8Black", D3DFMT_X8R8G8B8, 0xFF000000, 0xFF000000},
                                           ClearCase{"X8R8G8B8TransparentTurnsOpaque", D3DFMT_X8R8G8B8, 0x00123456, 0xFF123456},
                                           ClearCase{"A8R8G8B8Orange", D3DFMT_A8R8G8B8, 0xFFFF8000, 0xFFFF8000},
                                           ClearCase{"R5G6B5White", D3DFMT_R5G6B5, 0xFFFFFFFF, 0xFFFFFFFF},
                                           ClearCase{"R5G6B5Red", D3DFMT_R5G6B5, 0xFFFF0000, 0xFFFF0000}),
                         [](const ::testing::TestParamInfo<ClearCase>& info) { return std::string(info.param.name); });

TEST(ClearRectangles, ClearOnlyInsideTheRectanglesCountedFromTheTop) {
  DeviceFixture fixture;
  ASSERT_TRUE(fixture.ok());
  fixture->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0);
  // The right and bottom edges are exclusive: this covers columns 0 to 7 of rows 0 to 3. The
  // checks take the first and last pixel inside, (0, 0) and (7, 3), then the nearest ones outside,
  // (0, 4) below and (8, 0) to the right.
  const D3DRECT topLeft = {0, 0, 8, 4};
  fixture->Clear(1, &topLeft, D3DCLEAR_TARGET, 0xFF00FF00, 1.0f, 0);
  const std::vector<uint32_t> picture = fixture.presentAndRead();
  ASSERT_FALSE(picture.empty());
  EXPECT_EQ(picture[0], 0xFF00FF00u);
  EXPECT_EQ(picture[3 * DeviceFixture::width + 7], 0xFF00FF00u);
  EXPECT_EQ(picture[4 * DeviceFixture::width], 0xFF0000FFu);
  EXPECT_EQ(picture[8], 0xFF0000FFu);
}

TEST(FrontBuffer, KeepsThePreviousPresentAndIgnoresLaterDrawing) {
  DeviceFixture fixture;
  ASSERT_TRUE(fixture.ok());
  fixture->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF204060, 1.0f, 0);
  std::vector<uint32_t> first = fixture.presentAndRead();
  ASSERT_FALSE(first.empty());
  // White goes only to the back buffer. If the copy were taken from there instead of from the
  // presented picture, no pixel would match and the count at the end would be 0.
  fixture->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFFFFFF, 1.0f, 0);
  // Read without a second present: still the first picture.
  D3DDISPLAYMODE mode;
  fixture->GetDisplayMode(&mode);
  IDirect3DSurface8* surface = nullptr;
  ASSERT_EQ(fixture->CreateImageSurface(mode.Width, mode.Height, D3DFMT_A8R8G8B8, &surface), D3D_OK);
  // Filled beforehand with the picture's colour: the desktop around the window must not keep it.
  D3DLOCKED_RECT filled;
  ASSERT_EQ(surface->LockRect(&filled, nullptr, 0), D3D_OK);
  // Rows are stepped by Pitch, which counts bytes and may be larger than Width * 4, hence the
  // arithmetic on BYTE pointers before the cast.
  for (UINT y = 0; y < mode.Height; ++y)
    std::fill_n(reinterpret_cast<uint32_t*>(static_cast<BYTE*>(filled.pBits) + y * filled.Pitch), mode.Width,
                0xFF204060u);
  surface->UnlockRect();
  ASSERT_EQ(fixture->GetFrontBuffer(surface), D3D_OK);
  D3DSURFACE_DESC desc;
  surface->GetDesc(&desc);
  EXPECT_EQ(desc.Width, mode.Width);
  EXPECT_EQ(desc.Format, D3DFMT_A8R8G8B8);
  D3DLOCKED_RECT locked;
  ASSERT_EQ(surface->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
  int hits = 0;
  for (UINT y = 0; y < mode.Height; ++y)
    for (UINT x = 0; x < mode.Width; ++x)
      hits += reinterpret_cast<uint32_t*>(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch)[x] == 0xFF204060u;
  surface->UnlockRect();
  surface->Release();
  // The count must match exactly and does not depend on where the window lies. Too many hits mean
  // that pixels around the window kept the colour filled in beforehand; too few mean that part of
  // the picture is missing.
  EXPECT_EQ(hits, static_cast<int>(DeviceFixture::width * DeviceFixture::height));
}

// A window made larger than its back buffer shows the picture stretched to its client area, and
// the copy holds it so: a red left half and a green right half, the client area doubled.
TEST(FrontBuffer, OfAnEnlargedWindowHoldsThePictureStretchedToTheClientArea) {
  DeviceFixture fixture;
  ASSERT_TRUE(fixture.ok());
  const LONG halfWidth = DeviceFixture::width / 2, height = DeviceFixture::height;
  // Clear takes one colour per call, so each half is cleared by its own call with a count of 1.
  // The right edge of the first rectangle is the left edge of the second, which leaves neither a
  // gap nor an overlap.
  const D3DRECT halves[2] = {{0, 0, halfWidth, height}, {halfWidth, 0, 2 * halfWidth, height}};
  ASSERT_EQ(fixture->Clear(1, &halves[0], D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0), D3D_OK);
  ASSERT_EQ(fixture->Clear(1, &halves[1], D3DCLEAR_TARGET, 0xFF00FF00, 1.0f, 0), D3D_OK);
  ASSERT_EQ(fixture->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
  // Adjusting an empty rectangle yields the border alone: left and top come out negative or zero,
  // right and bottom positive or zero. With a left of -8 and a right of 8, say, the outer width is
  // the client width plus 16.
  RECT frame = {0, 0, 0, 0};
  AdjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, FALSE);
  const int clientWidth = 2 * DeviceFixture::width, clientHeight = 2 * DeviceFixture::height;
  // SetWindowPos takes the outer size, so the border is added to the wanted client size. The
  // resize comes after Present and nothing is presented again, so the copy has to stretch the
  // picture already shown to the new client area.
  ASSERT_TRUE(SetWindowPos(fixture.window, nullptr, 0, 0, clientWidth + frame.right - frame.left,
                           clientHeight + frame.bottom - frame.top, SWP_NOMOVE | SWP_NOZORDER));
  RECT outer;
  ASSERT_TRUE(GetWindowRect(fixture.window, &outer));
  // The border's left and top are not positive, so subtracting them moves inwards from the outer
  // corner to the client area's corner on the desktop.
  const int left = outer.left - frame.left, top = outer.top - frame.top;

  D3DDISPLAYMODE mode;
  fixture->GetDisplayMode(&mode);
  IDirect3DSurface8* surface = nullptr;
  ASSERT_EQ(fixture->CreateImageSurface(mode.Width, mode.Height, D3DFMT_A8R8G8B8, &surface), D3D_OK);
  ASSERT_EQ(fixture->GetFrontBuffer(surface), D3D_OK);
  D3DLOCKED_RECT locked;
  ASSERT_EQ(surface->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
  // Takes client coordinates and reads the desktop copy at that place, so x = clientWidth is the
  // first column to the right of the picture.
  auto screen = [&](int x, int y) {
    return reinterpret_cast<const uint32_t*>(static_cast<const BYTE*>(locked.pBits) + (top + y) * locked.Pitch)[left + x];
  };
  EXPECT_EQ(screen(0, 0), 0xFFFF0000u);
  // The columns directly at the seam are left out because a smoothing stretch may mix red and
  // green there. At double size, the pixel one left of the seam has its centre a quarter of a
  // source pixel from the edge and may blend; two left, it is three quarters away and stays pure
  // red.
  EXPECT_EQ(screen(clientWidth / 2 - 2, clientHeight - 1), 0xFFFF0000u);
  EXPECT_EQ(screen(clientWidth / 2 + 1, 0), 0xFF00FF00u);
  EXPECT_EQ(screen(clientWidth - 1, clientHeight - 1), 0xFF00FF00u);
  // The first column to the right of the client area and the first row below it must be opaque
  // black, so the stretch ends exactly at the client size.
  EXPECT_EQ(screen(clientWidth, clientHeight / 2), 0xFF000000u);
  EXPECT_EQ(screen(clientWidth / 2, clientHeight), 0xFF000000u);
  surface->UnlockRect();
  surface->Release();
}

TEST(FrontBuffer, RefusesASurfaceThatIsNotTheDisplaySize) {
  DeviceFixture fixture;
  ASSERT_TRUE(fixture.ok());
  D3DDISPLAYMODE mode;
  fixture->GetDisplayMode(&mode);
  // One size is far too small; the others miss a single row or a single column, so both dimensions
  // have to be compared. Creating such a surface succeeds, and the refusal comes from
  // GetFrontBuffer.
  const UINT sizes[3][2] = {{16, 16}, {mode.Width, mode.Height - 1}, {mode.Width - 1, mode.Height}};
  for (const auto& size : sizes) {
    IDirect3DSurface8* surface = nullptr;
    ASSERT_EQ(fixture->CreateImageSurface(size[0], size[1], D3DFMT_A8R8G8B8, &surface), D3D_OK);
    EXPECT_EQ(fixture->GetFrontBuffer(surface), D3DERR_INVALIDCALL) << size[0] << " x " << size[1];
    surface->Release();
  }
}

struct OversizedWindowCase {
  const char* name;
  int outerLeft, outerTop;  // where the window's outer edge is moved to on the desktop
};

void PrintTo(const OversizedWindowCase& c, std::ostream* out) { *out << c.name; }

class FrontBufferOfAWindowLargerThanTheDisplay : public ::testing::TestWithParam<OversizedWindowCase> {};

// The copy is the desktop at the display's size; the window's picture sits at its client area's
// place, unscaled, and what lies beyond the display is cut off.
TEST_P(FrontBufferOfAWindowLargerThanTheDisplay, HoldsTheVisiblePartOfThePictureInPlace) {
  const OversizedWindowCase& c = GetParam();
  // The display size is needed before the fixture can be built, because the window is sized from
  // it. This short-lived object only answers that question and is released first.
  IDirect3D8* direct3d = Direct3DCreate8(D3D_SDK_VERSION);
  ASSERT_NE(direct3d, nullptr);
  D3DDISPLAYMODE mode;
  ASSERT_EQ(direct3d->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &mode), D3D_OK);
  direct3d->Release();
  const int displayWidth = static_cast<int>(mode.Width), displayHeight = static_cast<int>(mode.Height);
  // The extra 100 columns and 60 rows exceed the shifts of -70 and -50, so the picture still
  // reaches past the right and bottom of the display when the window starts beyond its left and
  // top.
  DeviceFixture fixture(D3DFMT_X8R8G8B8, true, mode.Width + 100, mode.Height + 60);
  ASSERT_TRUE(fixture.ok());
  // SWP_NOSIZE makes the two zeros for the size count for nothing; only the outer corner moves.
  ASSERT_TRUE(SetWindowPos(fixture.window, nullptr, c.outerLeft, c.outerTop, 0, 0, SWP_NOSIZE | SWP_NOZORDER));
  RECT frame = {0, 0, 0, 0};
  AdjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, FALSE);
  const int clientLeft = c.outerLeft - frame.left, clientTop = c.outerTop - frame.top;

  // Four quarters meeting at the display's middle, which lies inside the window in every case.
  const int splitX = displayWidth / 2 - clientLeft, splitY = displayHeight / 2 - clientTop;
  const LONG right = static_cast<LONG>(fixture.pictureWidth), bottom = static_cast<LONG>(fixture.pictureHeight);
  const D3DRECT quarters[4] = {{0, 0, splitX, splitY}, {splitX, 0, right, splitY},
                               {0, splitY, splitX, bottom}, {splitX, splitY, right, bottom}};
  const D3DCOLOR colors[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
  for (int i = 0; i < 4; ++i) ASSERT_EQ(fixture->Clear(1, &quarters[i], D3DCLEAR_TARGET, colors[i], 1.0f, 0), D3D_OK);
  ASSERT_EQ(fixture->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);

  IDirect3DSurface8* surface = nullptr;
  ASSERT_EQ(fixture->CreateImageSurface(mode.Width, mode.Height, D3DFMT_A8R8G8B8, &surface), D3D_OK);
  ASSERT_EQ(fixture->GetFrontBuffer(surface), D3D_OK);
  D3DLOCKED_RECT locked;
  ASSERT_EQ(surface->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
  auto screen = [&](int x, int y) {
    return reinterpret_cast<const uint32_t*>(static_cast<const BYTE*>(locked.pBits) + y * locked.Pitch)[x];
  };
  const int middleX = displayWidth / 2, middleY = displayHeight / 2;
  // The first visible picture pixel: the client corner itself, or the display's edge where the
  // client area starts beyond it.
  const int firstX = std::max(clientLeft, 0), firstY = std::max(clientTop, 0);
  EXPECT_EQ(screen(firstX, firstY), colors[0]);
  // The four pixels around the middle each belong to another quarter, so a copy shifted by one
  // pixel or scaled to fit would put a wrong colour in at least one of them.
  EXPECT_EQ(screen(middleX - 1, middleY - 1), colors[0]);
  EXPECT_EQ(screen(middleX, middleY - 1), colors[1]);
  EXPECT_EQ(screen(middleX - 1, middleY), colors[2]);
  EXPECT_EQ(screen(middleX, middleY), colors[3]);
  EXPECT_EQ(screen(displayWidth - 1, firstY), colors[1]);
  EXPECT_EQ(screen(firstX, displayHeight - 1), colors[2]);
  EXPECT_EQ(screen(displayWidth - 1, displayHeight - 1), colors[3]);
  // Left of and above the client area is desktop, not picture.
  if (clientLeft > 0) {
    EXPECT_NE(screen(clientLeft - 1, middleY - 1), colors[0]);
  }
  // The guard also keeps the read inside the surface, since there is no row above 0.
  if (clientTop > 0) {
    EXPECT_NE(screen(middleX - 1, clientTop - 1), colors[0]);
  }
  surface->UnlockRect();
  surface->Release();
}

INSTANTIATE_TEST_SUITE_P(Placements, FrontBufferOfAWindowLargerThanTheDisplay,
                         ::testing::Values(OversizedWindowCase{"HangingOverTheRightAndBottom", 40, 30},
                                           OversizedWindowCase{"HangingOverEverySide", -70, -50}),
                         [](const ::testing::TestParamInfo<OversizedWindowCase>& info) {
                           return std::string(info.param.name);
                         });

TEST(Scene, DrawingOutsideTheSceneAndNestedScenesFail) {
  DeviceFixture fixture;
  ASSERT_TRUE(fixture.ok());
  setScreenSpace(fixture.device);
  // The triangle, its stride and its vertex format agree, so the draw is refused for lack of an
  // open scene and not for its arguments.
  const ColoredVertex triangle[3] = {{0, 0, 0, 0xFFFFFFFF}, {10, 0, 0, 0xFFFFFFFF}, {0, 10, 0, 0xFFFFFFFF}};
  EXPECT_EQ(fixture.draw(D3DPT_TRIANGLELIST, 1, triangle, sizeof triangle, sizeof triangle[0],
                         D3DFVF_XYZ | D3DFVF_DIFFUSE),
            D3DERR_INVALIDCALL);
  EXPECT_EQ(fixture->BeginScene(), D3D_OK);
  // The refused second BeginScene must not open a nested scene, and the refused Present must not
  // close the open one: after both, exactly one EndScene succeeds and the next fails.
  EXPECT_EQ(fixture->BeginScene(), D3DERR_INVALIDCALL);
  EXPECT_EQ(fixture->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_INVALIDCALL);
  EXPECT_EQ(fixture->EndScene(), D3D_OK);
  EXPECT_EQ(fixture->EndScene(), D3DERR_INVALIDCALL);
}

// Full screen on a display that keeps its own size (1024 x 768): the picture keeps its aspect
// ratio, centred between black bars, also where the window held another picture before.
// Columns and rows are those of the edges of the shown picture and of the bars' pixels beside
// them.
struct FullScreenCase {
  const char* name;
  UINT width, height;
  // Zero-based display pixels, with the last column and row inclusive. A first value of 0 means
  // that there is no bar on that side.
  int firstShownColumn, lastShownColumn, firstShownRow, lastShownRow;
};

void PrintTo(const FullScreenCase& c, std::ostream* out) { *out << c.name; }

class FullScreenPicture : public ::testing::TestWithParam<FullScreenCase> {};

// Whitens the window's own pixels, as an earlier picture may have left them, and leaves the
// device's framebuffer, clear colour and scissor as they were.
void whitenWindowPixels() {
  GLint drawFramebuffer = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawFramebuffer);
  GLfloat clearColor[4];
  glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColor);
  const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
  // glClear respects the scissor rectangle, so with the test left on, only part of the window
  // might turn white.
  glDisable(GL_SCISSOR_TEST);
  // Framebuffer 0 is the window itself; the device may have one of its own bound, which is why the
  // binding is saved above and put back below.
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glClearColor(1, 1, 1, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(drawFramebuffer));
  glClearColor(clearColor[0], clearColor[1], clearColor[2], clearColor[3]);
  if (scissor) glEnable(GL_SCISSOR_TEST);
}

TEST_P(FullScreenPicture, KeepsItsAspectRatioBetweenBlackBars) {
  const FullScreenCase& c = GetParam();
  const HWND window = createTestWindow(1024, 768);
  IDirect3D8* direct3d = Direct3DCreate8(D3D_SDK_VERSION);
  ASSERT_TRUE(window && direct3d);
  D3DPRESENT_PARAMETERS parameters = {};
  parameters.BackBufferWidth = c.width;
  parameters.BackBufferHeight = c.height;
  parameters.BackBufferFormat = D3DFMT_X8R8G8B8;
  parameters.BackBufferCount = 1;
  parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
  parameters.hDeviceWindow = window;
  parameters.Windowed = FALSE;
  IDirect3DDevice8* device = nullptr;
  ASSERT_EQ(direct3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window,
                                   D3DCREATE_HARDWARE_VERTEXPROCESSING, &parameters, &device),
            D3D_OK);
  // The headless display takes the mode's size, a display under a window manager keeps its own:
  // the window that covers it is made that size behind the device's back.
  SDL_Window* shownWindow = win32SdlWindow(window);
  // Full screen is left first, because SDL sizes a full-screen window by its display mode and not
  // by SDL_SetWindowSize.
  SDL_SetWindowFullscreen(shownWindow, 0);
  SDL_SetWindowSize(shownWindow, 1024, 768);
  ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0), D3D_OK);
  // White stands in for the earlier picture. Present has to paint the bars black itself; on a
  // window that was already black, forgotten bars would go unnoticed.
  whitenWindowPixels();
  ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);

  int displayWidth = 0, displayHeight = 0;
  SDL_GL_GetDrawableSize(shownWindow, &displayWidth, &displayHeight);
  ASSERT_EQ(displayWidth, 1024);
  ASSERT_EQ(displayHeight, 768);
  std::vector<uint32_t> shown(size_t(displayWidth) * displayHeight);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  // On a little-endian machine BGRA bytes read as 0xAARRGGBB, so red is 0xFF0000 once the lookup
  // below masks the alpha away. Four bytes per pixel also leave no padding between rows under GL's
  // default packing.
  glReadPixels(0, 0, displayWidth, displayHeight, GL_BGRA, GL_UNSIGNED_BYTE, shown.data());
  // GL counts rows from the bottom.
  auto at = [&](int x, int y) { return shown[size_t(displayHeight - 1 - y) * displayWidth + x] & 0xFFFFFF; };
  const int middleX = displayWidth / 2, middleY = displayHeight / 2;
  // Columns are probed along the middle row and rows along the middle column, so each probe
  // crosses the bars in one direction only.
  for (int x : {c.firstShownColumn, c.lastShownColumn}) EXPECT_EQ(at(x, middleY), 0xFF0000u) << "column " << x;
  for (int y : {c.firstShownRow, c.lastShownRow}) EXPECT_EQ(at(middleX, y), 0xFF0000u) << "row " << y;
  // Without side bars the neighbouring columns would be -1 and 1024, outside the picture read
  // back. The rows below are guarded for the same reason.
  if (c.firstShownColumn > 0) {
    EXPECT_EQ(at(c.firstShownColumn - 1, middleY), 0u);
    EXPECT_EQ(at(c.lastShownColumn + 1, middleY), 0u);
  }
  if (c.firstShownRow > 0) {
    EXPECT_EQ(at(middleX, c.firstShownRow - 1), 0u);
    EXPECT_EQ(at(middleX, c.lastShownRow + 1), 0u);
  }
  // The device goes before the object that created it, and the window last, since the device
  // presents into it.
  device->Release();
  direct3d->Release();
  DestroyWindow(window);
}

INSTANTIATE_TEST_SUITE_P(Modes, FullScreenPicture,
                         ::testing::Values(FullScreenCase{"SameShapeFillsTheDisplay", 800, 600, 0, 1023, 0, 767},
                                           FullScreenCase{"WiderGetsBarsAboveAndBelow", 640, 360, 0, 1023, 96, 671},
                                           FullScreenCase{"SquareGetsBarsLeftAndRight", 600, 600, 128, 895, 0, 767}),
                         [](const ::testing::TestParamInfo<FullScreenCase>& info) { return std::string(info.param.name); });

}  // namespace
