// The program's entry point: configuration, the full-screen question, the window, the loop.
#include "app_window.h"
#include "deterministic_run.h"
#include "message_loop.h"
#include "run_flags.h"
#include "startup_config_reader.h"

#include "core/device_globals.h"
#include "core/startup_config.h"

#include <windows.h>

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR, int) {
    // Bad flags or script lines end the run before any window opens.
    if (!readRunFlags(__argc, __argv)) return 2;
    beginDeterministicRun();
    appInstance = hInstance;
    if (readStartupConfig()) askFullscreenQuestion();
    if (!createAppWindow(windowTitle, configWidth, configHeight, configColorBits, fullscreen))
        return 0;
    return runMessageLoop();
}
