// SDL events to Win32 messages: keys to virtual-key codes, mouse buttons, the wheel in
// multiples of WHEEL_DELTA, window size, minimise and restore, and the close request.
#include "event_translation.h"

namespace {

// Turns one SDL event into at most one MSG and keeps no state of its own. translateSdlEvent picks
// a builder by event type; the builder chooses the message code, packs wParam and lParam, and has
// message add the window and cursor from the context. An event or key with no counterpart yields
// nullopt. The context must hold the buttons as they were before the event, because buttonMessage
// applies the event's own button itself. The bit helpers outside the namespace also serve injected
// input, so both kinds of input are packed alike.
struct KeyCode {
    SDL_Scancode scancode;
    int virtualKey;
};

// Keys by position; letters are handled apart because their codes follow the layout.
constexpr KeyCode keysByPosition[] = {
    {SDL_SCANCODE_ESCAPE, VK_ESCAPE},
    {SDL_SCANCODE_RETURN, VK_RETURN},
    {SDL_SCANCODE_KP_ENTER, VK_RETURN},
    {SDL_SCANCODE_BACKSPACE, VK_BACK},
    {SDL_SCANCODE_TAB, VK_TAB},
    {SDL_SCANCODE_SPACE, VK_SPACE},
    {SDL_SCANCODE_PAUSE, VK_PAUSE},
    {SDL_SCANCODE_CAPSLOCK, VK_CAPITAL},
    {SDL_SCANCODE_PAGEUP, VK_PRIOR},
    {SDL_SCANCODE_PAGEDOWN, VK_NEXT},
    {SDL_SCANCODE_END, VK_END},
    {SDL_SCANCODE_HOME, VK_HOME},
    {SDL_SCANCODE_LEFT, VK_LEFT},
    {SDL_SCANCODE_UP, VK_UP},
    {SDL_SCANCODE_RIGHT, VK_RIGHT},
    {SDL_SCANCODE_DOWN, VK_DOWN},
    {SDL_SCANCODE_PRINTSCREEN, VK_SNAPSHOT},
    {SDL_SCANCODE_INSERT, VK_INSERT},
    {SDL_SCANCODE_DELETE, VK_DELETE},
    {SDL_SCANCODE_LSHIFT, VK_SHIFT},
    {SDL_SCANCODE_RSHIFT, VK_SHIFT},
    {SDL_SCANCODE_LCTRL, VK_CONTROL},
    {SDL_SCANCODE_RCTRL, VK_CONTROL},
    {SDL_SCANCODE_LALT, VK_MENU},
    {SDL_SCANCODE_RALT, VK_MENU},
    {SDL_SCANCODE_LGUI, VK_LWIN},
    {SDL_SCANCODE_RGUI, VK_RWIN},
    {SDL_SCANCODE_APPLICATION, VK_APPS},
    {SDL_SCANCODE_NUMLOCKCLEAR, VK_NUMLOCK},
    {SDL_SCANCODE_SCROLLLOCK, VK_SCROLL},
    {SDL_SCANCODE_KP_MULTIPLY, VK_MULTIPLY},
    {SDL_SCANCODE_KP_PLUS, VK_ADD},
    {SDL_SCANCODE_KP_MINUS, VK_SUBTRACT},
    {SDL_SCANCODE_KP_DIVIDE, VK_DIVIDE},
    {SDL_SCANCODE_SEMICOLON, VK_OEM_1},
    {SDL_SCANCODE_EQUALS, VK_OEM_PLUS},
    {SDL_SCANCODE_COMMA, VK_OEM_COMMA},
    {SDL_SCANCODE_MINUS, VK_OEM_MINUS},
    {SDL_SCANCODE_PERIOD, VK_OEM_PERIOD},
    {SDL_SCANCODE_SLASH, VK_OEM_2},
    {SDL_SCANCODE_GRAVE, VK_OEM_3},
    {SDL_SCANCODE_LEFTBRACKET, VK_OEM_4},
    {SDL_SCANCODE_BACKSLASH, VK_OEM_5},
    {SDL_SCANCODE_RIGHTBRACKET, VK_OEM_6},
    {SDL_SCANCODE_APOSTROPHE, VK_OEM_7},
};

bool inRange(int value, int first, int last) {
    return value >= first && value <= last;
}

// The keypad's digits and point type with NumLock on and move the cursor with it off, the
// way the platform's keyboard driver gives them; the scancodes run from KP_1 to KP_0 and the
// point.
int keypadKeyFor(int scancode, bool numLock) {
    constexpr int digits[] = {VK_NUMPAD1, VK_NUMPAD2, VK_NUMPAD3, VK_NUMPAD4, VK_NUMPAD5, VK_NUMPAD6,
                              VK_NUMPAD7, VK_NUMPAD8, VK_NUMPAD9, VK_NUMPAD0, VK_DECIMAL};
    constexpr int moves[] = {VK_END,  VK_DOWN, VK_NEXT,  VK_LEFT,   VK_CLEAR, VK_RIGHT,
                             VK_HOME, VK_UP,   VK_PRIOR, VK_INSERT, VK_DELETE};
    // The caller passes only KP_1 to KP_PERIOD, so the index runs from 0 to 10 and fits both
    // tables. They must keep the scancode order, where 0 comes after 9: KP_0 gives index 9, which
    // is VK_NUMPAD0 with NumLock on and VK_INSERT with it off.
    const int index = scancode - SDL_SCANCODE_KP_1;
    return numLock ? digits[index] : moves[index];
}

MSG message(const EventContext& context, UINT code, WPARAM wParam, LPARAM lParam) {
    MSG msg;
    // Clearing leaves the time at 0; queueInput stamps it when the message is queued.
    ZeroMemory(&msg, sizeof msg);
    msg.hwnd = context.window;
    msg.message = code;
    msg.wParam = wParam;
    msg.lParam = lParam;
    msg.pt = context.cursor;
    return msg;
}

std::optional<MSG> keyMessage(const SDL_KeyboardEvent& key, const EventContext& context) {
    int virtualKey = virtualKeyFor(key.keysym);
    if (virtualKey == 0) return std::nullopt;
    bool down = key.type == SDL_KEYDOWN;
    // The Alt key counts as Alt by itself, so its own press and release are system keys even if
    // the event's modifier bits do not show it.
    bool alt = (key.keysym.mod & KMOD_ALT) != 0 || virtualKey == VK_MENU;
    bool ctrl = (key.keysym.mod & KMOD_CTRL) != 0;
    // The platform reports Alt combinations and F10 as system keys; with Ctrl (AltGr) they
    // are ordinary keys.
    bool system = (alt && !ctrl) || virtualKey == VK_F10;
    // F10 alone goes out as a system key with the Alt bit clear, so a receiver must test that bit
    // and not infer Alt from the message code.
    UINT code = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    return message(context, code, static_cast<WPARAM>(virtualKey),
                   keyMessageBits(down, key.repeat != 0, alt && !ctrl));
}

std::optional<MSG> buttonMessage(const SDL_MouseButtonEvent& button,
                                 const EventContext& context) {
    bool down = button.type == SDL_MOUSEBUTTONDOWN;
    UINT code;
    switch (button.button) {
        case SDL_BUTTON_LEFT: code = down ? WM_LBUTTONDOWN : WM_LBUTTONUP; break;
        case SDL_BUTTON_RIGHT: code = down ? WM_RBUTTONDOWN : WM_RBUTTONUP; break;
        case SDL_BUTTON_MIDDLE: code = down ? WM_MBUTTONDOWN : WM_MBUTTONUP; break;
        // Other buttons bring no message, though the queue still records them in its held mask.
        default: return std::nullopt;
    }
    // The flags must show the state after the event: a press includes its own button, a release
    // does not. With left held (mask 1), pressing right (mask 4) gives 5; releasing left then
    // gives 4.
    Uint32 held = down ? context.buttons | SDL_BUTTON(button.button)
                       : context.buttons & ~SDL_BUTTON(button.button);
    // Client coordinates, as signed 16-bit halves.
    return message(context, code, mouseKeyFlags(held, context.modifiers),
                   MAKELPARAM(static_cast<WORD>(button.x), static_cast<WORD>(button.y)));
}

std::optional<MSG> wheelMessage(const SDL_MouseWheelEvent& wheel, const EventContext& context) {
    // A flipped wheel reports the opposite sign, so negating it restores positive as forward. A
    // purely horizontal scroll has y 0 and ends here.
    int notches = wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -wheel.y : wheel.y;
    if (notches == 0) return std::nullopt;
    // Unlike the button messages, the wheel carries screen coordinates, so the cursor goes in
    // without conversion.
    return message(context, WM_MOUSEWHEEL,
                   MAKEWPARAM(mouseKeyFlags(context.buttons, context.modifiers), wheelDelta(notches)),
                   MAKELPARAM(static_cast<WORD>(context.cursor.x),
                              static_cast<WORD>(context.cursor.y)));
}

std::optional<MSG> windowMessage(const SDL_WindowEvent& window, const EventContext& context) {
    switch (window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            // Sent for each size change SDL reports; the queue's isNews drops it when that size is
            // already recorded.
            return message(context, WM_SIZE, SIZE_RESTORED,
                           MAKELPARAM(static_cast<WORD>(window.data1),
                                      static_cast<WORD>(window.data2)));
        // Only the minimised flag in the high word tells the program to stop drawing; focus
        // changes alone do not.
        case SDL_WINDOWEVENT_MINIMIZED:
            // The high word 1 is also what isNews reads to update the window's minimised flag, so
            // both restore and minimise must set it correctly.
            return message(context, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 1), 0);
        case SDL_WINDOWEVENT_RESTORED:
            return message(context, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0), 0);
        case SDL_WINDOWEVENT_CLOSE:
            return message(context, WM_CLOSE, 0, 0);
        default:
            return std::nullopt;
    }
}

}  // namespace

// Packs the key state into lParam with the scan code and extended-key bits left at zero. A first
// press gives 0x00000001, an auto-repeat 0x40000001, a release 0xC0000001, and a first press with
// Alt 0x20000001.
LPARAM keyMessageBits(bool down, bool wasDown, bool alt) {
    DWORD bits = 1;
    if (alt) bits |= 1u << 29;
    // A key being released was down before, so a release sets the previous-state bit whatever
    // wasDown says.
    if (wasDown || !down) bits |= 1u << 30;
    if (!down) bits |= 1u << 31;
    return static_cast<LPARAM>(bits);
}

// KMOD_SHIFT and KMOD_CTRL cover the left and right keys, so either one sets the flag.
WORD mouseKeyFlags(Uint32 buttons, Uint16 modifiers) {
    WORD flags = 0;
    if (buttons & SDL_BUTTON_LMASK) flags |= MK_LBUTTON;
    if (buttons & SDL_BUTTON_RMASK) flags |= MK_RBUTTON;
    if (buttons & SDL_BUTTON_MMASK) flags |= MK_MBUTTON;
    if (modifiers & KMOD_SHIFT) flags |= MK_SHIFT;
    if (modifiers & KMOD_CTRL) flags |= MK_CONTROL;
    return flags;
}

WORD wheelDelta(int notches) {
    // The quotient is 273, and 273 * 120 = 32760 still fits a signed 16-bit word. Without the
    // limit, 274 notches (32880) would wrap to -32656 and scroll the other way.
    constexpr int mostNotches = 32767 / WHEEL_DELTA;
    if (notches > mostNotches) notches = mostNotches;
    if (notches < -mostNotches) notches = -mostNotches;
    // The sign survives as two's complement: -1 notch gives -120, stored as 0xFF88.
    return static_cast<WORD>(static_cast<short>(notches * WHEEL_DELTA));
}

// The id must be read from the union member that belongs to the event type. SDL window ids start
// at 1, so 0 matches no window.
Uint32 eventWindowId(const SDL_Event& event) {
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: return event.key.windowID;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: return event.button.windowID;
        case SDL_MOUSEWHEEL: return event.wheel.windowID;
        case SDL_MOUSEMOTION: return event.motion.windowID;
        case SDL_WINDOWEVENT: return event.window.windowID;
        default: return 0;
    }
}

int virtualKeyFor(const SDL_Keysym& key) {
    // The layout's letter comes first: on a German layout the key in the US Y position has sym
    // SDLK_z and gives 'Z'.
    if (inRange(key.sym, SDLK_a, SDLK_z)) return 'A' + (key.sym - SDLK_a);
    int scancode = key.scancode;
    // Reached when the layout gives no Latin letter, as with Cyrillic; the key then counts as the
    // US letter at its position.
    if (inRange(scancode, SDL_SCANCODE_A, SDL_SCANCODE_Z)) return 'A' + (scancode - SDL_SCANCODE_A);
    // The number row gives the digit codes on every layout.
    if (inRange(scancode, SDL_SCANCODE_1, SDL_SCANCODE_9)) return '1' + (scancode - SDL_SCANCODE_1);
    // Zero needs its own test because its scancode follows 9 while the character '0' comes before
    // '1'.
    if (scancode == SDL_SCANCODE_0) return '0';
    if (inRange(scancode, SDL_SCANCODE_F1, SDL_SCANCODE_F12))
        return VK_F1 + (scancode - SDL_SCANCODE_F1);
    // SDL's scancodes are not contiguous between F12 and F13, so a single range from F1 would give
    // wrong codes. F17 and above match nothing and return 0.
    if (inRange(scancode, SDL_SCANCODE_F13, SDL_SCANCODE_F16))
        return VK_F13 + (scancode - SDL_SCANCODE_F13);
    // Keypad Enter lies outside this range and is found in the table below.
    if (inRange(scancode, SDL_SCANCODE_KP_1, SDL_SCANCODE_KP_PERIOD))
        return keypadKeyFor(scancode, (key.mod & KMOD_NUM) != 0);
    for (const KeyCode& k : keysByPosition)
        if (k.scancode == scancode) return k.virtualKey;
    return 0;
}

std::optional<MSG> translateSdlEvent(const SDL_Event& event, const EventContext& context) {
    // A message without a window could not be dispatched, so no event is translated for one.
    if (!context.window) return std::nullopt;
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: return keyMessage(event.key, context);
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: return buttonMessage(event.button, context);
        case SDL_MOUSEWHEEL: return wheelMessage(event.wheel, context);
        case SDL_WINDOWEVENT: return windowMessage(event.window, context);
        // Ctrl+C and SIGTERM reach SDL as a quit request; the platform would have the window
        // closed, so the program ends through its own teardown.
        case SDL_QUIT: return message(context, WM_CLOSE, 0, 0);
        default: return std::nullopt;
    }
}
