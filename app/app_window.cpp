// Building and tearing down window, device and Application, and the window procedure.
#include "app_window.h"

#include "application.h"
#include "device_setup.h"

#include "core/device_globals.h"
#include "core/input_state.h"
#include "core/startup_config.h"

// Brings the program up in a fixed order: Direct3D object, window class, window, device,
// Application. When a step after the first fails, createAppWindow undoes the earlier ones through
// destroyAppWindow, then shows a message and returns false. The window procedure turns messages
// into slots of inputState, which the frame code reads. The application pointer also tells the
// procedure whether a resize may reach the device, so createAppWindow sets it only once a device
// exists and clears it before releasing that device.
Application* application = nullptr;

namespace {

// Registering, creating and unregistering all refer to the class by this name, so they must share
// it.
constexpr const char* windowClassName = "DX";
constexpr WORD programIconResource = 101;

void showError(const char* english, const char* slovak, const char* caption, UINT icon) {
    MessageBoxA(nullptr, inLanguage(english, slovak), caption, MB_OK | icon);
}

// Expects a failure, not DeviceReady: whatever is not DisplayModeQueryFailed is reported as a
// failed device creation.
void showDeviceFailure(DeviceSetupResult failure) {
    if (failure == DisplayModeQueryFailed) {
        showError("Error in GetAdapterDisplayMode.", "Error in GetAdapterDisplayMode.", "ERROR",
                  MB_ICONWARNING);
    } else if (language == LanguageSlovak) {
        // The Slovak box has a caption and icon of its own.
        MessageBoxA(nullptr,
                    "Nemozem vytvorit rozhranie pre kreslenie.\r\nPravdepodobne zariadenie nepodporuje "
                    "pozadovane rozlisenie a rezim.\r\nCreat IDirect3DDevice8 fail.",
                    "ERROR", MB_OK | MB_ICONWARNING);
    } else {
        MessageBoxA(nullptr, "Couldn't create Direct3D device interface.", "Error", MB_OK | MB_ICONERROR);
    }
}

bool registerWindowClass() {
    WNDCLASSEXA windowClass;
    ZeroMemory(&windowClass, sizeof windowClass);
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_CLASSDC | CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = windowProc;
    windowClass.hInstance = appInstance;
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.lpszClassName = windowClassName;
    windowClass.hIconSm = LoadIconA(appInstance, MAKEINTRESOURCE(programIconResource));
    return RegisterClassExA(&windowClass) != 0;
}

// The outer rectangle computed for a client area at the screen's corner, moved 20 right and
// 30 down.
void placeWindow(const RECT& outer) {
    // With a frame of 4 at the left and 23 at the top, outer starts at (-4, -23), the window goes
    // to (16, 7) and its client area starts at (20, 30).
    SetWindowPos(mainWindow, HWND_NOTOPMOST, outer.left + 20, outer.top + 30,
                 outer.right - outer.left, outer.bottom - outer.top, SWP_SHOWWINDOW);
}

}  // namespace

bool createAppWindow(const char* title, int width, int height, int colorBits,
                     bool fullscreenWanted, unsigned int randomSeed) {
    // Set first because the device request below and setupDeviceState, called from the
    // Application's start, both read it.
    fullscreen = fullscreenWanted;
    if (!createDirect3DObject()) {
        showError("Couldn't initialize Direct3D\nMake sure you have DirectX 8.1 or later installed.",
                  "Nemozem inicializovat DX8.1\nPravdepodobne DX8.1 nie je spravne nainstalovany",
                  "Error", MB_ICONERROR);
        return false;
    }

    if (!registerWindowClass()) {
        destroyAppWindow();
        showError("Failed To Register The Window Class.", "Chyba pri registracii triedy okna.",
                  "ERROR", MB_ICONERROR);
        return false;
    }

    // The requested size is that of the client area; AdjustWindowRect grows it by frame and
    // caption, so left and top become negative.
    RECT outer = {0, 0, width, height};
    AdjustWindowRect(&outer, WS_OVERLAPPEDWINDOW, FALSE);
    mainWindow = CreateWindowExA(0, windowClassName, title, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                                 CW_USEDEFAULT, outer.right - outer.left, outer.bottom - outer.top,
                                 nullptr, nullptr, appInstance, nullptr);
    if (!mainWindow) {
        destroyAppWindow();
        showError("Window Creation Error.", "Chyba pri tvorbe okna.", "ERROR", MB_ICONWARNING);
        return false;
    }
    if (fullscreen)
        SetWindowLongA(mainWindow, GWL_STYLE, static_cast<LONG>(WS_POPUP | WS_VISIBLE | WS_SYSMENU));

    const DeviceRequest request = {mainWindow, width, height, colorBits, fullscreen, synchronization,
                                   multisample};
    const DeviceSetupResult device = createDirect3DDevice(request);
    if (device != DeviceReady) {
        destroyAppWindow();
        showDeviceFailure(device);
        return false;
    }
    // Same size as at creation, so the back buffer, already sized from the client area, still
    // fits.
    if (!fullscreen) placeWindow(outer);
    // Must come before start, which reads deviceCaps for the shader version and the number of
    // texture stages.
    readDeviceCapsAndStates();

    ShowWindow(mainWindow, SW_SHOW);
    SetForegroundWindow(mainWindow);
    SetFocus(mainWindow);

    application = new Application();
    if (application->start(randomSeed)) return true;
    // The Application goes first: its destructor may still have a Direct3D vertex buffer to
    // release.
    deleteApplication();
    destroyAppWindow();
    showError("Couldn't initialize scene.", "Chyba pri vytvarani sceny.", "ERROR", MB_ICONWARNING);
    return false;
}

void destroyAppWindow() {
    // The device presents into the window, so it is released before the window is destroyed.
    releaseDirect3DDevice();
    if (mainWindow) {
        if (!DestroyWindow(mainWindow))
            showError("Error: hWnd.", "Chyba: hWnd.", "ERROR", MB_ICONINFORMATION);
        mainWindow = nullptr;
    }
    // Windows refuses to unregister a class that still has a window, so this follows
    // DestroyWindow.
    if (!UnregisterClassA(windowClassName, appInstance)) {
        showError("Couldn't unregister window class", "Nejde odregistrovat okno.", "ERROR",
                  MB_ICONINFORMATION);
        appInstance = nullptr;
    }
}

void deleteApplication() {
    delete application;
    application = nullptr;
}

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SIZE:
            // WM_SIZE can arrive before there is an Application, as when the window is first
            // shown; it is ignored then, and start sets the projection itself.
            if (application) setProjection(LOWORD(lParam), HIWORD(lParam));
            return 0;
        case WM_ACTIVATE:
            // Only minimising stops the frames; losing the focus does not.
            inputState.windowActive = HIWORD(wParam) == 0;
            return 0;
        case WM_CLOSE:
            // Only asks the message loop to end; the window stays until destroyAppWindow, whereas
            // DefWindowProcA would destroy it at once.
            PostQuitMessage(0);
            return 0;
        // A code beyond the key array (only a posted message could carry one) is ignored.
        case WM_KEYDOWN:
            if (wParam < sizeof inputState.keys) inputState.keys[wParam] = 1;
            return 0;
        case WM_KEYUP:
            if (wParam < sizeof inputState.keys) inputState.keys[wParam] = 0;
            return 0;
        case WM_SYSCOMMAND:
            // No screen saver and no monitor power saving while the program runs.
            if ((wParam & 0xFFF0) == SC_SCREENSAVE || (wParam & 0xFFF0) == SC_MONITORPOWER)
                return 0;
            break;
        case WM_LBUTTONDOWN:
            inputState.keys[KeyLeftButton] = 1;
            return 0;
        case WM_LBUTTONUP:
            inputState.keys[KeyLeftButton] = 0;
            return 0;
        case WM_RBUTTONDOWN:
            inputState.keys[KeyRightButton] = 1;
            return 0;
        case WM_RBUTTONUP:
            inputState.keys[KeyRightButton] = 0;
            return 0;
        case WM_MOUSEWHEEL: {
            // One notch is 120: a delta of 120 gives 1, -120 gives -1, and 60 divides to 0 and
            // sets nothing. No message here clears the wheel slots.
            int notches = GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA;
            if (notches == 1) inputState.keys[KeyWheelUp] = 1;
            if (notches == -1) inputState.keys[KeyWheelDown] = 1;
            break;
        }
        default:
            break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}
