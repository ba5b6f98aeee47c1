// Windows destroyed by another X client. Every later request on such a window fails, and Xlib's
// default error handler ends the process at the first failure (Mesa's X_GetGeometry at the next
// swap: "BadDrawable"), so failures that name a watched window are taken as the news of its end.
// The server's DestroyNotify brings the same news to a window that draws nothing (minimised).
#include "window_loss_host.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <vector>

namespace {

struct WatchedWindow {
    Display* display;
    Window xWindow;
    Uint32 sdlId;
    bool destroyed;
    bool taken;
};

// Kept after a window's end: errors arrive late, some only when SDL closes the display at exit.
std::vector<WatchedWindow> watched;
XErrorHandler nextHandler = nullptr;

// The newest first: a display opened again (by another user of SDL video) may give a new
// window an id an ended one had.
WatchedWindow* findWatched(XID window) {
    for (auto w = watched.rbegin(); w != watched.rend(); ++w)
        if (w->xWindow == window) return &*w;
    return nullptr;
}

int onXError(Display* display, XErrorEvent* error) {
    WatchedWindow* window = findWatched(error->resourceid);
    const bool gone = error->error_code == BadWindow || error->error_code == BadDrawable;
    if (window && (gone || window->destroyed)) {
        window->destroyed = true;
        return 0;
    }
    return nextHandler ? nextHandler(display, error) : 0;
}

// Before SDL starts: SDL keeps the handler it finds and puts it back before it closes the
// display, so this one still hears the last errors.
const bool handlerInstalled = [] {
    nextHandler = XSetErrorHandler(onXError);
    return true;
}();

}  // namespace

void hostWatchWindow(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!handlerInstalled || !SDL_GetWindowWMInfo(window, &info) ||
        info.subsystem != SDL_SYSWM_X11)
        return;
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    watched.push_back({info.info.x11.display, info.info.x11.window, SDL_GetWindowID(window), false, false});
}

void hostBeforeDestroy(SDL_Window* window) {
    const Uint32 sdlId = SDL_GetWindowID(window);
    for (const WatchedWindow& w : watched) {
        if (w.sdlId != sdlId || !w.destroyed) continue;
        // SDL withdraws a window it believes shown (a minimised one, say) and waits for the
        // server's UnmapNotify, which never comes for a window that is gone: it finds this one.
        XEvent unmap{};
        unmap.xunmap.type = UnmapNotify;
        unmap.xunmap.display = w.display;
        unmap.xunmap.event = w.xWindow;
        unmap.xunmap.window = w.xWindow;
        XPutBackEvent(w.display, &unmap);
    }
}

void hostNoteEvent(const SDL_Event& event) {
    if (event.type != SDL_SYSWMEVENT || event.syswm.msg->subsystem != SDL_SYSWM_X11) return;
    const XEvent& x = event.syswm.msg->msg.x11.event;
    if (x.type != DestroyNotify) return;
    if (WatchedWindow* window = findWatched(x.xdestroywindow.window)) window->destroyed = true;
}

bool hostTakeDestroyedWindow(Uint32& sdlWindowId) {
    for (WatchedWindow& w : watched) {
        if (w.destroyed && !w.taken) {
            w.taken = true;
            sdlWindowId = w.sdlId;
            return true;
        }
    }
    return false;
}
