// The process-wide state the in-process program tests start from.
#pragma once

// Message boxes answer themselves, no key is held, the window counts as active, and the
// program runs windowed, in English, as this process's instance.
void prepareProgramGlobals();
