// Driving a deterministic run from the message loop: answered message boxes, the virtual
// cursor and the fixed frame clock before the first window, then around every frame the
// scripted input, the pictures and the frame limit.
#pragma once

// Without run flags this does nothing.
void beginDeterministicRun();

// Called with 0 before the first frame and with n after the n-th frame ran: writes the
// pictures of frame n, ends the run after the last frame (as Escape would; with a limit of 0
// before the first) and injects the input of frame n + 1, so the loop drains it before that
// frame.
void afterRunFrame(int frame);

// Called right before each frame runs: steps the fixed clock by one frame time. Stepping here
// and not after the frame lets an Application rebuilt by F4 start its timer before the step,
// so its first frame lasts the fixed time too.
void beforeRunFrame();
