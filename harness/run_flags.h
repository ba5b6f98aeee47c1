// Flags of deterministic runs, read from the process arguments: a fixed frame time, a random
// seed, an input script, a frame count and screenshots at given frames; and --help and
// --version, which answer without a run. Without flags the program runs as it always does.
#pragma once

#include "input_script.h"

#include "core/growable_array.h"

struct ScheduledPicture {
    int frame;  // taken right after this frame was presented
    char path[512];  // ends in .png or .bmp
};

struct RunFlags {
    bool deterministic;  // any flag was given
    float fixedFrameTime;  // seconds; 0 = measured
    bool seedGiven;
    unsigned int seed;
    bool frameLimitGiven;
    int frameLimit;  // after this many frames the run ends as if Escape were held; 0: start-up alone
    GrowableArray<ScriptCommand> script;
    GrowableArray<ScheduledPicture> pictures;
};

extern RunFlags runFlags;

// Counts per second of the fixed clock; a fixed frame time shorter than one count is refused.
constexpr long long fixedClockFrequency = 1000000;

enum class RunRequest {
    run,
    answered,  // --help or --version wrote its text to stdout; the program ends with code 0
    bad,  // a bad argument or script line, reported on stderr; the program ends with code 2
};

// Both answers and refusals come before any window opens.
RunRequest readRunFlags(int argc, char** argv);

// The seed of the C library's random generator: the --seed value, else the calendar time.
unsigned int randomSeed();
