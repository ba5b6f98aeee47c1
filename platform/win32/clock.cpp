// The performance counter and the millisecond clock over SDL's, or a manual clock for tests
// and deterministic runs.
#include "win32_hooks.h"

#include <SDL.h>

namespace {

// Answers the timing calls either from SDL or from values set by hand, with one flag switching all
// of them together. Manual time stands still until win32SetManualClock changes it, so a run sees
// exactly the times it was given.
bool manual = false;
bool manualHasCounter = true;
LONGLONG manualFrequency = 1;
LONGLONG manualCounter = 0;
DWORD manualMilliseconds = 0;

}  // namespace

BOOL WINAPI QueryPerformanceFrequency(LARGE_INTEGER* lpFrequency) {
    if (!lpFrequency) return FALSE;
    if (manual) {
        // A manual clock can imitate a machine without a performance counter: the query stores 0
        // and returns FALSE.
        lpFrequency->QuadPart = manualHasCounter ? manualFrequency : 0;
        return manualHasCounter ? TRUE : FALSE;
    }
    lpFrequency->QuadPart = static_cast<LONGLONG>(SDL_GetPerformanceFrequency());
    return TRUE;
}

BOOL WINAPI QueryPerformanceCounter(LARGE_INTEGER* lpPerformanceCount) {
    if (!lpPerformanceCount) return FALSE;
    if (manual) {
        lpPerformanceCount->QuadPart = manualHasCounter ? manualCounter : 0;
        return manualHasCounter ? TRUE : FALSE;
    }
    lpPerformanceCount->QuadPart = static_cast<LONGLONG>(SDL_GetPerformanceCounter());
    return TRUE;
}

DWORD WINAPI timeGetTime(void) {
    // Both wrap after 2^32 milliseconds, as the platform's clock does.
    return manual ? manualMilliseconds : static_cast<DWORD>(SDL_GetTicks());
}

// The counter and milliseconds keep their last manual values, so set them separately if the run
// needs a known start.
void win32UseManualClock(bool performanceCounterExists, LONGLONG frequency) {
    manual = true;
    manualHasCounter = performanceCounterExists;
    manualFrequency = frequency;
}

// Can be called before the switch to manual; the values are then stored but not yet reported.
void win32SetManualClock(LONGLONG counter, DWORD milliseconds) {
    manualCounter = counter;
    manualMilliseconds = milliseconds;
}

void win32UseSystemClock() {
    manual = false;
}
