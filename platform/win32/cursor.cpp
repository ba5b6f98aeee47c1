// Cursor position and visibility. With a display the host has the cursor (cursor_host.h);
// without one, or when a deterministic run asks for it, it lives here only.
#include "cursor_host.h"
#include "win32_hooks.h"
#include "window_registry.h"

namespace {

bool forcedVirtual = false;
// Where this layer had the cursor last: the virtual cursor itself, and for the host the place
// its motion is counted from.
POINT position = {0, 0};
int displayCount = 0;

bool isVirtual() {
    return forcedVirtual || withoutDisplay() || !videoStarted();
}

}  // namespace

BOOL WINAPI GetCursorPos(LPPOINT lpPoint) {
    if (!lpPoint) return FALSE;
    if (!isVirtual()) position = hostCursorPosition(position);
    *lpPoint = position;
    return TRUE;
}

BOOL WINAPI SetCursorPos(int X, int Y) {
    position = {X, Y};
    if (isVirtual()) return TRUE;
    return hostSetCursorPosition(X, Y);
}

int WINAPI ShowCursor(BOOL bShow) {
    displayCount += bShow ? 1 : -1;
    if (videoStarted()) hostShowCursor(displayCount >= 0);
    return displayCount;
}

void win32UseVirtualCursor(bool on) {
    if (on && !forcedVirtual) GetCursorPos(&position);
    forcedVirtual = on;
}

int win32CursorDisplayCount() {
    return displayCount;
}

void win32InjectMouseMove(int dx, int dy) {
    POINT now;
    GetCursorPos(&now);
    SetCursorPos(now.x + dx, now.y + dy);
}
