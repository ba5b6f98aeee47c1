// FrameTimer: wall-clock seconds between two points of the frame loop, on the performance
// counter, or on the millisecond clock where the system has no performance counter.
#pragma once

#include <windows.h>

class FrameTimer {
public:
    // Chooses the clock and starts the first measurement.
    FrameTimer();

    // Seconds since the last start.
    float elapsed() const;
    void restart();

private:
    LONGLONG frequency;
    float secondsPerCount;
    DWORD startMilliseconds;
    bool usesPerformanceCounter;
    LONGLONG startCount;
};
