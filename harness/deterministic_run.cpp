// The deterministic run around the message loop.
#include "deterministic_run.h"

#include "frame_pictures.h"
#include "run_flags.h"
#include "run_platform.h"

#include "core/input_state.h"

#include <windows.h>

#include <cmath>

namespace {

// Running total of all steps taken. It must outlive the frames, because each step adds to it.
LONGLONG clockCounter = 0;

bool clockIsFixed() {
    return runFlags.fixedFrameTime > 0.0f;
}

void stepClock() {
    // Rounding happens on the step, not on the total, so every frame adds the same whole number
    // and the clock after n frames is exactly n steps. Both values handed on come from this one
    // counter and cannot drift apart.
    clockCounter +=
        std::llround(static_cast<double>(runFlags.fixedFrameTime) * fixedClockFrequency);
    setRunClock(clockCounter, static_cast<DWORD>(clockCounter / 1000));
}

void inject(const ScriptCommand& command) {
    switch (command.action) {
        case ScriptKey:
            injectKey(command.first, command.second != 0);
            break;
        case ScriptButton:
            injectButton(command.first, command.second != 0);
            break;
        case ScriptMouse:
            injectMouseMove(command.first, command.second);
            break;
        case ScriptWheel:
            injectWheel(command.first);
            break;
        case ScriptLoseDevice:
            loseDevice();
            break;
    }
}

bool pictureWanted(int frame) {
    for (const ScheduledPicture& picture : runFlags.pictures)
        if (picture.frame == frame) return true;
    return false;
}

}  // namespace

void beginDeterministicRun() {
    if (!runFlags.deterministic) return;
    clockCounter = 0;
    takeOverPlatform(clockIsFixed(), fixedClockFrequency);
}

void afterRunFrame(int frame) {
    // Frame numbers are compared for equality here and below, so a number the loop skipped would
    // lose its pictures, its input and the frame limit.
    for (const ScheduledPicture& picture : runFlags.pictures)
        if (picture.frame == frame) writeFramePicture(picture.path);
    if (runFlags.frameLimitGiven && frame == runFlags.frameLimit) inputState.keys[VK_ESCAPE] = 1;
    for (const ScriptCommand& command : runFlags.script)
        if (command.frame == frame + 1) inject(command);
    // The request has to come before the frame runs; the next call, with that frame's number, then
    // writes the picture.
    if (pictureWanted(frame + 1)) pictureNextFrame();
}

void beforeRunFrame() {
    if (clockIsFixed()) stepClock();
}
