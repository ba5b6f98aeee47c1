// A deterministic run over the real Win32 and Direct3D 8: the program's imports of the clocks,
// the cursor and the message box are redirected here, scripted input is posted to the window
// as real input would arrive, and the picture is read from the back buffer right before
// Present, since the front buffer of a hidden or virtual display may read back black (Wine's
// GetFrontBuffer copies black in a window). For the same reason a front-buffer copy that the
// platform grants gets the last presented frame at the client area's place, as the screen
// shows it, so that the program's own screenshots hold the frame.
#include "run_platform.h"

#include "device_hooks.h"
#include "import_patch.h"

#include "core/device_globals.h"

#include <d3d8.h>
#include <windows.h>

#include <cstdio>

namespace {

// Stands in for the clocks, the cursor and the message box, feeds scripted input to the window and
// copies frames before they are presented. takeOverPlatform redirects the executable's imports to
// functions here that answer from the variables below, which setRunClock and the inject functions
// update. For a picture, pictureNextFrame has to come before the frame: it arms takeBackBuffer,
// which the Present hook calls, and takeFramePicture afterwards hands out the stored copy.
LONGLONG manualFrequency = 0;
LONGLONG manualCounter = 0;
DWORD manualMilliseconds = 0;
POINT virtualCursor = {0, 0};
// Indexed by virtual-key code. It supplies the previous-state bit of key messages and the Shift
// and Ctrl flags of mouse messages.
bool injectedKeyDown[256] = {};
WPARAM heldButtons = 0;  // MK_LBUTTON, MK_RBUTTON, MK_MBUTTON

bool pictureWanted = false;
bool pictureTaken = false;
FramePicture takenPicture;
FramePicture presentedFrame;  // empty until a frame is presented on the hooked device

BOOL WINAPI manualQueryPerformanceFrequency(LARGE_INTEGER* frequency) {
    frequency->QuadPart = manualFrequency;
    return TRUE;
}

BOOL WINAPI manualQueryPerformanceCounter(LARGE_INTEGER* counter) {
    counter->QuadPart = manualCounter;
    return TRUE;
}

DWORD WINAPI manualTimeGetTime() {
    return manualMilliseconds;
}

BOOL WINAPI virtualGetCursorPos(POINT* point) {
    if (!point) return FALSE;
    *point = virtualCursor;
    return TRUE;
}

BOOL WINAPI virtualSetCursorPos(int x, int y) {
    virtualCursor = {x, y};
    return TRUE;
}

struct Button {
    int id;
    const char* text;
};

// The buttons of a message box type in order; MB_DEFBUTTONn picks the n-th, one beyond them
// falls back to the first.
int answeredButton(UINT type, const char*& text) {
    static const Button ok[] = {{IDOK, "OK"}};
    static const Button okCancel[] = {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
    static const Button yesNo[] = {{IDYES, "Yes"}, {IDNO, "No"}};
    static const Button yesNoCancel[] = {{IDYES, "Yes"}, {IDNO, "No"}, {IDCANCEL, "Cancel"}};
    const Button* buttons = ok;
    UINT count = 1;
    switch (type & MB_TYPEMASK) {
        case MB_OKCANCEL: buttons = okCancel; count = 2; break;
        case MB_YESNO: buttons = yesNo; count = 2; break;
        case MB_YESNOCANCEL: buttons = yesNoCancel; count = 3; break;
        default: break;
    }
    // MB_DEFBUTTON2 is 0x100, so the shift gives a zero-based index. MB_YESNO with MB_DEFBUTTON2
    // gives index 1 and answers IDNO; with MB_DEFBUTTON3 index 2 is not below the count of 2, so
    // it becomes 0 and answers IDYES.
    UINT index = (type & MB_DEFMASK) >> 8;
    if (index >= count) index = 0;
    text = buttons[index].text;
    return buttons[index].id;
}

int WINAPI answeredMessageBoxA(HWND, LPCSTR text, LPCSTR caption, UINT type) {
    const char* button = "";
    const int answer = answeredButton(type, button);
    std::fprintf(stderr, "%s: %s\n  -> %s (answered automatically)\n", caption ? caption : "Error",
                 text ? text : "", button);
    std::fflush(stderr);
    return answer;
}

// A function that is not imported is only reported and the run goes on. The original address is
// dropped, because the replacements here do not call it.
void redirect(const char* module, const char* function, void* replacement) {
    void* original = nullptr;
    if (!patchImport(module, function, replacement, &original))
        std::fprintf(stderr, "deterministic run: %s!%s is not imported\n", module, function);
}

// Builds the lParam of a key message: repeat count 1 in the low word, scan code from bit 16,
// previous state in bit 30, release in bit 31. With scan code 0x11 a first press gives 0x00110001,
// a repeated press 0x40110001 and a release 0xC0110001.
LPARAM keyBits(int virtualKey, bool down, bool wasDown) {
    const UINT scanCode = MapVirtualKeyA(static_cast<UINT>(virtualKey), MAPVK_VK_TO_VSC);
    LPARAM bits = 1 | static_cast<LPARAM>(scanCode & 0xFF) << 16;
    if (wasDown || !down) bits |= LPARAM{1} << 30;
    if (!down) bits |= LPARAM{1} << 31;
    return bits;
}

// The key and button flags that mouse messages carry in their low word.
WPARAM mouseKeyFlags() {
    WPARAM flags = heldButtons;
    if (injectedKeyDown[VK_SHIFT]) flags |= MK_SHIFT;
    if (injectedKeyDown[VK_CONTROL]) flags |= MK_CONTROL;
    return flags;
}

POINT cursorInClient() {
    POINT point = virtualCursor;
    ScreenToClient(mainWindow, &point);
    return point;
}

// Red, green and blue of one back-buffer pixel in the formats a back buffer may have.
void pixelRgb(D3DFORMAT format, const BYTE* pixel, BYTE* rgb) {
    switch (format) {
        case D3DFMT_R5G6B5: {
            // The two bytes are stored low byte first.
            const unsigned value = pixel[0] | pixel[1] << 8;
            // Scaling by 255/31 stretches five bits over the full byte range: 31 becomes 255 and
            // 16 becomes 131. Green has six bits here and so divides by 63.
            rgb[0] = static_cast<BYTE>(((value >> 11) & 31) * 255 / 31);
            rgb[1] = static_cast<BYTE>(((value >> 5) & 63) * 255 / 63);
            rgb[2] = static_cast<BYTE>((value & 31) * 255 / 31);
            return;
        }
        case D3DFMT_X1R5G5B5:
        case D3DFMT_A1R5G5B5: {
            const unsigned value = pixel[0] | pixel[1] << 8;
            rgb[0] = static_cast<BYTE>(((value >> 10) & 31) * 255 / 31);
            rgb[1] = static_cast<BYTE>(((value >> 5) & 31) * 255 / 31);
            rgb[2] = static_cast<BYTE>((value & 31) * 255 / 31);
            return;
        }
        default:  // X8R8G8B8, A8R8G8B8 and R8G8B8 hold blue, green, red from the first byte
            rgb[0] = pixel[2];
            rgb[1] = pixel[1];
            rgb[2] = pixel[0];
    }
}

int bytesPerPixel(D3DFORMAT format) {
    switch (format) {
        case D3DFMT_R5G6B5:
        case D3DFMT_X1R5G5B5:
        case D3DFMT_A1R5G5B5: return 2;
        case D3DFMT_R8G8B8: return 3;
        case D3DFMT_X8R8G8B8:
        case D3DFMT_A8R8G8B8: return 4;
        // Zero makes copyPicture refuse the format, so the default branch of pixelRgb sees only
        // the three- and four-byte formats listed here.
        default: return 0;
    }
}

bool copyPicture(IDirect3DSurface8* surface, const D3DSURFACE_DESC& description,
                 FramePicture& picture) {
    const int size = bytesPerPixel(description.Format);
    D3DLOCKED_RECT locked;
    if (size == 0 || FAILED(surface->LockRect(&locked, nullptr, D3DLOCK_READONLY))) return false;
    picture.width = static_cast<int>(description.Width);
    picture.height = static_cast<int>(description.Height);
    picture.rgb.assign(static_cast<size_t>(picture.width) * picture.height * 3, 0);
    for (int y = 0; y < picture.height; ++y) {
        const BYTE* row = static_cast<const BYTE*>(locked.pBits) + static_cast<size_t>(y) * locked.Pitch;
        BYTE* out = &picture.rgb[static_cast<size_t>(y) * picture.width * 3];
        for (int x = 0; x < picture.width; ++x) pixelRgb(description.Format, row + x * size, out + x * 3);
    }
    surface->UnlockRect();
    return true;
}

// The back buffer through a system-memory copy: the back buffer itself cannot be locked.
bool readBackBuffer(IDirect3DDevice8* device, FramePicture& picture) {
    IDirect3DSurface8* back = nullptr;
    IDirect3DSurface8* copy = nullptr;
    D3DSURFACE_DESC description;
    const bool read = SUCCEEDED(device->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &back)) &&
                      SUCCEEDED(back->GetDesc(&description)) &&
                      SUCCEEDED(device->CreateImageSurface(description.Width, description.Height,
                                                           description.Format, &copy)) &&
                      SUCCEEDED(device->CopyRects(back, nullptr, 0, copy, nullptr)) &&
                      copyPicture(copy, description, picture);
    if (copy) copy->Release();
    if (back) back->Release();
    return read;
}

void keepPresentedFrame(IDirect3DDevice8* device) {
    if (!readBackBuffer(device, presentedFrame)) presentedFrame = FramePicture{};
    if (!pictureWanted) return;
    pictureTaken = !presentedFrame.rgb.empty();
    takenPicture = presentedFrame;
}

// The presented frame over the copy's client area, in the copy's A8R8G8B8.
void showPresentedFrame(IDirect3DSurface8* destination) {
    D3DSURFACE_DESC description;
    D3DLOCKED_RECT locked;
    POINT origin = {0, 0};
    if (presentedFrame.rgb.empty() || !ClientToScreen(mainWindow, &origin) ||
        FAILED(destination->GetDesc(&description)) || description.Format != D3DFMT_A8R8G8B8 ||
        FAILED(destination->LockRect(&locked, nullptr, 0)))
        return;
    for (int y = 0; y < presentedFrame.height; ++y) {
        const LONG screenY = origin.y + y;
        if (screenY < 0 || screenY >= static_cast<LONG>(description.Height)) continue;
        auto* row = reinterpret_cast<DWORD*>(static_cast<BYTE*>(locked.pBits) +
                                             static_cast<size_t>(screenY) * locked.Pitch);
        for (int x = 0; x < presentedFrame.width; ++x) {
            const LONG screenX = origin.x + x;
            if (screenX < 0 || screenX >= static_cast<LONG>(description.Width)) continue;
            const BYTE* rgb = &presentedFrame.rgb[(static_cast<size_t>(y) * presentedFrame.width + x) * 3];
            row[screenX] = 0xFF000000u | DWORD{rgb[0]} << 16 | DWORD{rgb[1]} << 8 | rgb[2];
        }
    }
    destination->UnlockRect();
}

bool hookCurrentDevice() {
    return d3dDevice && hookDevice(d3dDevice, keepPresentedFrame, showPresentedFrame);
}

}  // namespace

// Started from a console, a GUI-subsystem program has no console of its own and its standard
// streams lead nowhere (the run-time's _fileno gives -2 for them), so it joins the console of
// the program that started it. The run-time does not reopen such a stream, so the console gets
// a stream of its own. Redirected streams stay as they are.
FILE* consoleStream(FILE* stream) {
    static FILE* console = nullptr;
    if (_fileno(stream) != -2) return stream;
    if (!console && AttachConsole(ATTACH_PARENT_PROCESS)) console = std::fopen("CONOUT$", "w");
    return console ? console : stream;
}

void takeOverPlatform(bool fixedClock, LONGLONG clockFrequency) {
    redirect("user32.dll", "MessageBoxA", reinterpret_cast<void*>(answeredMessageBoxA));
    // The real position must be read before the next line: once redirected, this very call would
    // end in virtualGetCursorPos and copy the variable onto itself.
    GetCursorPos(&virtualCursor);
    redirect("user32.dll", "GetCursorPos", reinterpret_cast<void*>(virtualGetCursorPos));
    redirect("user32.dll", "SetCursorPos", reinterpret_cast<void*>(virtualSetCursorPos));
    if (fixedClock) {
        // Set before the redirect, so that the replacement has its frequency from the first call
        // on.
        manualFrequency = clockFrequency;
        redirect("kernel32.dll", "QueryPerformanceFrequency",
                 reinterpret_cast<void*>(manualQueryPerformanceFrequency));
        redirect("kernel32.dll", "QueryPerformanceCounter",
                 reinterpret_cast<void*>(manualQueryPerformanceCounter));
        redirect("winmm.dll", "timeGetTime", reinterpret_cast<void*>(manualTimeGetTime));
    }
}

void setRunClock(LONGLONG counter, DWORD milliseconds) {
    manualCounter = counter;
    manualMilliseconds = milliseconds;
}

void injectKey(int virtualKey, bool down) {
    if (virtualKey <= 0 || virtualKey > 255) return;
    // From the first scripted key on, a key may ask for a screenshot: every frame is kept.
    hookCurrentDevice();
    const LPARAM bits = keyBits(virtualKey, down, injectedKeyDown[virtualKey]);
    injectedKeyDown[virtualKey] = down;
    PostMessageA(mainWindow, down ? WM_KEYDOWN : WM_KEYUP, static_cast<WPARAM>(virtualKey), bits);
}

void injectButton(int virtualKey, bool down) {
    UINT message;
    WPARAM flag;
    switch (virtualKey) {
        case VK_LBUTTON: message = down ? WM_LBUTTONDOWN : WM_LBUTTONUP; flag = MK_LBUTTON; break;
        case VK_RBUTTON: message = down ? WM_RBUTTONDOWN : WM_RBUTTONUP; flag = MK_RBUTTON; break;
        case VK_MBUTTON: message = down ? WM_MBUTTONDOWN : WM_MBUTTONUP; flag = MK_MBUTTON; break;
        default: return;
    }
    // Updated before the message is built: as with real input, a press carries its own button flag
    // and a release no longer does.
    heldButtons = down ? heldButtons | flag : heldButtons & ~flag;
    const POINT client = cursorInClient();
    PostMessageA(mainWindow, message, mouseKeyFlags(), MAKELPARAM(client.x, client.y));
}

void injectWheel(int notches) {
    if (notches == 0) return;
    // The high word holds a signed distance: one notch back is -120, stored as 0xFF88.
    const WORD delta = static_cast<WORD>(notches * WHEEL_DELTA);
    // Unlike button messages, WM_MOUSEWHEEL carries screen coordinates, so the cursor is not
    // converted to the client area.
    PostMessageA(mainWindow, WM_MOUSEWHEEL, MAKEWPARAM(mouseKeyFlags(), delta),
                 MAKELPARAM(virtualCursor.x, virtualCursor.y));
}

// No message is posted: the program sees the move when it next asks for the cursor position. The
// position is not clamped to the screen.
void injectMouseMove(int dx, int dy) {
    virtualCursor.x += dx;
    virtualCursor.y += dy;
}

void loseDevice() {
    // Without a device to hook the flag is not set, and the request has no effect.
    if (hookCurrentDevice()) setDeviceLost(1);
}

void pictureNextFrame() {
    pictureWanted = hookCurrentDevice();
    // Forgets an earlier picture, so a failed capture cannot hand out an old frame.
    pictureTaken = false;
}

bool takeFramePicture(FramePicture& picture, const char*& reason) {
    if (!pictureTaken) {
        reason = "the back buffer could not be read before Present";
        return false;
    }
    picture = takenPicture;
    // Ends the request: later frames are not copied, and another call gives false until
    // pictureNextFrame is called again.
    pictureWanted = pictureTaken = false;
    return true;
}
