// The program's entry point: configuration, the full-screen question, the window, the loop,
// with the deterministic-run harness around them.
#include "app_window.h"
#include "message_loop.h"
#include "startup_config_reader.h"

#include "core/data_folder.h"
#include "core/device_globals.h"
#include "core/startup_config.h"

#include "harness/deterministic_run.h"
#include "harness/run_flags.h"

#include <windows.h>

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR, int) {
    // Answers, bad flags and bad script lines end the run before any window opens.
    const RunRequest request = readRunFlags(__argc, __argv);
    if (request != RunRequest::run) return request == RunRequest::answered ? 0 : 2;
    findDataFolder();
    beginDeterministicRun();
    appInstance = hInstance;
    const LoopControls controls = {randomSeed, runFlags.deterministic ? afterRunFrame : nullptr,
                                   runFlags.deterministic ? beforeRunFrame : nullptr};
    if (readStartupConfig()) askFullscreenQuestion();
    if (!createAppWindow(windowTitle, configWidth, configHeight, configColorBits, fullscreen,
                         controls.randomSeed()))
        return startupFailureExitCode;
    return runMessageLoop(controls);
}
