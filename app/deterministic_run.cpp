// The deterministic run around the message loop.
#include "deterministic_run.h"

#include "frame_pictures.h"
#include "run_flags.h"

#include "core/input_state.h"

#include "d3d8_hooks.h"
#include "win32_hooks.h"
#include <windows.h>

#include <cmath>

namespace {

// Drives a run from scripted input and a manual clock. beginDeterministicRun installs the
// replacements and starts the clock at zero; afterRunFrame then follows a frame, takes the
// pictures due, moves the clock on and injects the input scripted for the next frame. The clock
// counts microseconds.
constexpr LONGLONG clockFrequency = 1000000;
LONGLONG clockCounter = 0;

bool clockIsFixed() {
    return runFlags.fixedFrameTime > 0.0f;
}

void stepClock() {
    // Rounded to whole ticks: 0.016 seconds adds 16000, which the millisecond argument below
    // reports as 16 more.
    clockCounter += std::llround(static_cast<double>(runFlags.fixedFrameTime) * clockFrequency);
    win32SetManualClock(clockCounter, static_cast<DWORD>(clockCounter / 1000));
}

void inject(const ScriptCommand& command) {
    switch (command.action) {
        case ScriptKey:
            win32InjectKey(command.first, command.second != 0);
            break;
        case ScriptButton:
            win32InjectButton(command.first, command.second != 0);
            break;
        case ScriptMouse:
            win32InjectMouseMove(command.first, command.second);
            break;
        case ScriptWheel:
            win32InjectWheel(command.first);
            break;
        case ScriptLoseDevice:
            d3d8SetDeviceLost(true);
            break;
    }
}

}  // namespace

void beginDeterministicRun() {
    if (!runFlags.deterministic) return;
    win32SetAutoAnswerMessageBoxes(true);
    win32UseVirtualCursor(true);
    if (clockIsFixed()) {
        clockCounter = 0;
        win32UseManualClock(true, clockFrequency);
        win32SetManualClock(0, 0);
    }
}

void afterRunFrame(int frame) {
    for (const ScheduledPicture& picture : runFlags.pictures)
        if (picture.frame == frame) writeFramePicture(picture.path);
    // A frameLimit of 0 never matches, so it means no limit.
    if (frame != 0 && frame == runFlags.frameLimit) inputState.keys[VK_ESCAPE] = 1;
    if (clockIsFixed()) stepClock();
    // Comes after the clock step, so input for frame 5, injected after frame 4, already meets the
    // time of frame 5.
    for (const ScriptCommand& command : runFlags.script)
        if (command.frame == frame + 1) inject(command);
}
