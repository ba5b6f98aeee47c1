// Window classes and windows over SDL windows: registration, creation and destruction, styles,
// placement, showing and activation, frame sizes, rectangles, icons and cursors, full screen.
#include "fullscreen_host.h"
#include "gl_window_host.h"
#include "win32_hooks.h"
#include "window_loss_host.h"
#include "window_registry.h"

#include <limits>

namespace {

// Our own frame sizes: the sizing frame and the caption bar of an overlapped window.
constexpr int sizingFrame = 8;
constexpr int captionHeight = 23;
// Where CW_USEDEFAULT puts a window's outer top-left corner, and the size it gives.
constexpr int defaultOuterLeft = 24;
constexpr int defaultOuterTop = 24;
constexpr int defaultOuterWidth = 640;
constexpr int defaultOuterHeight = 480;

// The resources this program has: its icon 101, the stock arrow and the application icon.
constexpr WORD programIconId = 101;
constexpr WORD stockArrowId = 32512;
constexpr WORD stockApplicationIconId = 32512;
HICON const programIcon = reinterpret_cast<HICON>(static_cast<UINT_PTR>(0x7A000 + programIconId));
HICON const applicationIcon = reinterpret_cast<HICON>(static_cast<UINT_PTR>(0x7B000));
HCURSOR const arrowCursor = reinterpret_cast<HCURSOR>(static_cast<UINT_PTR>(0x7C000));

bool framed(DWORD style) {
    return (style & (WS_CAPTION | WS_THICKFRAME)) != 0;
}

// The frames drawn here: none, and the overlapped window's sizing frame under its caption. The
// platform sizes its other frames (dialog frame, thin border, client edge, menu bar) by system
// metrics that no documentation fixes, and the program asks for none of them, so they are
// refused rather than guessed.
bool frameProvided(DWORD style, BOOL menu, DWORD exStyle) {
    const DWORD frame = style & (WS_CAPTION | WS_THICKFRAME);
    return !menu && (exStyle & WS_EX_CLIENTEDGE) == 0 && (frame == 0 || frame == (WS_CAPTION | WS_THICKFRAME));
}

int width(const RECT& r) {
    return r.right - r.left;
}

int height(const RECT& r) {
    return r.bottom - r.top;
}

// The frame sizes around a client area: how far each outer edge lies outside it.
RECT frameOf(DWORD style, BOOL menu, DWORD exStyle) {
    RECT zero = {0, 0, 0, 0};
    AdjustWindowRectEx(&zero, style, menu, exStyle);
    return {-zero.left, -zero.top, zero.right, zero.bottom};
}

RECT outerOf(const WindowRecord& window) {
    RECT outer = window.client;
    AdjustWindowRectEx(&outer, window.style, FALSE, window.exStyle);
    return outer;
}

// A little lit sphere on black, the picture behind the program's icon resource.
void setProgramIcon(SDL_Window* sdlWindow) {
    constexpr int size = 32;
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_RGBA32);
    if (!icon) return;
    Uint32* pixels = static_cast<Uint32*>(icon->pixels);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            float dx = (x - 12.0f) / 14.0f, dy = (y - 11.0f) / 14.0f;
            float glow = 1.0f - (dx * dx + dy * dy);
            Uint8 level = glow > 0.0f ? static_cast<Uint8>(255.0f * glow) : 0;
            pixels[y * (icon->pitch / 4) + x] =
                SDL_MapRGBA(icon->format, level, level, static_cast<Uint8>(level / 2 + 32), 255);
        }
    }
    SDL_SetWindowIcon(sdlWindow, icon);
    SDL_FreeSurface(icon);
}

void applyStyleToSdl(const WindowRecord& window) {
    if (!window.sdlWindow || window.fullscreen) return;
    SDL_SetWindowBordered(window.sdlWindow, framed(window.style) ? SDL_TRUE : SDL_FALSE);
    SDL_SetWindowResizable(window.sdlWindow,
                           (window.style & WS_THICKFRAME) ? SDL_TRUE : SDL_FALSE);
}

void showSdlWindow(WindowRecord& window, bool show) {
    window.visible = show;
    if (!window.sdlWindow) return;
    if (show)
        SDL_ShowWindow(window.sdlWindow);
    else
        SDL_HideWindow(window.sdlWindow);
}

// The rectangle with its top-left corner moved there, its size kept.
RECT movedTo(const RECT& rectangle, POINT corner) {
    return {corner.x, corner.y, corner.x + width(rectangle), corner.y + height(rectangle)};
}

void moveClientTo(WindowRecord& window, int left, int top) {
    window.client = movedTo(window.client, {left, top});
}

// Moves and sizes the SDL window to the client area, then reports a new size. The client area
// stands where the host then has it, which in the page is not where it was asked to go.
void placeClient(HWND handle, RECT client) {
    WindowRecord* window = findWindow(handle);
    if (!window) return;
    if (window->sdlWindow) {
        SDL_SetWindowPosition(window->sdlWindow, client.left, client.top);
        SDL_SetWindowSize(window->sdlWindow, width(client) > 0 ? width(client) : 1,
                          height(client) > 0 ? height(client) : 1);
        client = movedTo(client, win32ClientOrigin(window->sdlWindow));
    }
    moveClientTo(*window, client.left, client.top);
    recordClientSize(handle, width(client), height(client));
}

}  // namespace

BOOL WINAPI AdjustWindowRectEx(LPRECT lpRect, DWORD dwStyle, BOOL bMenu, DWORD dwExStyle) {
    if (!lpRect || !frameProvided(dwStyle, bMenu, dwExStyle)) return FALSE;
    const int side = framed(dwStyle) ? sizingFrame : 0;
    const int top = framed(dwStyle) ? sizingFrame + captionHeight : 0;
    // A rectangle whose frame, or whose framed width or height, leaves the LONG range is
    // refused unchanged, so neither this nor the caller's size arithmetic overflows.
    const long long left = static_cast<long long>(lpRect->left) - side;
    const long long topEdge = static_cast<long long>(lpRect->top) - top;
    const long long right = static_cast<long long>(lpRect->right) + side;
    const long long bottom = static_cast<long long>(lpRect->bottom) + side;
    for (long long value : {left, topEdge, right, bottom, right - left, bottom - topEdge})
        if (value < std::numeric_limits<LONG>::min() || value > std::numeric_limits<LONG>::max()) return FALSE;
    lpRect->left = static_cast<LONG>(left);
    lpRect->top = static_cast<LONG>(topEdge);
    lpRect->right = static_cast<LONG>(right);
    lpRect->bottom = static_cast<LONG>(bottom);
    return TRUE;
}

BOOL WINAPI AdjustWindowRect(LPRECT lpRect, DWORD dwStyle, BOOL bMenu) {
    return AdjustWindowRectEx(lpRect, dwStyle, bMenu, 0);
}

ATOM WINAPI RegisterClassExA(const WNDCLASSEXA* lpwcx) {
    if (!lpwcx || lpwcx->cbSize != sizeof(WNDCLASSEXA) || !lpwcx->lpfnWndProc) return 0;
    LPCSTR name = lpwcx->lpszClassName;
    if (!name || IS_INTRESOURCE(name) || !*name) return 0;
    if (findClass(name, lpwcx->hInstance)) return 0;  // already registered
    WindowClassRecord record = {name,           0,           lpwcx->hInstance,
                                lpwcx->style,   lpwcx->lpfnWndProc, lpwcx->hIcon,
                                lpwcx->hIconSm};
    return addClass(record)->atom;
}

BOOL WINAPI UnregisterClassA(LPCSTR lpClassName, HINSTANCE hInstance) {
    WindowClassRecord* record = findClass(lpClassName, hInstance);
    if (!record || classHasWindows(record->atom)) return FALSE;
    return removeClass(record) ? TRUE : FALSE;
}

HWND WINAPI CreateWindowExA(DWORD dwExStyle, LPCSTR lpClassName, LPCSTR lpWindowName,
                            DWORD dwStyle, int X, int Y, int nWidth, int nHeight,
                            HWND /*hWndParent*/, HMENU hMenu, HINSTANCE hInstance,
                            LPVOID /*lpParam*/) {
    const WindowClassRecord* windowClass = findClass(lpClassName, hInstance);
    // The platform fails to make a window where there is no display; running unseen must be
    // asked for.
    if (!windowClass || !frameProvided(dwStyle, hMenu != nullptr, dwExStyle) || !startVideo() ||
        unseenWithoutAsking())
        return nullptr;
    DWORD style = dwStyle & ~(WS_VISIBLE | WS_MINIMIZE);
    RECT frame = frameOf(style, hMenu != nullptr, dwExStyle);
    const long long outerLeft = X == CW_USEDEFAULT ? defaultOuterLeft : X;
    const long long outerTop = X == CW_USEDEFAULT ? defaultOuterTop : Y;
    const long long outerWidth = nWidth == CW_USEDEFAULT ? defaultOuterWidth : nWidth;
    const long long outerHeight = nWidth == CW_USEDEFAULT ? defaultOuterHeight : nHeight;
    // A window whose client rectangle, or its width or height, leaves the LONG range cannot
    // be made.
    const long long edges[4] = {outerLeft + frame.left, outerTop + frame.top,
                                outerLeft + outerWidth - frame.right,
                                outerTop + outerHeight - frame.bottom};
    for (long long edge : {edges[0], edges[1], edges[2], edges[3], edges[2] - edges[0],
                           edges[3] - edges[1]})
        if (edge < std::numeric_limits<LONG>::min() || edge > std::numeric_limits<LONG>::max())
            return nullptr;
    RECT client = {static_cast<LONG>(edges[0]), static_cast<LONG>(edges[1]),
                   static_cast<LONG>(edges[2]), static_cast<LONG>(edges[3])};
    if (client.right < client.left) client.right = client.left;
    if (client.bottom < client.top) client.bottom = client.top;

    // SDL needs at least one pixel; the record keeps the size asked for.
    int sdlWidth = width(client) > 0 ? width(client) : 1;
    int sdlHeight = height(client) > 0 ? height(client) : 1;
    Uint32 flags = SDL_WINDOW_HIDDEN;
    if (!framed(style)) flags |= SDL_WINDOW_BORDERLESS;
    if (style & WS_THICKFRAME) flags |= SDL_WINDOW_RESIZABLE;
    const char* title = lpWindowName ? lpWindowName : "";
    SDL_Window* sdlWindow = hostCreateGlWindow(title, client.left, client.top, sdlWidth, sdlHeight, flags);
    // A driver without OpenGL still gets its window; the device then reports its own failure.
    if (!sdlWindow)
        sdlWindow = SDL_CreateWindow(title, client.left, client.top, sdlWidth, sdlHeight, flags);
    if (!sdlWindow) return nullptr;
    hostWatchWindow(sdlWindow);
    if (windowClass->smallIcon == programIcon || windowClass->icon == programIcon)
        setProgramIcon(sdlWindow);
    client = movedTo(client, win32ClientOrigin(sdlWindow));

    WindowRecord record = {nullptr, sdlWindow, windowClass->atom, windowClass->procedure,
                           style,   dwExStyle, client,           client,
                           false,   false,     false};
    HWND handle = addWindow(record)->handle;
    // As on the platform, the procedure hears the window's size while it is being created.
    SendMessageA(handle, WM_SIZE, SIZE_RESTORED, MAKELPARAM(width(client), height(client)));
    if (dwStyle & WS_VISIBLE) ShowWindow(handle, SW_SHOW);
    return findWindow(handle) ? handle : nullptr;
}

BOOL WINAPI DestroyWindow(HWND hWnd) {
    WindowRecord* window = findWindow(hWnd);
    if (!window) return FALSE;
    SendMessageA(hWnd, WM_DESTROY, 0, 0);
    window = findWindow(hWnd);
    if (!window) return TRUE;  // the procedure destroyed it itself
    forgetActivation(hWnd);
    forgetQueuedMessages(hWnd);
    if (window->sdlWindow) {
        hostBeforeDestroy(window->sdlWindow);
        SDL_DestroyWindow(window->sdlWindow);
    }
    removeWindow(hWnd);
    return TRUE;
}

BOOL WINAPI ShowWindow(HWND hWnd, int nCmdShow) {
    WindowRecord* window = findWindow(hWnd);
    if (!window) return FALSE;
    BOOL wasVisible = window->visible ? TRUE : FALSE;
    switch (nCmdShow) {
        case SW_HIDE:
            showSdlWindow(*window, false);
            return wasVisible;
        case SW_MINIMIZE:
        case SW_SHOWMINIMIZED:
        case SW_SHOWMINNOACTIVE:
            showSdlWindow(*window, true);
            if (window->sdlWindow) SDL_MinimizeWindow(window->sdlWindow);
            if (!window->minimized) {
                window->minimized = true;
                SendMessageA(hWnd, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 1), 0);
            }
            return wasVisible;
        case SW_RESTORE:
            showSdlWindow(*window, true);
            if (window->sdlWindow) SDL_RestoreWindow(window->sdlWindow);
            if (window->minimized) {
                window->minimized = false;
                SendMessageA(hWnd, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0), 0);
            }
            activateWindow(hWnd);
            return wasVisible;
        case SW_SHOWNA:
        case SW_SHOWNOACTIVATE:
            showSdlWindow(*window, true);
            return wasVisible;
        case SW_MAXIMIZE:
            showSdlWindow(*window, true);
            if (window->sdlWindow) SDL_MaximizeWindow(window->sdlWindow);
            activateWindow(hWnd);
            return wasVisible;
        default:
            showSdlWindow(*window, true);
            activateWindow(hWnd);
            return wasVisible;
    }
}

BOOL WINAPI SetForegroundWindow(HWND hWnd) {
    WindowRecord* window = findWindow(hWnd);
    if (!window) return FALSE;
    if (window->sdlWindow && window->visible) SDL_RaiseWindow(window->sdlWindow);
    activateWindow(hWnd);
    return TRUE;
}

HWND WINAPI SetFocus(HWND hWnd) {
    HWND previous = focusWindow();
    if (hWnd && !findWindow(hWnd)) return nullptr;
    setFocusWindow(hWnd);
    return previous;
}

BOOL WINAPI SetWindowPos(HWND hWnd, HWND /*hWndInsertAfter*/, int X, int Y, int cx, int cy,
                         UINT uFlags) {
    WindowRecord* window = findWindow(hWnd);
    if (!window) return FALSE;
    RECT outer = outerOf(*window);
    if (!(uFlags & SWP_NOMOVE)) {
        outer.right += X - outer.left;
        outer.bottom += Y - outer.top;
        outer.left = X;
        outer.top = Y;
    }
    if (!(uFlags & SWP_NOSIZE)) {
        outer.right = outer.left + cx;
        outer.bottom = outer.top + cy;
    }
    RECT frame = frameOf(window->style, FALSE, window->exStyle);
    RECT client = {outer.left + frame.left, outer.top + frame.top, outer.right - frame.right,
                   outer.bottom - frame.bottom};
    if (client.right < client.left) client.right = client.left;
    if (client.bottom < client.top) client.bottom = client.top;
    if (!window->fullscreen) placeClient(hWnd, client);

    window = findWindow(hWnd);
    if (!window) return TRUE;
    if (uFlags & SWP_HIDEWINDOW) {
        showSdlWindow(*window, false);
    } else if (uFlags & SWP_SHOWWINDOW) {
        showSdlWindow(*window, true);
        if (!(uFlags & SWP_NOACTIVATE)) activateWindow(hWnd);
    }
    return TRUE;
}

LONG WINAPI SetWindowLongA(HWND hWnd, int nIndex, LONG dwNewLong) {
    WindowRecord* window = findWindow(hWnd);
    if (!window) return 0;
    LONG previous = GetWindowLongA(hWnd, nIndex);
    if (nIndex == GWL_STYLE || nIndex == GWL_EXSTYLE) {
        const DWORD style = nIndex == GWL_STYLE ? static_cast<DWORD>(dwNewLong) : window->style;
        const DWORD exStyle = nIndex == GWL_EXSTYLE ? static_cast<DWORD>(dwNewLong) : window->exStyle;
        if (!frameProvided(style, FALSE, exStyle)) return 0;
    }
    if (nIndex == GWL_STYLE) {
        DWORD style = static_cast<DWORD>(dwNewLong);
        window->style = style & ~(WS_VISIBLE | WS_MINIMIZE);
        applyStyleToSdl(*window);
        // The client area stays where it is; only the frame drawn around it changes.
        if (((style & WS_VISIBLE) != 0) != window->visible)
            showSdlWindow(*window, (style & WS_VISIBLE) != 0);
    } else if (nIndex == GWL_EXSTYLE) {
        window->exStyle = static_cast<DWORD>(dwNewLong);
    } else {
        return 0;
    }
    return previous;
}

LONG WINAPI GetWindowLongA(HWND hWnd, int nIndex) {
    const WindowRecord* window = findWindow(hWnd);
    if (!window) return 0;
    if (nIndex == GWL_STYLE) {
        DWORD style = window->style;
        if (window->visible) style |= WS_VISIBLE;
        if (window->minimized) style |= WS_MINIMIZE;
        return static_cast<LONG>(style);
    }
    if (nIndex == GWL_EXSTYLE) return static_cast<LONG>(window->exStyle);
    return 0;
}

BOOL WINAPI GetWindowRect(HWND hWnd, LPRECT lpRect) {
    const WindowRecord* window = findWindow(hWnd);
    if (!window || !lpRect) return FALSE;
    // A full-screen window has no frame on screen, whatever its style says.
    *lpRect = window->fullscreen ? window->client : outerOf(*window);
    return TRUE;
}

BOOL WINAPI GetClientRect(HWND hWnd, LPRECT lpRect) {
    const WindowRecord* window = findWindow(hWnd);
    if (!window || !lpRect) return FALSE;
    *lpRect = {0, 0, width(window->client), height(window->client)};
    return TRUE;
}

BOOL WINAPI ClientToScreen(HWND hWnd, LPPOINT lpPoint) {
    const WindowRecord* window = findWindow(hWnd);
    if (!window || !lpPoint) return FALSE;
    lpPoint->x += window->client.left;
    lpPoint->y += window->client.top;
    return TRUE;
}

HICON WINAPI LoadIconA(HINSTANCE hInstance, LPCSTR lpIconName) {
    if (!IS_INTRESOURCE(lpIconName)) return nullptr;
    WORD id = LOWORD(lpIconName);
    if (!hInstance) return id == stockApplicationIconId ? applicationIcon : nullptr;
    return hInstance == GetModuleHandleA(nullptr) && id == programIconId ? programIcon : nullptr;
}

HCURSOR WINAPI LoadCursorA(HINSTANCE hInstance, LPCSTR lpCursorName) {
    // The module has no cursor resources of its own; SDL's default cursor is the arrow.
    if (hInstance || !IS_INTRESOURCE(lpCursorName)) return nullptr;
    return LOWORD(lpCursorName) == stockArrowId ? arrowCursor : nullptr;
}

SDL_Window* win32SdlWindow(HWND window) {
    const WindowRecord* record = findWindow(window);
    return record ? record->sdlWindow : nullptr;
}

BOOL win32SetFullscreen(HWND window, BOOL on, int modeWidth, int modeHeight) {
    WindowRecord* record = findWindow(window);
    if (!record || !record->sdlWindow) return FALSE;
    bool wanted = on != FALSE;
    if (record->fullscreen == wanted) return TRUE;
    if (wanted) {
        SDL_Rect bounds;
        int display = SDL_GetWindowDisplayIndex(record->sdlWindow);
        if (SDL_GetDisplayBounds(display < 0 ? 0 : display, &bounds) != 0) return FALSE;
        if (!hostShowFullscreen(record->sdlWindow, true)) return FALSE;
        record->windowedClient = record->client;
        record->fullscreen = true;
        // The picture is stretched over the desktop, but the window covers a display of the
        // mode's size, so its client rectangle and the front buffer are the frame's.
        moveClientTo(*record, bounds.x, bounds.y);
        recordClientSize(window, modeWidth, modeHeight);
        return TRUE;
    }
    if (!hostShowFullscreen(record->sdlWindow, false)) return FALSE;
    record->fullscreen = false;
    applyStyleToSdl(*record);
    placeClient(window, record->windowedClient);
    return TRUE;
}
