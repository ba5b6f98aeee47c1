// The thread's message queue: posted messages, then input (translated SDL events and injected
// input), then the quit message; dispatch into window procedures and the default procedure.
#include "event_translation.h"
#include "host_turn.h"
#include "win32_hooks.h"
#include "window_event_host.h"
#include "window_loss_host.h"
#include "window_registry.h"

#include <deque>

namespace {

// Filled by PostMessageA alone. PeekMessageA searches it before it polls SDL, so a matching posted
// message overtakes older input.
std::deque<MSG> posted;
std::deque<MSG> input;
// A flag and not a queue entry, so that WM_QUIT comes out only once no matching message is left in
// either queue.
bool quitPosted = false;
int quitCode = 0;
Uint32 heldButtons = 0;  // SDL button mask, real and injected
// Indexed by virtual-key code and written by win32InjectKey alone; real key events do not show up
// here.
bool injectedKeyDown[256] = {};
int powerSavingRequests = 0;

// A null window accepts messages for all windows and for none; 0, 0 accepts all codes. The range
// is inclusive: 0x0100 to 0x0109 lets WM_KEYDOWN through and holds back WM_MOUSEMOVE (0x0200).
bool matches(const MSG& msg, HWND window, UINT first, UINT last) {
    if (window && msg.hwnd != window) return false;
    if (first == 0 && last == 0) return true;
    return msg.message >= first && msg.message <= last;
}

// Takes the oldest match and leaves the messages it skipped in their order. Without PM_REMOVE the
// match stays, and the same call finds it again.
bool takeFrom(std::deque<MSG>& queue, LPMSG out, HWND window, UINT first, UINT last,
              UINT remove) {
    for (auto it = queue.begin(); it != queue.end(); ++it) {
        if (!matches(*it, window, first, last)) continue;
        *out = *it;
        if (remove & PM_REMOVE) queue.erase(it);
        return true;
    }
    return false;
}

POINT cursorNow() {
    POINT cursor = {0, 0};
    GetCursorPos(&cursor);
    return cursor;
}

// The time is that of queueing, not of the SDL event, and replaces whatever the message held.
void queueInput(MSG msg) {
    msg.time = timeGetTime();
    input.push_back(msg);
}

// Window state the platform tracks itself: a size or minimised state already known brings
// no second message (our own SetWindowPos and ShowWindow sent it already).
bool isNews(WindowRecord& window, const SDL_Event& event, const MSG& msg) {
    if (msg.message == WM_SIZE) {
        bool same = window.client.right - window.client.left == LOWORD(msg.lParam) &&
                    window.client.bottom - window.client.top == HIWORD(msg.lParam);
        // The record follows even when the size is no news. With left at 20, a width of 800 puts
        // right at 820.
        window.client.right = window.client.left + LOWORD(msg.lParam);
        window.client.bottom = window.client.top + HIWORD(msg.lParam);
        return !same;
    }
    // The high word of WM_ACTIVATE's wParam is the minimised flag. A window event that leaves this
    // flag as recorded is dropped.
    if (msg.message == WM_ACTIVATE && event.type == SDL_WINDOWEVENT) {
        bool minimized = HIWORD(msg.wParam) != 0;
        if (minimized == window.minimized) return false;
        window.minimized = minimized;
    }
    return true;
}

// SDL_BUTTON(n) is 1 << (n - 1), so the right button, SDL's number 3, is mask 4.
void trackButtons(const SDL_Event& event) {
    if (event.type == SDL_MOUSEBUTTONDOWN) heldButtons |= SDL_BUTTON(event.button.button);
    if (event.type == SDL_MOUSEBUTTONUP) heldButtons &= ~SDL_BUTTON(event.button.button);
}

// Leaves time at zero: queueInput, PostMessageA and PeekMessageA stamp it themselves.
MSG messageTo(HWND window, UINT code, WPARAM wParam, LPARAM lParam) {
    MSG msg;
    ZeroMemory(&msg, sizeof msg);
    msg.hwnd = window;
    msg.message = code;
    msg.wParam = wParam;
    msg.lParam = lParam;
    msg.pt = cursorNow();
    return msg;
}

void pumpSdlEvents() {
    if (!videoStarted()) return;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        // Comes before the window lookup, because events of windows not known here are skipped
        // below and the watcher has to see them too.
        hostNoteEvent(event);
        WindowRecord* window = findWindowBySdlId(eventWindowId(event));
        if (!window && (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP || event.type == SDL_QUIT))
            window = findWindow(inputWindow());
        if (!window) continue;
        // Gets the event by non-const reference and may change it, so it runs before the move
        // check and the translation read it.
        if (event.type == SDL_WINDOWEVENT) translateHostWindowEvent(event.window);
        if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_MOVED &&
            !window->fullscreen) {
            // A move keeps the size: a 640 x 480 client area moved to (50, 60) becomes {50, 60,
            // 690, 540}.
            int w = window->client.right - window->client.left;
            int h = window->client.bottom - window->client.top;
            window->client = {event.window.data1, event.window.data2, event.window.data1 + w,
                              event.window.data2 + h};
        }
        EventContext context = {window->handle, cursorNow(),
                                static_cast<Uint16>(SDL_GetModState()), heldButtons};
        std::optional<MSG> msg = translateSdlEvent(event, context);
        // After the translation, so that the context above holds the buttons as they were before
        // this event.
        trackButtons(event);
        // A full-screen window keeps the mode's size; SDL's desktop-sized window is not it.
        if (msg && msg->message == WM_SIZE && window->fullscreen) continue;
        if (msg && isNews(*window, event, *msg)) queueInput(*msg);
    }
    // A window our own DestroyWindow ended is no longer known here.
    Uint32 destroyed = 0;
    while (hostTakeDestroyedWindow(destroyed))
        if (WindowRecord* window = findWindowBySdlId(destroyed))
            queueInput(messageTo(window->handle, WM_CLOSE, 0, 0));
}

// erase returns the iterator after the removed element, so the loop steps forward only when it
// keeps one.
void forgetQueuedFor(HWND window, std::deque<MSG>& queue) {
    for (auto it = queue.begin(); it != queue.end();)
        it = it->hwnd == window ? queue.erase(it) : it + 1;
}

// The state flags of injected mouse messages: SDL's modifiers and the injected keys.
WORD injectedMouseKeys() {
    // heldButtons already includes injected buttons, but SDL knows nothing of injected keys; they
    // are merged in here as the left-hand modifiers.
    Uint16 modifiers = static_cast<Uint16>(SDL_GetModState());
    if (injectedKeyDown[VK_SHIFT]) modifiers |= KMOD_LSHIFT;
    if (injectedKeyDown[VK_CONTROL]) modifiers |= KMOD_LCTRL;
    return mouseKeyFlags(heldButtons, modifiers);
}

}  // namespace

// The pending quit is left alone: a PostQuitMessage made while the window is being destroyed still
// reaches the program.
void forgetQueuedMessages(HWND window) {
    forgetQueuedFor(window, posted);
    forgetQueuedFor(window, input);
}

BOOL WINAPI PeekMessageA(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax,
                         UINT wRemoveMsg) {
    if (!lpMsg) return FALSE;
    if (takeFrom(posted, lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, wRemoveMsg)) return TRUE;
    pumpSdlEvents();
    if (takeFrom(input, lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, wRemoveMsg)) return TRUE;
    // Only the code range counts for WM_QUIT, not hWnd. A filter for keys alone leaves the quit
    // pending for a later call.
    bool quitWanted = (wMsgFilterMin == 0 && wMsgFilterMax == 0) ||
                      (WM_QUIT >= wMsgFilterMin && WM_QUIT <= wMsgFilterMax);
    if (quitPosted && quitWanted) {
        *lpMsg = messageTo(nullptr, WM_QUIT, static_cast<WPARAM>(quitCode), 0);
        lpMsg->time = timeGetTime();
        if (wRemoveMsg & PM_REMOVE) quitPosted = false;
        return TRUE;
    }
    // Nothing waits: the program goes on to its frame, and the host has its turn first.
    giveHostItsTurn();
    return FALSE;
}

// Returns TRUE on both paths, so the caller must peek to learn whether a message is there.
BOOL WINAPI WaitMessage(void) {
    // A message still waiting ends the wait at once.
    if (!posted.empty() || !input.empty() || quitPosted) return TRUE;
    waitForHostNews();
    return TRUE;
}

BOOL WINAPI TranslateMessage(const MSG* lpMsg) {
    // Character messages are not made: the program reads key codes only.
    if (!lpMsg) return FALSE;
    UINT m = lpMsg->message;
    // The result only says whether this was a key message; nothing is queued.
    return m == WM_KEYDOWN || m == WM_KEYUP || m == WM_SYSKEYDOWN || m == WM_SYSKEYUP;
}

LRESULT WINAPI DispatchMessageA(const MSG* lpMsg) {
    // A message without a window, such as WM_QUIT, has no procedure to go to.
    if (!lpMsg || !lpMsg->hwnd) return 0;
    return SendMessageA(lpMsg->hwnd, lpMsg->message, lpMsg->wParam, lpMsg->lParam);
}

// Calls the procedure directly, past both queues, and returns its result. The procedure may
// destroy its own window, so the record must not be read after the call.
LRESULT WINAPI SendMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    const WindowRecord* window = findWindow(hWnd);
    if (!window || !window->procedure) return 0;
    return window->procedure(hWnd, Msg, wParam, lParam);
}

BOOL WINAPI PostMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    // A null hWnd is accepted: such a message belongs to the thread, and PeekMessageA finds it
    // only when called without a window.
    if (hWnd && !findWindow(hWnd)) return FALSE;
    MSG msg = messageTo(hWnd, Msg, wParam, lParam);
    msg.time = timeGetTime();
    posted.push_back(msg);
    return TRUE;
}

void WINAPI PostQuitMessage(int nExitCode) {
    quitPosted = true;
    quitCode = nExitCode;
}

// Closing goes in steps: Alt+F4 sends SC_CLOSE, that sends WM_CLOSE, and that destroys the window.
// The first two pass through the window's own procedure, which can stop the chain by not calling
// back here.
LRESULT WINAPI DefWindowProcA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    switch (Msg) {
        case WM_CLOSE:
            DestroyWindow(hWnd);
            return 0;
        // Bit 29 is set while Alt is held; F10 also arrives as WM_SYSKEYDOWN, but without it.
        case WM_SYSKEYDOWN:
            // Alt+F4 asks to close.
            if (wParam == VK_F4 && (lParam & (1 << 29)))
                SendMessageA(hWnd, WM_SYSCOMMAND, SC_CLOSE, 0);
            return 0;
        case WM_SYSCOMMAND:
            // The low four bits are cut off before comparing: 0xF062 counts as SC_CLOSE (0xF060).
            switch (wParam & 0xFFF0) {
                case SC_CLOSE: SendMessageA(hWnd, WM_CLOSE, 0, 0); break;
                case SC_MINIMIZE: ShowWindow(hWnd, SW_MINIMIZE); break;
                case SC_RESTORE: ShowWindow(hWnd, SW_RESTORE); break;
                case SC_MAXIMIZE: ShowWindow(hWnd, SW_MAXIMIZE); break;
                case SC_SCREENSAVE:
                case SC_MONITORPOWER: ++powerSavingRequests; break;
                default: break;
            }
            return 0;
        default:
            return 0;
    }
}

int win32PowerSavingRequests() {
    return powerSavingRequests;
}

void win32InjectKey(int virtualKey, bool down) {
    HWND window = inputWindow();
    // The range check also keeps the index inside injectedKeyDown.
    if (!window || virtualKey <= 0 || virtualKey > 255) return;
    // Reads the old key state, so it must come before the line that stores the new one.
    LPARAM bits = keyMessageBits(down, injectedKeyDown[virtualKey], false);
    injectedKeyDown[virtualKey] = down;
    queueInput(messageTo(window, down ? WM_KEYDOWN : WM_KEYUP, static_cast<WPARAM>(virtualKey),
                         bits));
}

void win32InjectButton(int virtualKey, bool down) {
    HWND window = inputWindow();
    const WindowRecord* record = findWindow(window);
    if (!record) return;
    UINT code;
    Uint32 mask;
    switch (virtualKey) {
        case VK_LBUTTON: code = down ? WM_LBUTTONDOWN : WM_LBUTTONUP; mask = SDL_BUTTON_LMASK; break;
        case VK_RBUTTON: code = down ? WM_RBUTTONDOWN : WM_RBUTTONUP; mask = SDL_BUTTON_RMASK; break;
        case VK_MBUTTON: code = down ? WM_MBUTTONDOWN : WM_MBUTTONUP; mask = SDL_BUTTON_MMASK; break;
        default: return;
    }
    // Set before the flags are built, so a button-down message carries its own button and a
    // button-up message does not.
    heldButtons = down ? heldButtons | mask : heldButtons & ~mask;
    POINT cursor = cursorNow();
    // Button messages use client coordinates: a cursor at (120, 95) over a client area at (20, 30)
    // gives (100, 65). Left of or above it the value is negative, and the WORD cast keeps its low
    // 16 bits, -1 as 0xFFFF.
    int x = cursor.x - record->client.left, y = cursor.y - record->client.top;
    queueInput(messageTo(window, code, injectedMouseKeys(),
                         MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y))));
}

void win32InjectWheel(int notches) {
    HWND window = inputWindow();
    if (!window || notches == 0) return;
    POINT cursor = cursorNow();
    // Unlike button messages, the wheel message carries screen coordinates, so the client corner
    // is not subtracted.
    queueInput(messageTo(window, WM_MOUSEWHEEL, MAKEWPARAM(injectedMouseKeys(), wheelDelta(notches)),
                         MAKELPARAM(static_cast<WORD>(cursor.x), static_cast<WORD>(cursor.y))));
}

void win32InjectClose() {
    HWND window = inputWindow();
    if (window) queueInput(messageTo(window, WM_CLOSE, 0, 0));
}
