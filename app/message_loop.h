// The message loop: drains every waiting message before each frame, ends on WM_QUIT or
// Escape, and performs the F4 window/full-screen switch.
#pragma once

// What the entry point hands the loop: where the seed of each Application start comes from
// (a rebuilt Application is seeded anew), and a call with 0 before the first frame and with n
// after the n-th frame ran (null for none).
struct LoopControls {
    unsigned int (*randomSeed)();
    void (*afterFrame)(int frame);
};

// Runs until the program ends, tears everything down and returns the process exit code.
int runMessageLoop(const LoopControls& controls);
