// The message loop: drains every waiting message before each frame, ends on WM_QUIT or
// Escape, and performs the F4 window/full-screen switch.
#pragma once

// Runs until the program ends, tears everything down and returns the process exit code.
int runMessageLoop();
