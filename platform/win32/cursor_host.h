// The mouse as the host has it: the desktop's pointer, or the page's, captured by pointer lock
// while the program hides it.
#pragma once

#include <windows.h>

// Where the cursor is now in screen pixels; `last` is where this layer had it before.
POINT hostCursorPosition(POINT last);
BOOL hostSetCursorPosition(int x, int y);
void hostShowCursor(bool shown);
