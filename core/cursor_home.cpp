// The hidden cursor's home point and the pointer's offset from it.
#include "cursor_home.h"

#include "device_globals.h"
#include "startup_config.h"

namespace {

// Offsets are measured from this stored point, not from a freshly computed home.
POINT lastHome = {0, 0};

// A client rectangle starts at 0,0, so 800 x 600 gives 400,300 before the shift to screen
// coordinates.
bool clientCentreOnScreen(POINT& centre) {
    RECT client;
    if (!GetClientRect(mainWindow, &client)) return false;
    centre = {client.right / 2, client.bottom / 2};
    return ClientToScreen(mainWindow, &centre) != FALSE;
}

// Computed anew on each call, so returnCursorHome can notice a moved or resized window.
POINT cursorHome() {
    POINT home;
    if (fullscreen || !clientCentreOnScreen(home)) home = {configWidth / 2, configHeight / 2};
    return home;
}

}  // namespace

void moveCursorHome() {
    lastHome = cursorHome();
    SetCursorPos(lastHome.x, lastHome.y);
}

void returnCursorHome(POINT moved) {
    const POINT home = cursorHome();
    if (moved.x == 0 && moved.y == 0 && home.x == lastHome.x && home.y == lastHome.y) return;
    moveCursorHome();
}

// Positive x is right, positive y down.
POINT cursorOffsetFromHome() {
    POINT cursor;
    GetCursorPos(&cursor);
    return {cursor.x - lastHome.x, cursor.y - lastHome.y};
}
