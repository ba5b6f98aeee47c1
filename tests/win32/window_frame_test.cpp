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
    // AdjustWindowRect changes its argument in place, so a copy is framed and the case keeps the
    // original edges for comparison.
    RECT framed = c.client;
    EXPECT_EQ(AdjustWindowRect(&framed, WS_OVERLAPPEDWINDOW, FALSE), c.accepted);
    if (c.accepted) {
        EXPECT_LT(framed.left, c.client.left);
        EXPECT_LT(framed.top, c.client.top);
        EXPECT_GT(framed.right, c.client.right);
        EXPECT_GT(framed.bottom, c.client.bottom);
    } else {
        // A refusal must leave all four edges untouched, with no edge already moved.
        EXPECT_EQ(framed.left, c.client.left);
        EXPECT_EQ(framed.top, c.client.top);
        EXPECT_EQ(framed.right, c.client.right);
        EXPECT_EQ(framed.bottom, c.client.bottom);
    }
}

// Only overflow is a reason to refuse: a bottom of -5 above a top of 0 is still framed. INT_MAX -
// 10 is a valid LONG by itself, and is refused because of what the frame adds to it.
INSTANTIATE_TEST_SUITE_P(
    Table, WindowFrame,
    ::testing::Values(FrameCase{"Ordinary", {0, 0, 800, 600}, TRUE},
                      FrameCase{"NegativeHeight", {0, 0, 800, -5}, TRUE},
                      FrameCase{"LargestWidth", {0, 0, INT_MAX, 600}, FALSE},
                      FrameCase{"WidthThatNoLongerFitsWithItsFrame", {0, 0, INT_MAX - 10, 600}, FALSE},
                      FrameCase{"SmallestLeftEdge", {INT_MIN, 0, 0, 600}, FALSE},
                      FrameCase{"LargestBottom", {0, 0, 800, INT_MAX}, FALSE}),
    [](const auto& info) { return std::string(info.param.name); });

LRESULT CALLBACK ignoreMessages(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

TEST(WindowCreation, ASizeBeyondTheLongRangeMakesNoWindow) {
    WNDCLASSEXA wc = {};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = ignoreMessages;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "frame test";
    // This has to stop the test: without the class, both creations below would return null for the
    // wrong reason and seem to pass.
    ASSERT_NE(RegisterClassExA(&wc), 0);
    EXPECT_EQ(CreateWindowExA(0, "frame test", "", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                              CW_USEDEFAULT, INT_MAX, 600, nullptr, nullptr, wc.hInstance, nullptr),
              nullptr);
    // Here the size is harmless and the position is not: the right edge would be INT_MAX - 100 +
    // 800, which is 700 past the range.
    EXPECT_EQ(CreateWindowExA(0, "frame test", "", WS_POPUP, INT_MAX - 100, 0, 800, 600, nullptr,
                              nullptr, wc.hInstance, nullptr),
              nullptr);
    // A class cannot be unregistered while it has windows, so success also shows that neither
    // refused call left one behind.
    EXPECT_TRUE(UnregisterClassA("frame test", wc.hInstance));
}

}  // namespace
