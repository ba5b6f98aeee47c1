// Inside the Win32 layer: the registered classes, the live windows with their SDL windows and
// screen rectangles, activation and focus, and the SDL video start. Shared by the layer's files.
#pragma once

#include <windows.h>

#include <SDL.h>

#include <string>

struct WindowClassRecord {
    std::string name;
    ATOM atom;
    HINSTANCE instance;
    UINT style;
    WNDPROC procedure;
    HICON icon;
    HICON smallIcon;
};

struct WindowRecord {
    HWND handle;
    SDL_Window* sdlWindow;
    ATOM classAtom;
    WNDPROC procedure;
    DWORD style;  // without WS_VISIBLE and WS_MINIMIZE, which the flags below hold
    DWORD exStyle;
    RECT client;  // the client area in screen coordinates
    RECT windowedClient;  // the client area to return to when full screen ends
    bool visible;
    bool minimized;
    bool fullscreen;
};

// Starts SDL video on first use; false when no video driver works.
bool startVideo();
bool videoStarted();
// No real display: the offscreen or dummy video driver. Message boxes must not block then and
// the cursor can only be virtual.
bool withoutDisplay();
// With no display SDL falls back to a driver that shows nothing: true when that happened
// without the offscreen or dummy driver being asked for.
bool unseenWithoutAsking();

WindowClassRecord* findClass(LPCSTR nameOrAtom, HINSTANCE instance);
WindowClassRecord* addClass(const WindowClassRecord& record);
bool removeClass(const WindowClassRecord* record);
bool classHasWindows(ATOM atom);

// Null for handles that are unknown or destroyed; handles are never reused.
WindowRecord* findWindow(HWND handle);
WindowRecord* findWindowBySdlId(Uint32 sdlWindowId);
WindowRecord* addWindow(const WindowRecord& record);  // assigns the handle
void removeWindow(HWND handle);
// The window that receives keyboard input: the focus window, else the newest window.
HWND inputWindow();

HWND activeWindow();
HWND focusWindow();
// Makes the window the active one, sending WM_ACTIVATE to the old and the new one.
void activateWindow(HWND handle);
void setFocusWindow(HWND handle);
// Called while a window is destroyed: it stops being active or focused.
void forgetActivation(HWND handle);

// Messages queued for a destroyed window are dropped, as the platform drops them.
void forgetQueuedMessages(HWND handle);

// Sends WM_SIZE when the client size differs from the recorded one, after recording it.
void recordClientSize(HWND handle, int width, int height);
