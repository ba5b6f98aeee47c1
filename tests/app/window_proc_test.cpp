/*
 * Sends messages straight to windowProc with a null window handle, so no window is needed, and
 * checks what they leave behind. Keys, mouse buttons, wheel notches and the active flag end up in
 * the global inputState; closing puts a message in the queue; power saving is judged by the
 * request counter of the win32 hooks. The table suites derive from one fixture that clears
 * inputState before and after a test, so a case starts with no key held and the window active.
 */
#include "app_window.h"

#include "core/input_state.h"

#include <gtest/gtest.h>
#include <win32_hooks.h>

#include <cstring>
#include <ostream>
#include <string>

namespace {

class WindowProc : public ::testing::Test {
protected:
    void SetUp() override {
        std::memset(inputState.keys, 0, sizeof inputState.keys);
        inputState.windowActive = true;
    }
    void TearDown() override { SetUp(); }
};

// The slot is an index into inputState.keys: the virtual key code itself for keys, a named slot
// for mouse buttons.
struct SlotCase {
    UINT message;
    WPARAM wParam;
    int slot;
    unsigned char value;
};

void PrintTo(const SlotCase& c, std::ostream* out) {
    *out << "message 0x" << std::hex << c.message << " wParam 0x" << c.wParam;
}

// WindowProc already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base. The later table suites do the same.
class WindowProcSlot : public WindowProc, public ::testing::WithParamInterface<SlotCase> {};

TEST_P(WindowProcSlot, RecordsTheKeyOrButton) {
    const SlotCase& c = GetParam();
    // A release case starts with the slot set, or the cleared array would let it pass without
    // windowProc doing anything.
    if (c.value == 0) inputState.keys[c.slot] = 1;
    EXPECT_EQ(windowProc(nullptr, c.message, c.wParam, 0), 0);
    EXPECT_EQ(inputState.keys[c.slot], c.value);
}

INSTANTIATE_TEST_SUITE_P(Table, WindowProcSlot,
                         ::testing::Values(SlotCase{WM_KEYDOWN, 'W', 'W', 1},
                                           SlotCase{WM_KEYUP, 'W', 'W', 0},
                                           SlotCase{WM_KEYDOWN, VK_ESCAPE, VK_ESCAPE, 1},
                                           SlotCase{WM_KEYDOWN, VK_F4, VK_F4, 1},
                                           SlotCase{WM_KEYDOWN, 0xFF, 0xFF, 1},
                                           SlotCase{WM_LBUTTONDOWN, MK_LBUTTON, KeyLeftButton, 1},
                                           SlotCase{WM_LBUTTONUP, 0, KeyLeftButton, 0},
                                           SlotCase{WM_RBUTTONDOWN, MK_RBUTTON, KeyRightButton, 1},
                                           SlotCase{WM_RBUTTONUP, 0, KeyRightButton, 0}));

TEST_F(WindowProc, KeyCodesBeyondTheArrayAreIgnored) {
    unsigned char before[sizeof inputState.keys];
    std::memcpy(before, inputState.keys, sizeof before);
    // 0x141 cut to one byte is 0x41, the code of 'A', so this also catches a code that is masked
    // instead of refused. The -1 becomes the largest WPARAM.
    windowProc(nullptr, WM_KEYDOWN, 0x141, 0);
    windowProc(nullptr, WM_KEYDOWN, static_cast<WPARAM>(-1), 0);
    EXPECT_EQ(std::memcmp(before, inputState.keys, sizeof before), 0);
}

struct WheelCase {
    short delta;
    bool up;
    bool down;
};

void PrintTo(const WheelCase& c, std::ostream* out) {
    *out << "delta " << c.delta;
}

class WindowProcWheel : public WindowProc, public ::testing::WithParamInterface<WheelCase> {};

TEST_P(WindowProcWheel, SetsASlotOnlyForExactlyOneNotch) {
    const WheelCase& c = GetParam();
    // The delta is signed but travels in the high word: -120 goes in as 0xFF88.
    windowProc(nullptr, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(c.delta)), 0);
    EXPECT_EQ(inputState.keys[KeyWheelUp], c.up ? 1 : 0);
    EXPECT_EQ(inputState.keys[KeyWheelDown], c.down ? 1 : 0);
}

// Whole notches are delta / 120 in integer division: 200 gives 1 and -239 gives -1, 60 gives 0 and
// 240 gives 2.
INSTANTIATE_TEST_SUITE_P(Table, WindowProcWheel,
                         ::testing::Values(WheelCase{120, true, false}, WheelCase{-120, false, true},
                                           // Notches are truncated toward zero.
                                           WheelCase{200, true, false}, WheelCase{-239, false, true},
                                           WheelCase{60, false, false}, WheelCase{-60, false, false},
                                           // Two notches at once set neither slot.
                                           WheelCase{240, false, false},
                                           WheelCase{-240, false, false}));

TEST_F(WindowProc, TheWheelNeverClearsItsSlots) {
    inputState.keys[KeyWheelUp] = 1;
    // A downward notch leaves the up slot set; unlike a key, the wheel has no release message that
    // would clear it.
    windowProc(nullptr, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), 0);
    EXPECT_EQ(inputState.keys[KeyWheelUp], 1);
}

struct ActivateCase {
    WORD state;
    WORD minimized;
    bool active;
};

void PrintTo(const ActivateCase& c, std::ostream* out) {
    *out << "state " << c.state << " minimised " << c.minimized;
}

class WindowProcActivate : public WindowProc, public ::testing::WithParamInterface<ActivateCase> {};

TEST_P(WindowProcActivate, OnlyTheMinimisedFlagDecides) {
    const ActivateCase& c = GetParam();
    // The flag starts as the opposite of what is expected, so a message that is ignored fails the
    // case.
    inputState.windowActive = !c.active;
    EXPECT_EQ(windowProc(nullptr, WM_ACTIVATE, MAKEWPARAM(c.state, c.minimized), 0), 0);
    EXPECT_EQ(inputState.windowActive, c.active);
}

INSTANTIATE_TEST_SUITE_P(Table, WindowProcActivate,
                         ::testing::Values(ActivateCase{WA_INACTIVE, 1, false},
                                           ActivateCase{WA_ACTIVE, 1, false},
                                           ActivateCase{WA_INACTIVE, 0, true},
                                           ActivateCase{WA_ACTIVE, 0, true},
                                           ActivateCase{WA_CLICKACTIVE, 0, true}));

struct SystemCommandCase {
    const char* name;
    WPARAM command;
};

void PrintTo(const SystemCommandCase& c, std::ostream* out) {
    *out << c.name;
}

class WindowProcPowerSaving : public WindowProc, public ::testing::WithParamInterface<SystemCommandCase> {};

TEST_P(WindowProcPowerSaving, NeverReachesTheDefaultProcedure) {
    const int before = win32PowerSavingRequests();
    EXPECT_EQ(windowProc(nullptr, WM_SYSCOMMAND, GetParam().command, 0), 0);
    EXPECT_EQ(win32PowerSavingRequests(), before);
    // The default procedure itself would have let the screen sleep.
    DefWindowProcA(nullptr, WM_SYSCOMMAND, GetParam().command, 0);
    // Shows that the counter does react to these commands, without which the equal count above
    // would prove nothing.
    EXPECT_EQ(win32PowerSavingRequests(), before + 1);
}

INSTANTIATE_TEST_SUITE_P(Table, WindowProcPowerSaving,
                         ::testing::Values(SystemCommandCase{"ScreenSaver", SC_SCREENSAVE},
                                           SystemCommandCase{"MonitorPower", SC_MONITORPOWER},
                                           // The system's own low four bits do not matter.
                                           SystemCommandCase{"MonitorPowerLowBits", SC_MONITORPOWER | 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowProc, CloseAsksTheLoopToQuitWithCodeZero) {
    EXPECT_EQ(windowProc(nullptr, WM_CLOSE, 0, 0), 0);
    MSG msg;
    // PM_REMOVE takes the quit message out of the queue, so it cannot reach a later test. Its
    // wParam is the exit code.
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(msg.wParam, 0u);
}

}  // namespace
