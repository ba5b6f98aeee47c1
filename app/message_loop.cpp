// The message loop and the F4 switch between window and full screen.
#include "message_loop.h"

#include "app_window.h"
#include "application.h"

#include "core/input_state.h"
#include "core/startup_config.h"

int runMessageLoop(const LoopControls& controls) {
    MSG msg;
    ZeroMemory(&msg, sizeof msg);
    int exitCode = 0;
    int framesRun = 0;
    if (controls.afterFrame) controls.afterFrame(framesRun);
    // Escape held before the first frame (a run limited to 0 frames) ends after start-up.
    bool escape = inputState.keys[VK_ESCAPE] != 0;
    while (!escape) {
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                exitCode = static_cast<int>(msg.wParam);
                break;
            }
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
            continue;
        }
        if (inputState.windowActive) {
            if (controls.beforeFrame) controls.beforeFrame();
            application->runFrame();
            ++framesRun;
            if (controls.afterFrame) controls.afterFrame(framesRun);
        }
        // Escape is noted before the switch, so F4 and Escape together switch once, then end.
        escape = inputState.keys[VK_ESCAPE] != 0;
        if (inputState.keys[VK_F4]) {
            inputState.keys[VK_F4] = 0;
            deleteApplication();
            destroyAppWindow();
            fullscreen = !fullscreen;
            if (!createAppWindow(windowTitle, configWidth, configHeight, configColorBits,
                                 fullscreen, controls.randomSeed()))
                return startupFailureExitCode;
        }
        // A minimised window runs no frames: sleep until the next message instead of polling.
        if (!escape && !inputState.windowActive) WaitMessage();
    }
    deleteApplication();
    destroyAppWindow();
    return exitCode;
}
