// Frames and windows at the edges of the LONG range: a rectangle whose frame would leave it
// is refused unchanged, and such a window is not made, instead of the sizes wrapping around.
#include <windows.h>

#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <string>

namespace {

struct FrameCase {
    const char* name;
    RECT client;
    BOOL accepted;
};

void PrintTo(const FrameCase& c, std::ostream* out) { *out << c.name; }

class WindowFrame : public ::testing::TestWithParam<FrameCase> {};

TEST_P(WindowFrame, FramesOrRefusesWithoutOverflow) {
    const FrameCase& c = GetParam();
    // AdjustWindowRect rewrites its argument, so it gets a copy and the case keeps the edges to
    // compare with.
    RECT framed = c.client;
    EXPECT_EQ(AdjustWindowRect(&framed, WS_OVERLAPPEDWINDOW, FALSE), c.accepted);
    if (c.accepted) {
        // Only the direction of each edge is checked, so the test does not depend on the frame's
        // thickness in pixels.
        EXPECT_LT(framed.left, c.client.left);
        EXPECT_LT(framed.top, c.client.top);
        EXPECT_GT(framed.right, c.client.right);
        EXPECT_GT(framed.bottom, c.client.bottom);
    } else {
        EXPECT_EQ(framed.left, c.client.left);
        EXPECT_EQ(framed.top, c.client.top);
        EXPECT_EQ(framed.right, c.client.right);
        EXPECT_EQ(framed.bottom, c.client.bottom);
    }
}

// NegativeHeight shows that a client size below zero is no reason to refuse. With a frame of 8
// pixels a side, a client width of INT_MAX - 10 still has its right edge in range at INT_MAX - 2,
// but the framed width is INT_MAX + 6. In the case with both edges in range, each keeps 100 units
// of room, yet the height is already 4294967095, about twice what a LONG holds.
INSTANTIATE_TEST_SUITE_P(
    Table, WindowFrame,
    ::testing::Values(FrameCase{"Ordinary", {0, 0, 800, 600}, TRUE},
                      FrameCase{"NegativeHeight", {0, 0, 800, -5}, TRUE},
                      FrameCase{"LargestWidth", {0, 0, INT_MAX, 600}, FALSE},
                      FrameCase{"WidthThatNoLongerFitsWithItsFrame", {0, 0, INT_MAX - 10, 600}, FALSE},
                      FrameCase{"SmallestLeftEdge", {INT_MIN, 0, 0, 600}, FALSE},
                      FrameCase{"HeightThatLeavesTheRangeBetweenEdgesInIt", {0, INT_MIN + 100, 800, INT_MAX - 100}, FALSE},
                      FrameCase{"LargestBottom", {0, 0, 800, INT_MAX}, FALSE}),
    [](const auto& info) { return std::string(info.param.name); });

struct StyleCase {
    const char* name;
    DWORD style;
    BOOL menu;
    DWORD exStyle;
    // Also TRUE for a window without a frame, where the call succeeds and leaves the rectangle as
    // it was.
    BOOL provided;
};

void PrintTo(const StyleCase& c, std::ostream* out) { *out << c.name; }

class FrameStyles : public ::testing::TestWithParam<StyleCase> {};

// The overlapped frame and no frame at all are drawn; every other frame is refused, the
// rectangle left as it was, since its sizes would be guesses.
TEST_P(FrameStyles, AreFramedOnlyWhereTheLayerDrawsThem) {
    const StyleCase& c = GetParam();
    // Four different edges, none of them zero, so that an edge mixed up with another or cleared
    // shows in the comparison.
    const RECT client = {10, 20, 810, 620};
    RECT framed = client;
    EXPECT_EQ(AdjustWindowRectEx(&framed, c.style, c.menu, c.exStyle), c.provided);
    // WS_CAPTION is made of WS_BORDER and WS_DLGFRAME, so either bit alone already counts as a
    // frame here.
    const bool frameless = (c.style & (WS_CAPTION | WS_THICKFRAME)) == 0;
    if (!c.provided || frameless) {
        EXPECT_EQ(framed.left, client.left);
        EXPECT_EQ(framed.top, client.top);
        EXPECT_EQ(framed.right, client.right);
        EXPECT_EQ(framed.bottom, client.bottom);
    } else {
        // A caption above, the same frame on the other three sides.
        EXPECT_GT(client.left - framed.left, 0);
        // The left margin serves as the measure for the other sides. With 8 pixels at the sides
        // and the bottom and 31 at the top, (10, 20, 810, 620) becomes (2, -11, 818, 628).
        EXPECT_EQ(client.left - framed.left, framed.right - client.right);
        EXPECT_EQ(client.left - framed.left, framed.bottom - client.bottom);
        EXPECT_GT(client.top - framed.top, client.left - framed.left);
    }
}

// PopupWithABorder and DialogFrame each carry just one half of WS_CAPTION, so a check for the
// whole caption would let them through. MenuBar and ClientEdge keep the accepted overlapped style,
// which leaves the menu flag or the extended style as the only cause for refusal.
INSTANTIATE_TEST_SUITE_P(
    Table, FrameStyles,
    ::testing::Values(StyleCase{"Overlapped", WS_OVERLAPPEDWINDOW, FALSE, 0, TRUE},
                      StyleCase{"OverlappedOnTheTaskBar", WS_OVERLAPPEDWINDOW, FALSE,
                                WS_EX_APPWINDOW | WS_EX_WINDOWEDGE, TRUE},
                      StyleCase{"Popup", WS_POPUP | WS_SYSMENU | WS_VISIBLE, FALSE, WS_EX_APPWINDOW, TRUE},
                      StyleCase{"PopupWithABorder", WS_POPUPWINDOW, FALSE, 0, FALSE},
                      StyleCase{"DialogFrame", WS_POPUP | WS_DLGFRAME, FALSE, 0, FALSE},
                      StyleCase{"CaptionWithoutSizingFrame", WS_CAPTION | WS_SYSMENU, FALSE, 0, FALSE},
                      StyleCase{"SizingFrameWithoutCaption", WS_POPUP | WS_THICKFRAME, FALSE, 0, FALSE},
                      StyleCase{"MenuBar", WS_OVERLAPPEDWINDOW, TRUE, 0, FALSE},
                      StyleCase{"ClientEdge", WS_OVERLAPPEDWINDOW, FALSE, WS_EX_CLIENTEDGE, FALSE}),
    [](const auto& info) { return std::string(info.param.name); });

LRESULT CALLBACK ignoreMessages(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The default procedure has to answer: on the platform, a plain 0 for WM_NCCREATE would stop
    // the window from being made.
    return DefWindowProcA(window, message, wParam, lParam);
}

// A class of the program's module whose windows ignore their messages.
ATOM registerQuietClass(const char* name) {
    WNDCLASSEXA wc = {};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = ignoreMessages;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = name;
    // The atom is 0 when registration fails, which the callers assert against. Each test registers
    // a name of its own and unregisters it at the end.
    return RegisterClassExA(&wc);
}

TEST(WindowCreation, ASizeBeyondTheLongRangeMakesNoWindow) {
    const HINSTANCE instance = GetModuleHandleA(nullptr);
    const char* const className = "frame test";
    ASSERT_NE(registerQuietClass(className), 0);
    // Here the width alone is too large, since the place is left to the default.
    EXPECT_EQ(CreateWindowExA(0, className, "", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                              CW_USEDEFAULT, INT_MAX, 600, nullptr, nullptr, instance, nullptr),
              nullptr);
    // The size is ordinary and WS_POPUP adds no frame, but the right edge would lie at INT_MAX +
    // 700.
    EXPECT_EQ(CreateWindowExA(0, className, "", WS_POPUP, INT_MAX - 100, 0, 800, 600, nullptr,
                              nullptr, instance, nullptr),
              nullptr);
    EXPECT_TRUE(UnregisterClassA(className, instance));
}

// The outer corner goes where it is asked; with the default place the top asked for is ignored.
TEST(WindowCreation, PlacesTheOuterCornerWhereAskedOrAtTheDefaultPlace) {
    const HINSTANCE instance = GetModuleHandleA(nullptr);
    const char* const className = "placement test";
    ASSERT_NE(registerQuietClass(className), 0);
    auto outerOf = [&](int x, int y) {
        RECT outer = {};
        HWND window = CreateWindowExA(0, className, "", WS_OVERLAPPEDWINDOW, x, y, 300, 200,
                                      nullptr, nullptr, instance, nullptr);
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and this lambda
        // returns a RECT.
        EXPECT_NE(window, nullptr);
        EXPECT_TRUE(GetWindowRect(window, &outer));
        // Closed before the next call, so that no window of the class is left when it is
        // unregistered.
        DestroyWindow(window);
        return outer;
    };
    const RECT placed = outerOf(100, 80);
    EXPECT_EQ(placed.left, 100);
    EXPECT_EQ(placed.top, 80);
    // 100 + 300 here and 80 + 200 below: the size passed to CreateWindowExA is the outer one,
    // frame included.
    EXPECT_EQ(placed.right, 400);
    EXPECT_EQ(placed.bottom, 280);
    // The two calls differ only in the top they ask for. The comparison relies on the default
    // place staying the same from one window to the next.
    const RECT byDefault = outerOf(CW_USEDEFAULT, 0), byDefaultAskingATop = outerOf(CW_USEDEFAULT, 500);
    EXPECT_EQ(byDefaultAskingATop.top, byDefault.top);
    EXPECT_EQ(byDefaultAskingATop.left, byDefault.left);
    EXPECT_TRUE(UnregisterClassA(className, instance));
}

TEST(WindowCreation, AFrameTheLayerDoesNotDrawMakesNoWindowAndCannotBeSet) {
    const HINSTANCE instance = GetModuleHandleA(nullptr);
    const char* const className = "frame style test";
    ASSERT_NE(registerQuietClass(className), 0);
    EXPECT_EQ(CreateWindowExA(0, className, "", WS_POPUPWINDOW, 0, 0, 80, 60, nullptr, nullptr,
                              instance, nullptr),
              nullptr);
    // A menu bar is a frame part the layer does not draw either.
    EXPECT_EQ(CreateWindowExA(0, className, "", WS_OVERLAPPEDWINDOW, 0, 0, 80, 60, nullptr,
                              reinterpret_cast<HMENU>(1), instance, nullptr),
              nullptr);
    HWND window = CreateWindowExA(0, className, "", WS_OVERLAPPEDWINDOW, 0, 0, 80, 60, nullptr,
                                  nullptr, instance, nullptr);
    ASSERT_NE(window, nullptr);
    // SetWindowLongA answers the previous value, and the style was not 0, so 0 means refusal here.
    EXPECT_EQ(SetWindowLongA(window, GWL_STYLE, static_cast<LONG>(WS_CAPTION)), 0);
    // The previous extended style is 0 as well, so this answer alone does not show a refusal;
    // reading the value back below does.
    EXPECT_EQ(SetWindowLongA(window, GWL_EXSTYLE, WS_EX_CLIENTEDGE), 0);
    // WS_VISIBLE is masked out so that only the frame's style bits are compared.
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE)) & ~WS_VISIBLE, static_cast<DWORD>(WS_OVERLAPPEDWINDOW));
    EXPECT_EQ(GetWindowLongA(window, GWL_EXSTYLE), 0);
    // An extended style whose frame the layer draws is taken; an index it does not keep is not.
    EXPECT_EQ(SetWindowLongA(window, GWL_EXSTYLE, WS_EX_APPWINDOW), 0);
    EXPECT_EQ(GetWindowLongA(window, GWL_EXSTYLE), WS_EX_APPWINDOW);
    // Answers the value set just before and puts the style back to 0, the state the check after
    // the unknown index relies on.
    EXPECT_EQ(SetWindowLongA(window, GWL_EXSTYLE, 0), WS_EX_APPWINDOW);
    constexpr int userData = -21;  // GWL_USERDATA, which the layer keeps nothing for
    EXPECT_EQ(SetWindowLongA(window, userData, WS_EX_APPWINDOW), 0);
    // Still 0, so the value for the unknown index did not land in the extended style.
    EXPECT_EQ(GetWindowLongA(window, GWL_EXSTYLE), 0);
    // Changing to a frameless style is accepted, and the answer is the earlier overlapped style,
    // which is not 0.
    EXPECT_NE(SetWindowLongA(window, GWL_STYLE, static_cast<LONG>(WS_POPUP | WS_VISIBLE)), 0);
    DestroyWindow(window);
    EXPECT_TRUE(UnregisterClassA(className, instance));
}

}  // namespace
