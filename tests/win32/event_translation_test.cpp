/*
 * Checks how single SDL events become window messages. Small builders fill in an SDL event,
 * translateSdlEvent turns it into a message with the help of an EventContext, and the tests
 * compare the message number, wParam and lParam. The context supplies what an event lacks: the
 * window, the cursor, the modifiers and the buttons held. Tables drive the key, wheel, button and
 * window cases, while separate tests cover flag bits and events that must give no message. No SDL
 * window or event queue is involved, and the shared context is constant, so the tests do not
 * depend on their order.
 */
#include "event_translation.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <ostream>
#include <string>

namespace {

// No window stands behind this value; the tests only hand it over and compare it.
HWND const window = reinterpret_cast<HWND>(static_cast<UINT_PTR>(0x1230));
// The cursor is at (300, 200), with no modifiers and no buttons held. Tests that need something
// else change a copy.
const EventContext context = {window, {300, 200}, KMOD_NONE, 0};

// Builds a key event with its state derived from the type, so a press and a release always agree
// with it. Fields not set here stay zero.
SDL_Event keyEvent(Uint32 type, SDL_Scancode scancode, SDL_Keycode sym, Uint16 mod = KMOD_NONE,
                   Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    // SDL_Event is a union, and its type shares storage with the type of the key part.
    e.key.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat;
    e.key.keysym.scancode = scancode;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    return e;
}

// One row of the key table: the physical key, the symbol the layout gives it, and the code
// expected. mod defaults to none, so a keypad row without it means NumLock is off.
struct KeyCase {
    SDL_Scancode scancode;
    SDL_Keycode sym;
    int virtualKey;
    Uint16 mod = KMOD_NONE;
};

// "Keypad_7_NumLock_gives_67": the key's name, the lock if held, and the code.
std::string keyCaseName(const KeyCase& c) {
    // The codes in the table fit two hex digits.
    char code[8];
    std::snprintf(code, sizeof code, "%02X", c.virtualKey);
    // The code also keeps the names apart: "Keypad +" and "Keypad -" both turn into "Keypad__"
    // below, and only 6B and 6D tell them apart. Googletest requires unique names within a suite.
    std::string name = std::string(SDL_GetScancodeName(c.scancode)) +
                       (c.mod & KMOD_NUM ? "_NumLock" : "") + "_gives_" + code;
    // Googletest takes only letters, digits and underscores in these names. The cast matters
    // because isalnum is undefined for negative char values.
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
}

// Googletest finds this by the argument's namespace and shows the name in failure messages instead
// of the raw bytes, so it has to stay in the same namespace as KeyCase.
void PrintTo(const KeyCase& c, std::ostream* out) { *out << keyCaseName(c); }

// The other tables name their cases.
template <typename Case>
std::string caseName(const ::testing::TestParamInfo<Case>& info) {
    // Works for any case type with a name member; the names must be unique within their table and
    // already made of legal characters.
    return info.param.name;
}

class KeyToVirtualKey : public ::testing::TestWithParam<KeyCase> {};

// The same row is sent as a press and as a release, since a program that tracks held keys needs
// both to carry the same code.
TEST_P(KeyToVirtualKey, DownAndUpCarryTheCode) {
    const KeyCase& c = GetParam();
    auto down = translateSdlEvent(keyEvent(SDL_KEYDOWN, c.scancode, c.sym, c.mod), context);
    auto up = translateSdlEvent(keyEvent(SDL_KEYUP, c.scancode, c.sym, c.mod), context);
    // The result is empty when an event has no message, so this check must stop the test before
    // the results are dereferenced.
    ASSERT_TRUE(down && up) << SDL_GetScancodeName(c.scancode);
    EXPECT_EQ(down->message, static_cast<UINT>(WM_KEYDOWN));
    EXPECT_EQ(up->message, static_cast<UINT>(WM_KEYUP));
    EXPECT_EQ(down->wParam, static_cast<WPARAM>(c.virtualKey)) << SDL_GetScancodeName(c.scancode);
    EXPECT_EQ(up->wParam, static_cast<WPARAM>(c.virtualKey));
    EXPECT_EQ(down->hwnd, window);
}

// Each row becomes one test. Both Shift keys share a code, as do both Ctrl keys and both Enter
// keys. The keypad digits 0, 1, 5 and 9 and the point appear twice, with and without NumLock, so
// that a translation which ignores the lock fails.
INSTANTIATE_TEST_SUITE_P(
    Table, KeyToVirtualKey,
    ::testing::Values(
        KeyCase{SDL_SCANCODE_A, SDLK_a, 'A'}, KeyCase{SDL_SCANCODE_W, SDLK_w, 'W'},
        KeyCase{SDL_SCANCODE_Z, SDLK_z, 'Z'},
        // A layout that swaps Y and Z: the letter decides, as on the platform.
        KeyCase{SDL_SCANCODE_Z, SDLK_y, 'Y'},
        // A letter key that types no ASCII letter keeps the code of its position.
        KeyCase{SDL_SCANCODE_L, 0x13E, 'L'},
        KeyCase{SDL_SCANCODE_1, SDLK_1, '1'}, KeyCase{SDL_SCANCODE_7, SDLK_7, '7'},
        KeyCase{SDL_SCANCODE_0, SDLK_0, '0'},
        // The number row of a layout that types accented letters still gives digits.
        KeyCase{SDL_SCANCODE_2, 0x13E, '2'},
        KeyCase{SDL_SCANCODE_F1, SDLK_F1, VK_F1}, KeyCase{SDL_SCANCODE_F4, SDLK_F4, VK_F4},
        KeyCase{SDL_SCANCODE_F12, SDLK_F12, VK_F12},
        KeyCase{SDL_SCANCODE_UP, SDLK_UP, VK_UP}, KeyCase{SDL_SCANCODE_DOWN, SDLK_DOWN, VK_DOWN},
        KeyCase{SDL_SCANCODE_LEFT, SDLK_LEFT, VK_LEFT},
        KeyCase{SDL_SCANCODE_RIGHT, SDLK_RIGHT, VK_RIGHT},
        KeyCase{SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, VK_SHIFT},
        KeyCase{SDL_SCANCODE_RSHIFT, SDLK_RSHIFT, VK_SHIFT},
        KeyCase{SDL_SCANCODE_LCTRL, SDLK_LCTRL, VK_CONTROL},
        KeyCase{SDL_SCANCODE_RCTRL, SDLK_RCTRL, VK_CONTROL},
        KeyCase{SDL_SCANCODE_SPACE, SDLK_SPACE, VK_SPACE},
        KeyCase{SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, VK_BACK},
        KeyCase{SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, VK_ESCAPE},
        KeyCase{SDL_SCANCODE_RETURN, SDLK_RETURN, VK_RETURN},
        KeyCase{SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, VK_RETURN},
        KeyCase{SDL_SCANCODE_PAGEUP, SDLK_PAGEUP, VK_PRIOR},
        KeyCase{SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, VK_NEXT},
        KeyCase{SDL_SCANCODE_HOME, SDLK_HOME, VK_HOME}, KeyCase{SDL_SCANCODE_END, SDLK_END, VK_END},
        KeyCase{SDL_SCANCODE_INSERT, SDLK_INSERT, VK_INSERT},
        KeyCase{SDL_SCANCODE_DELETE, SDLK_DELETE, VK_DELETE},
        // The keypad follows NumLock: digits and the point with it on, cursor keys with it off.
        KeyCase{SDL_SCANCODE_KP_0, SDLK_KP_0, VK_NUMPAD0, KMOD_NUM},
        KeyCase{SDL_SCANCODE_KP_1, SDLK_KP_1, VK_NUMPAD1, KMOD_NUM},
        KeyCase{SDL_SCANCODE_KP_5, SDLK_KP_5, VK_NUMPAD5, KMOD_NUM},
        KeyCase{SDL_SCANCODE_KP_9, SDLK_KP_9, VK_NUMPAD9, KMOD_NUM},
        KeyCase{SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, VK_DECIMAL, KMOD_NUM},
        KeyCase{SDL_SCANCODE_KP_7, SDLK_KP_7, VK_HOME}, KeyCase{SDL_SCANCODE_KP_8, SDLK_KP_8, VK_UP},
        KeyCase{SDL_SCANCODE_KP_9, SDLK_KP_9, VK_PRIOR}, KeyCase{SDL_SCANCODE_KP_4, SDLK_KP_4, VK_LEFT},
        KeyCase{SDL_SCANCODE_KP_5, SDLK_KP_5, VK_CLEAR}, KeyCase{SDL_SCANCODE_KP_6, SDLK_KP_6, VK_RIGHT},
        KeyCase{SDL_SCANCODE_KP_1, SDLK_KP_1, VK_END}, KeyCase{SDL_SCANCODE_KP_2, SDLK_KP_2, VK_DOWN},
        KeyCase{SDL_SCANCODE_KP_3, SDLK_KP_3, VK_NEXT}, KeyCase{SDL_SCANCODE_KP_0, SDLK_KP_0, VK_INSERT},
        KeyCase{SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, VK_DELETE},
        KeyCase{SDL_SCANCODE_KP_PLUS, SDLK_KP_PLUS, VK_ADD},
        KeyCase{SDL_SCANCODE_KP_MINUS, SDLK_KP_MINUS, VK_SUBTRACT},
        KeyCase{SDL_SCANCODE_MINUS, SDLK_MINUS, VK_OEM_MINUS},
        KeyCase{SDL_SCANCODE_EQUALS, SDLK_EQUALS, VK_OEM_PLUS}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return keyCaseName(info.param); });

// The three events differ only in the type and in the repeat argument, which is 1 for the second.
TEST(KeyTranslation, AutoRepeatIsAFurtherKeyDownMarkedAsPreviouslyDown) {
    auto first = translateSdlEvent(keyEvent(SDL_KEYDOWN, SDL_SCANCODE_F4, SDLK_F4), context);
    auto again = translateSdlEvent(keyEvent(SDL_KEYDOWN, SDL_SCANCODE_F4, SDLK_F4, 0, 1), context);
    auto up = translateSdlEvent(keyEvent(SDL_KEYUP, SDL_SCANCODE_F4, SDLK_F4), context);
    ASSERT_TRUE(first && again && up);
    EXPECT_EQ(again->message, static_cast<UINT>(WM_KEYDOWN));
    EXPECT_EQ(again->wParam, static_cast<WPARAM>(VK_F4));
    // Bit 30: previous key state; bit 31: transition state; low word: repeat count.
    EXPECT_EQ(first->lParam & (3 << 30), 0);
    // Shifting by 30 leaves the previous state as bit 0 and the transition as bit 1: a repeat
    // gives 1 (was down, still down) and a release gives 3 (was down, going up). The mask drops
    // any sign bits the shift brings down.
    EXPECT_EQ((again->lParam >> 30) & 3, 1);
    EXPECT_EQ((up->lParam >> 30) & 3, 3);
    EXPECT_EQ(LOWORD(first->lParam), 1);
}

TEST(KeyTranslation, AltCombinationsAndF10AreSystemKeysButAltGrIsNot) {
    auto altF4 =
        translateSdlEvent(keyEvent(SDL_KEYDOWN, SDL_SCANCODE_F4, SDLK_F4, KMOD_LALT), context);
    auto f10 = translateSdlEvent(keyEvent(SDL_KEYDOWN, SDL_SCANCODE_F10, SDLK_F10), context);
    // AltGr arrives as left Ctrl with right Alt. It is used for typing characters, so its Alt part
    // must not turn the key into a system key.
    auto altGr = translateSdlEvent(
        keyEvent(SDL_KEYDOWN, SDL_SCANCODE_Q, SDLK_q, KMOD_LCTRL | KMOD_RALT), context);
    ASSERT_TRUE(altF4 && f10 && altGr);
    EXPECT_EQ(altF4->message, static_cast<UINT>(WM_SYSKEYDOWN));
    // Bit 29 is the context code, set while Alt is held.
    EXPECT_NE(altF4->lParam & (1 << 29), 0);
    // The platform treats F10 as a system key even without Alt.
    EXPECT_EQ(f10->message, static_cast<UINT>(WM_SYSKEYDOWN));
    EXPECT_EQ(altGr->message, static_cast<UINT>(WM_KEYDOWN));
}

TEST(KeyTranslation, KeysWithoutACodeAndEventsWithoutAWindowGiveNothing) {
    // A key that has no virtual-key code in the translation gives an empty result, not a message
    // with code 0.
    EXPECT_FALSE(translateSdlEvent(keyEvent(SDL_KEYDOWN, SDL_SCANCODE_AUDIOMUTE, SDLK_AUDIOMUTE),
                                   context));
    // The A key translates with the shared context in the table above, so the missing window alone
    // must be what stops it here.
    EventContext noWindow = context;
    noWindow.window = nullptr;
    EXPECT_FALSE(translateSdlEvent(keyEvent(SDL_KEYDOWN, SDL_SCANCODE_A, SDLK_a), noWindow));
}

// Positive y is a turn forward, away from the user. Sideways movement stays 0 unless a test sets
// it.
SDL_Event wheelEvent(int y, Uint32 direction = SDL_MOUSEWHEEL_NORMAL) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.type = SDL_MOUSEWHEEL;
    e.wheel.y = y;
    e.wheel.direction = direction;
    return e;
}

// delta is the signed amount expected in the message, after any flip and limit.
struct WheelCase {
    const char* name;
    int y;
    Uint32 direction;
    int delta;
};

void PrintTo(const WheelCase& c, std::ostream* out) { *out << c.name; }

class WheelToMessage : public ::testing::TestWithParam<WheelCase> {};

// The builder sets no cursor position, so the position checked here comes from the context.
TEST_P(WheelToMessage, CarriesOneHundredTwentyPerNotchInTheHighWord) {
    const WheelCase& c = GetParam();
    auto msg = translateSdlEvent(wheelEvent(c.y, c.direction), context);
    ASSERT_TRUE(msg);
    EXPECT_EQ(msg->message, static_cast<UINT>(WM_MOUSEWHEEL));
    // The macro reads the high word as a signed 16-bit value, so a turn back compares as -120 and
    // not as 65416.
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(msg->wParam), c.delta);
    // The wheel message carries the cursor in screen coordinates.
    EXPECT_EQ(static_cast<short>(LOWORD(msg->lParam)), 300);
    EXPECT_EQ(static_cast<short>(HIWORD(msg->lParam)), 200);
}

// A flipped wheel reports the opposite sign, so 1 has to come out as -120. 1000 notches would be
// 120000, beyond 16 bits; the expected limit of 32760 is 273 * 120, the largest whole number of
// notches that fits.
INSTANTIATE_TEST_SUITE_P(Table, WheelToMessage,
                         ::testing::Values(WheelCase{"OneForward", 1, SDL_MOUSEWHEEL_NORMAL, 120},
                                           WheelCase{"OneBack", -1, SDL_MOUSEWHEEL_NORMAL, -120},
                                           WheelCase{"TwoForward", 2, SDL_MOUSEWHEEL_NORMAL, 240},
                                           WheelCase{"TwoBack", -2, SDL_MOUSEWHEEL_NORMAL, -240},
                                           WheelCase{"Flipped", 1, SDL_MOUSEWHEEL_FLIPPED, -120},
                                           // No wrap of the signed 16-bit delta.
                                           WheelCase{"ManyForward", 1000, SDL_MOUSEWHEEL_NORMAL, 32760},
                                           WheelCase{"ManyBack", -1000, SDL_MOUSEWHEEL_NORMAL, -32760}),
                         caseName<WheelCase>);

// With y at 0 there is no vertical turn to report, and a message with delta 0 must not appear
// instead.
TEST(WheelTranslation, SidewaysScrollingGivesNothing) {
    SDL_Event e = wheelEvent(0);
    e.wheel.x = 1;
    EXPECT_FALSE(translateSdlEvent(e, context));
}

// Sets no pressed state, so the event type is what tells a press from a release.
SDL_Event buttonEvent(Uint32 type, Uint8 button, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// One row of the button table: the SDL event type and button, and the message they must give.
struct ButtonCase {
    const char* name;
    Uint32 type;
    Uint8 button;
    UINT message;
};

void PrintTo(const ButtonCase& c, std::ostream* out) { *out << c.name; }

class ButtonToMessage : public ::testing::TestWithParam<ButtonCase> {};

TEST_P(ButtonToMessage, CarriesClientCoordinates) {
    const ButtonCase& c = GetParam();
    // The point (55, 48) differs from the context's cursor at (300, 200), so a message that took
    // the cursor instead of the event's own client position would fail.
    auto msg = translateSdlEvent(buttonEvent(c.type, c.button, 55, 48), context);
    ASSERT_TRUE(msg);
    EXPECT_EQ(msg->message, c.message);
    EXPECT_EQ(LOWORD(msg->lParam), 55);
    EXPECT_EQ(HIWORD(msg->lParam), 48);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ButtonToMessage,
    ::testing::Values(ButtonCase{"LeftDown", SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, WM_LBUTTONDOWN},
                      ButtonCase{"LeftUp", SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, WM_LBUTTONUP},
                      ButtonCase{"RightDown", SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, WM_RBUTTONDOWN},
                      ButtonCase{"RightUp", SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, WM_RBUTTONUP},
                      ButtonCase{"MiddleDown", SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, WM_MBUTTONDOWN}),
    caseName<ButtonCase>);

TEST(ButtonTranslation, KeyFlagsShowTheButtonsHeldAfterTheEvent) {
    EventContext holdingRight = context;
    // Only the right button is listed as held, yet the left one is expected in the flags too: the
    // press itself has to be added.
    holdingRight.buttons = SDL_BUTTON_RMASK;
    holdingRight.modifiers = KMOD_LSHIFT;
    auto down = translateSdlEvent(buttonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, 1),
                                  holdingRight);
    ASSERT_TRUE(down);
    EXPECT_EQ(down->wParam, static_cast<WPARAM>(MK_LBUTTON | MK_RBUTTON | MK_SHIFT));
    EventContext holdingLeft = context;
    // The context still lists the left button while it is being released, yet the flags must be 0:
    // the release has to be taken out.
    holdingLeft.buttons = SDL_BUTTON_LMASK;
    auto up = translateSdlEvent(buttonEvent(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 1, 1), holdingLeft);
    ASSERT_TRUE(up);
    EXPECT_EQ(up->wParam, static_cast<WPARAM>(0));
    // A side button has no message the program would see.
    EXPECT_FALSE(translateSdlEvent(buttonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X1, 1, 1), context));
}

// The meaning of the two data values depends on the kind; for a size change they are the new width
// and height.
SDL_Event windowEvent(Uint8 kind, int data1 = 0, int data2 = 0) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.type = SDL_WINDOWEVENT;
    e.window.event = kind;
    e.window.data1 = data1;
    e.window.data2 = data2;
    return e;
}

// One row of the window table: the SDL window event kind, and the message with both parameters it
// must give.
struct WindowCase {
    const char* name;
    Uint8 kind;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

void PrintTo(const WindowCase& c, std::ostream* out) { *out << c.name; }

class WindowEventToMessage : public ::testing::TestWithParam<WindowCase> {};

TEST_P(WindowEventToMessage, GivesThePlatformsMessage) {
    const WindowCase& c = GetParam();
    // Each row gets the size 1024 x 700, though only the resize row expects it. The other rows
    // expect lParam 0, so size data leaking into their messages is caught.
    auto msg = translateSdlEvent(windowEvent(c.kind, 1024, 700), context);
    ASSERT_TRUE(msg);
    EXPECT_EQ(msg->message, c.message);
    EXPECT_EQ(msg->wParam, c.wParam);
    EXPECT_EQ(msg->lParam, c.lParam);
}

// For WM_ACTIVATE the low word of wParam tells whether the window becomes active and the high word
// whether it is minimised, so the minimised and restored rows differ in both halves.
INSTANTIATE_TEST_SUITE_P(
    Table, WindowEventToMessage,
    ::testing::Values(
        WindowCase{"Resized", SDL_WINDOWEVENT_SIZE_CHANGED, WM_SIZE, SIZE_RESTORED, MAKELPARAM(1024, 700)},
        // Minimised: the flag in the high word is what stops the frames.
        WindowCase{"Minimised", SDL_WINDOWEVENT_MINIMIZED, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 1), 0},
        WindowCase{"Restored", SDL_WINDOWEVENT_RESTORED, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0), 0},
        WindowCase{"Closed", SDL_WINDOWEVENT_CLOSE, WM_CLOSE, 0, 0}),
    caseName<WindowCase>);

// Ctrl+C in the terminal and SIGTERM arrive as SDL's quit event, which carries no window.
TEST(QuitTranslation, TheQuitRequestClosesTheWindow) {
    SDL_Event e{};
    e.type = SDL_QUIT;
    e.quit.type = SDL_QUIT;
    auto msg = translateSdlEvent(e, context);
    ASSERT_TRUE(msg);
    EXPECT_EQ(msg->message, static_cast<UINT>(WM_CLOSE));
    // The quit event names no window, so the handle has to come from the context. It then takes
    // the same WM_CLOSE path as closing the window itself.
    EXPECT_EQ(msg->hwnd, window);
}

TEST(WindowEventTranslation, FocusChangesAloneGiveNothing) {
    // Clicking another window must not stop the frames.
    EXPECT_FALSE(translateSdlEvent(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST), context));
    // Gaining focus is checked as well, since an activation message without a matching loss would
    // be just as wrong; minimising and restoring have events of their own in the table above.
    EXPECT_FALSE(translateSdlEvent(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), context));
}

}  // namespace
