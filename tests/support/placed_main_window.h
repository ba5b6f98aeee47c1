// The program's main window in a window (not full screen) as a window manager placed it on a
// 1920 x 1080 desktop: its 800 x 600 client area at (560, 240), so the configured size's centre
// (400, 300) lies outside it. Undone when it goes out of scope.
#pragma once

#include "core/device_globals.h"
#include "core/startup_config.h"

#include <windows.h>

class PlacedMainWindow {
public:
    PlacedMainWindow() : wasFullscreen(fullscreen) {
        fullscreen = false;
        WNDCLASSEXA wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = className;
        RegisterClassExA(&wc);
        // Our frame: 8 pixels at the sides and the bottom, 31 at the top.
        mainWindow = CreateWindowExA(0, className, "", WS_OVERLAPPEDWINDOW, 552, 209, 816, 639,
                                     nullptr, nullptr, nullptr, nullptr);
    }
    PlacedMainWindow(const PlacedMainWindow&) = delete;
    PlacedMainWindow& operator=(const PlacedMainWindow&) = delete;
    ~PlacedMainWindow() {
        DestroyWindow(mainWindow);
        mainWindow = nullptr;
        UnregisterClassA(className, nullptr);
        fullscreen = wasFullscreen;
    }

private:
    static constexpr const char* className = "PlacedMainWindow";
    const bool wasFullscreen;
};
