// The program's window: building window, device and Application, tearing them down, and the
// window procedure that records input.
#pragma once

#include <windows.h>

class Application;

// The one Application; null when none. Owned here: created by createAppWindow, deleted at the
// window/full-screen switch and at exit.
extern Application* application;

constexpr const char* windowTitle = "Vost_Tarnwick";

// A window, device or scene that cannot be built ends the program with this code, so a script
// or a launcher can tell it from a normal end (0); 2 stays for a bad flag.
constexpr int startupFailureExitCode = 1;

// Builds window, device and Application; on failure everything built is torn down and a
// message has been shown. The seed goes to the Application's start.
bool createAppWindow(const char* title, int width, int height, int colorBits, bool fullscreenWanted,
                     unsigned int randomSeed);
// Releases device and Direct3D object, destroys the window, unregisters the class. Safe to call
// when parts are missing.
void destroyAppWindow();
// Deletes the Application if there is one.
void deleteApplication();

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
