// The class table, the window table, activation and focus, and starting SDL video.
#include "window_registry.h"

#include <strings.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// Holds the layer's shared tables of classes and windows, along with the active and focused
// handles. Other code keeps handles and looks the record up when needed, since a window procedure
// can destroy windows during any message sent from here. State is therefore changed before a
// message goes out, and lookups are repeated afterwards. Class records sit directly in a vector,
// so a pointer to one lasts only until a class is added or removed.
std::vector<WindowClassRecord> classes;
// unique_ptr keeps records in place while window procedures add or remove windows.
std::vector<std::unique_ptr<WindowRecord>> windows;
ATOM nextAtom = 0xC000;
// Starts above zero and grows by 4 for each window (0x10000, 0x10004), so a stale handle does not
// find a newer window.
UINT_PTR nextHandle = 0x10000;
HWND active = nullptr;
HWND focus = nullptr;

// Used when adding and when finding, so a class registered with a null instance is found under the
// program's module and the reverse.
HINSTANCE moduleOrGiven(HINSTANCE instance) {
    return instance ? instance : GetModuleHandleA(nullptr);
}

// A null name, as from an unset hint, matches no driver.
bool isDriver(const char* name, const char* wanted) {
    return name && strcasecmp(name, wanted) == 0;
}

}  // namespace

bool startVideo() {
    // A reference of this layer's own, held to the end: the device's release, which comes
    // before the window's destruction, must not end SDL video and take the windows with it
    // behind this layer's back.
    static bool started = false;
    if (started) return true;
    // SDL's own handlers turn Ctrl+C and SIGTERM into its quit event, which the message queue
    // delivers as the platform delivers a close request.
    // GL through EGL on X11 too: zink over GLX holds about 40 kB more with every frame, over
    // EGL it does not. Set as a default, so SDL_VIDEO_X11_FORCE_EGL=0 still asks for GLX.
    SDL_SetHintWithPriority(SDL_HINT_VIDEO_X11_FORCE_EGL, "1", SDL_HINT_DEFAULT);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    started = true;
    std::atexit(SDL_Quit);
    return true;
}

bool videoStarted() {
    return SDL_WasInit(SDL_INIT_VIDEO) != 0;
}

bool unseenWithoutAsking() {
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    // Video must have started, since only then has SDL chosen a driver. An unset hint with the
    // offscreen driver running gives true; a hint of "dummy" gives false.
    return videoStarted() && withoutDisplay() && !isDriver(asked, "offscreen") &&
           !isDriver(asked, "dummy");
}

// Before the start this goes by the requested driver, afterwards by the one in use, so the answer
// can change.
bool withoutDisplay() {
    const char* driver =
        videoStarted() ? SDL_GetCurrentVideoDriver() : SDL_GetHint(SDL_HINT_VIDEODRIVER);
    return isDriver(driver, "offscreen") || isDriver(driver, "dummy");
}

WindowClassRecord* findClass(LPCSTR nameOrAtom, HINSTANCE instance) {
    if (!nameOrAtom) return nullptr;
    instance = moduleOrGiven(instance);
    for (WindowClassRecord& c : classes) {
        if (c.instance != instance) continue;
        // A value that fits in 16 bits is an atom, not a string, and must not be read as text.
        if (IS_INTRESOURCE(nameOrAtom) ? c.atom == LOWORD(nameOrAtom)
                                       : strcasecmp(c.name.c_str(), nameOrAtom) == 0)
            return &c;
    }
    return nullptr;
}

WindowClassRecord* addClass(const WindowClassRecord& record) {
    WindowClassRecord added = record;
    added.instance = moduleOrGiven(record.instance);
    added.atom = nextAtom++;
    classes.push_back(added);
    return &classes.back();
}

bool removeClass(const WindowClassRecord* record) {
    for (auto it = classes.begin(); it != classes.end(); ++it) {
        // Compares addresses, so the argument must point into the table, as findClass returns it;
        // an equal copy is not removed.
        if (&*it == record) {
            classes.erase(it);
            return true;
        }
    }
    return false;
}

bool classHasWindows(ATOM atom) {
    for (const auto& w : windows)
        if (w->classAtom == atom) return true;
    return false;
}

WindowRecord* findWindow(HWND handle) {
    if (!handle) return nullptr;
    for (const auto& w : windows)
        if (w->handle == handle) return w.get();
    return nullptr;
}

// Records without an SDL window are skipped.
WindowRecord* findWindowBySdlId(Uint32 sdlWindowId) {
    for (const auto& w : windows)
        if (w->sdlWindow && SDL_GetWindowID(w->sdlWindow) == sdlWindowId) return w.get();
    return nullptr;
}

WindowRecord* addWindow(const WindowRecord& record) {
    windows.push_back(std::make_unique<WindowRecord>(record));
    windows.back()->handle = reinterpret_cast<HWND>(nextHandle);
    nextHandle += 4;
    return windows.back().get();
}

// Frees the record, so pointers from findWindow to it end here. An unknown handle changes nothing.
void removeWindow(HWND handle) {
    for (auto it = windows.begin(); it != windows.end(); ++it) {
        if ((*it)->handle == handle) {
            windows.erase(it);
            return;
        }
    }
}

HWND inputWindow() {
    // The focus handle may be null or destroyed; addWindow appends, so the last record is the
    // newest.
    if (findWindow(focus)) return focus;
    return windows.empty() ? nullptr : windows.back()->handle;
}

HWND activeWindow() {
    return active;
}

HWND focusWindow() {
    return focus;
}

void activateWindow(HWND handle) {
    WindowRecord* window = findWindow(handle);
    if (!window || active == handle) return;
    HWND previous = active;
    // Set before sending, so a procedure that asks sees the new state, and a nested call for the
    // same window returns at once.
    active = handle;
    focus = handle;
    if (findWindow(previous))
        SendMessageA(previous, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), (LPARAM)handle);
    // The previous window's procedure may have destroyed this one, so the old pointer cannot be
    // trusted.
    window = findWindow(handle);
    if (window)
        SendMessageA(handle, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, window->minimized ? 1 : 0),
                     (LPARAM)previous);
}

// Sends no message and does not check the handle.
void setFocusWindow(HWND handle) {
    focus = handle;
}

void forgetActivation(HWND handle) {
    if (active == handle) active = nullptr;
    if (focus == handle) focus = nullptr;
}

void recordClientSize(HWND handle, int width, int height) {
    WindowRecord* window = findWindow(handle);
    if (!window) return;
    if (window->client.right - window->client.left == width &&
        window->client.bottom - window->client.top == height)
        return;
    // Recorded before sending, so SDL's later report of the same size is not news to the queue.
    window->client.right = window->client.left + width;
    window->client.bottom = window->client.top + height;
    SendMessageA(handle, WM_SIZE, SIZE_RESTORED, MAKELPARAM(width, height));
}
