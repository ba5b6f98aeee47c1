// The frame timer on QueryPerformanceCounter, with timeGetTime as the fallback.
#include "frame_timer.h"

// Measures seconds from a stored start point on one of two clocks. The constructor picks the clock
// once, and elapsed() and restart() both follow that choice, so a start and a reading never mix
// counters. elapsed() leaves the start alone, so its result keeps growing until restart() moves
// it.
FrameTimer::FrameTimer()
    : frequency(0),
      secondsPerCount(0.0f),
      startMilliseconds(0),
      usesPerformanceCounter(false),
      startCount(0) {
    LARGE_INTEGER counterFrequency;
    if (QueryPerformanceFrequency(&counterFrequency) && counterFrequency.QuadPart != 0) {
        frequency = counterFrequency.QuadPart;
        LARGE_INTEGER now;
        QueryPerformanceCounter(&now);
        startCount = now.QuadPart;
        usesPerformanceCounter = true;
        secondsPerCount = static_cast<float>(1.0 / static_cast<double>(frequency));
    } else {
        usesPerformanceCounter = false;
        startMilliseconds = timeGetTime();
        frequency = 1000;
        secondsPerCount = 0.001f;
    }
}

float FrameTimer::elapsed() const {
    if (usesPerformanceCounter) {
        LARGE_INTEGER now;
        QueryPerformanceCounter(&now);
        // The two 64-bit counts are subtracted before any conversion, so a large counter value
        // costs no precision. At 10,000,000 counts per second, 166,667 counts give about 0.0167 s.
        return static_cast<float>(static_cast<double>(now.QuadPart - startCount) * secondsPerCount);
    }
    // Unsigned 32-bit difference: a wrap of the millisecond clock still gives the small step.
    DWORD milliseconds = timeGetTime() - startMilliseconds;
    return static_cast<float>(milliseconds * 0.001);
}

void FrameTimer::restart() {
    if (usesPerformanceCounter) {
        LARGE_INTEGER now;
        QueryPerformanceCounter(&now);
        startCount = now.QuadPart;
    } else {
        startMilliseconds = timeGetTime();
    }
}
