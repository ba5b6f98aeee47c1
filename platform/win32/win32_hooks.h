// Hooks of our Win32 layer that the Win32 API does not have: the SDL window behind a handle for
// the device, full screen, and the controls that tests and deterministic runs use (automatic
// message-box answers, injected input, a virtual cursor, a manual clock).
#pragma once

#include <windows.h>

struct SDL_Window;

// The SDL window of a window handle (created with SDL_WINDOW_OPENGL, hidden until shown);
// null for an unknown or destroyed handle.
SDL_Window* win32SdlWindow(HWND window);

// Makes the window cover its display without a frame (on), the display then running in the
// given mode size as after the platform's mode switch, or returns it to its windowed client
// rectangle (off; the size is not used). The client size change arrives in the window
// procedure as WM_SIZE before this returns. FALSE for an unknown handle or when SDL refuses.
BOOL win32SetFullscreen(HWND window, BOOL on, int modeWidth, int modeHeight);

// The desktop's size in pixels, false when SDL knows no display mode. Without a display it is
// 1280 x 1024 (the Windows build's test display), not SDL's 1024 x 768, which cuts off a
// 1024 x 768 window placed at (20, 30). The page has no desktop beyond its canvas: there it is
// the canvas's size.
bool win32DesktopSize(int& width, int& height);
// The top-left corner of the window's client area on that desktop: where SDL has the window,
// or in the page the canvas's corner, wherever the program asks to place it. Window
// rectangles, the cursor and the front-buffer copy all stand on it.
POINT win32ClientOrigin(SDL_Window* window);

// On: MessageBoxA answers with the default button at once (it still writes to stderr).
// Message boxes never block when there is no display (SDL_VIDEODRIVER offscreen or dummy).
void win32SetAutoAnswerMessageBoxes(bool on);

// Injected input goes into the same queue as translated SDL events, so PeekMessageA returns it
// and DispatchMessageA delivers it to the window procedure like real input. The target is the
// window with the keyboard focus, else the most recently created window; with no window the
// input is dropped.
// WM_KEYDOWN / WM_KEYUP; a down for a key that is already down is an auto-repeat.
void win32InjectKey(int virtualKey, bool down);
// VK_LBUTTON, VK_RBUTTON or VK_MBUTTON: the button-down or button-up message at the cursor.
void win32InjectButton(int virtualKey, bool down);
// One WM_MOUSEWHEEL carrying all notches (positive = forward, 120 per notch).
void win32InjectWheel(int notches);
// Moves the cursor by (dx, dy) screen pixels, as a hand on the mouse would.
void win32InjectMouseMove(int dx, int dy);
// WM_CLOSE, as a click on the close box would send.
void win32InjectClose();

// How many SC_SCREENSAVE and SC_MONITORPOWER commands reached DefWindowProcA: there the
// platform would start the screen saver or let the monitor sleep.
int win32PowerSavingRequests();

// On: the cursor position lives only in this layer (SetCursorPos and injected motion move it,
// the real mouse does not). Always on without a display.
void win32UseVirtualCursor(bool on);
// The ShowCursor display count (the cursor is shown while it is >= 0; it starts at 0).
int win32CursorDisplayCount();

// A manual clock in place of the system's: QueryPerformanceCounter and timeGetTime return what
// win32SetManualClock set last. Without a performance counter, QueryPerformanceFrequency
// reports failure, as on systems that have none.
void win32UseManualClock(bool performanceCounterExists, LONGLONG frequency);
void win32SetManualClock(LONGLONG counter, DWORD milliseconds);
void win32UseSystemClock();
