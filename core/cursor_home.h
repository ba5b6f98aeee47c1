// Where the hidden cursor is held while the menu is closed: mouse look measures the pointer from
// this point and puts it back there after every frame.
#pragma once

#include <windows.h>

// Puts the cursor home and keeps the point. In a window home is the client area's centre on the
// screen, so that clicks land in the window wherever it was placed; in full screen (and with no
// window) it is the centre of the configured size.
void moveCursorHome();
// After mouse look read `moved` (cursorOffsetFromHome): puts the cursor home again, unless it is
// there already (nothing moved and the window stayed), so that motion arriving in between is
// read in the next frame instead of being undone by the move.
void returnCursorHome(POINT moved);
// How far the cursor is from where moveCursorHome last put it: a window moved since then turns
// nothing.
POINT cursorOffsetFromHome();
