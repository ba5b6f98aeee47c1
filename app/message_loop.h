// The message loop: drains every waiting message before each frame, ends on WM_QUIT or
// Escape, and performs the F4 window/full-screen switch; while the window is minimised it sleeps
// until the next message.
#pragma once

// What the entry point hands the loop: where the seed of each Application start comes from
// (a rebuilt Application is seeded anew), a call with 0 before the first frame and with n
// after the n-th frame ran, and a call right before each frame runs (null for none).
struct LoopControls {
    unsigned int (*randomSeed)();
    void (*afterFrame)(int frame);
    void (*beforeFrame)();
};

// Runs until the program ends, tears everything down and returns the process exit code.
int runMessageLoop(const LoopControls& controls);
