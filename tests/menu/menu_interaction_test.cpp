// The shown menu's layout, highlight, value changes and hot-key assignment, driven by
// scripted keys and cursor positions.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>

#include "core/input_state.h"
#include "menu/menu_items.h"

namespace {

// Plays scripted frames against a five-item menu: a test writes key states into the global
// inputState, passes a cursor record to takeInput, then reads the highlight, the bound variables
// and which keys were cleared. Each frame lasts 0.02 seconds, and state carries over from one
// frame to the next, so the order of presses and frames matters. Two tests without the fixture
// check the box layout and the conversion from screen to grid position.
class MenuInteraction : public ::testing::Test {
protected:
    // The order of the add calls fixes the indexes used below: 0 label, 1 toggle, 2 float, 3
    // integer, 4 choice.
    void SetUp() override {
        std::memset(inputState.keys, 0, sizeof inputState.keys);
        menu.addLabel("title");
        menu.addToggle("flag", 'F', &flag, 0);
        menu.addFloat("light rotate speed", -1, &speed, 2.0f, 360.0f, 30.0f);
        menu.addInteger("count", 'L', &count, 1, 92, 1, 50);
        menu.addChoice("mode", -1, &mode);
        // Options name no item and go to the choice just added, so nothing may be added in
        // between. The default is an option index, not a value, and comes after the options it
        // refers to.
        menu.addChoiceOption("1. one", 1);
        menu.addChoiceOption("2. two", 2);
        menu.addChoiceOption("3. three", 3);
        menu.setChoiceDefault(0);
        // Taken last, because the box depends on the number of items and the length of their
        // texts.
        layout = menu.layout();
    }
    void TearDown() override { std::memset(inputState.keys, 0, sizeof inputState.keys); }

    // A frame without cursor motion.
    void still() { menu.takeInput(MenuCursor{{0, 0}, false, 0, 0}, layout, 0.02f); }
    // A frame with the cursor moved onto grid cell (col, row), at screen x.
    void moveTo(float col, float row, int screenX = 0) {
        menu.takeInput(MenuCursor{{screenX, 0}, true, col, row}, layout, 0.02f);
        // A drag is measured from lastCursorX, so it is updated after takeInput; set earlier, the
        // distance would be 0.
        menu.lastCursorX = screenX;
    }
    // The key stays down until the menu or the test clears it, which lets tests tell a single step
    // from a held key.
    void press(int key) { inputState.keys[key] = 1; }

    Menu menu;
    int32_t flag = 0;
    float speed = 0;
    int32_t count = 0;
    int32_t mode = 0;
    MenuLayout layout{};
};

// The width is the text column plus the value column: 5 + 7 = 12 with labels only, then 30 + 11 =
// 41 once the long option and the float are added.
TEST(MenuLayoutNumbers, CentreTheBoxOnTheGrid) {
    Menu menu;
    for (int i = 0; i < 23; ++i) menu.addLabel("label");
    MenuLayout l = menu.layout();
    EXPECT_EQ(l.firstRow, 7);
    EXPECT_EQ(l.maxText, 5);
    EXPECT_EQ(l.maxValue, 7);
    EXPECT_EQ(l.width, 12);
    EXPECT_EQ(l.firstCol, 31);

    // A choice counts its longest option.
    int32_t target = 0;
    float f = 0;
    menu.addChoice("c", -1, &target);
    menu.addChoiceOption("a rather long option text here", 1);
    menu.addFloat("f", -1, &f, 0, 1, 0);
    l = menu.layout();
    EXPECT_EQ(l.maxText, 30);
    EXPECT_EQ(l.maxValue, 11);
    EXPECT_EQ(l.width, 41);
}

TEST(MenuCursorGrid, ScalesTheClientAreaToTheTextSpace) {
    struct Case {
        int clientWidth, clientHeight, clientX, clientY, col, row;
    };
    // 400 x 300: a click at client (55, 48) is column 10, row 6.
    const Case cases[] = {{400, 300, 55, 48, 10, 6}, {800, 600, 55, 48, 5, 3},
                          {1600, 1200, 799, 599, 36, 18}};
    for (const Case& c : cases) {
        const RECT client{0, 0, c.clientWidth, c.clientHeight};
        // The client rectangle grown by its frame: 8 at the left, right and bottom, 30 at the top.
        // Its negative left and top give the client's offset inside the window, so 100 + 8 and 50
        // + 30 lead to the screen origin.
        const RECT adjusted{-8, -30, c.clientWidth + 8, c.clientHeight + 8};
        const RECT window{100, 50, 100 + c.clientWidth + 16, 50 + c.clientHeight + 38};
        // The client area starts at (108, 80) on the screen.
        const POINT screen{108 + c.clientX, 80 + c.clientY};
        float col = 0, row = 0;
        cursorGridPosition(screen, window, client, adjusted, col, row);
        // The position comes back with a fraction; truncating it gives the cell. The same client
        // point falls on column 10 at 400 wide but column 5 at 800.
        EXPECT_EQ(int(col), c.col) << c.clientWidth;
        EXPECT_EQ(int(row), c.row) << c.clientWidth;
    }
}

TEST_F(MenuInteraction, ArrowsMoveTheHighlightAndWrap) {
    press(VK_DOWN);
    still();
    EXPECT_EQ(menu.selected, 1);
    // The menu clears an arrow key once it is used, so one press moves one row and each further
    // move needs a new press.
    EXPECT_EQ(inputState.keys[VK_DOWN], 0);
    press(VK_UP);
    still();
    press(VK_UP);
    still();
    EXPECT_EQ(menu.selected, 4) << "up from the first item wraps to the last";
    press(VK_DOWN);
    still();
    EXPECT_EQ(menu.selected, 0);
}

// The first column and row belong to the box, while firstCol + width and firstRow + count are
// already outside. Outside it the highlight stays where it was.
TEST_F(MenuInteraction, CursorSelectsOnlyInsideTheBox) {
    moveTo(float(layout.firstCol + 2), float(layout.firstRow + 3));
    EXPECT_EQ(menu.selected, 3);
    moveTo(float(layout.firstCol - 1), float(layout.firstRow + 1));
    EXPECT_EQ(menu.selected, 3) << "left of the box";
    moveTo(float(layout.firstCol + layout.width), float(layout.firstRow + 1));
    EXPECT_EQ(menu.selected, 3) << "right of the box";
    moveTo(float(layout.firstCol), float(layout.firstRow + layout.count));
    EXPECT_EQ(menu.selected, 3) << "below the box";
}

TEST_F(MenuInteraction, ClickOnAnotherToggleOnlyMovesTheHighlight) {
    // Pressed before the move, so motion and click arrive in the same frame. That click is used up
    // by the highlight change, and only a second one flips the flag.
    press(VK_LBUTTON);
    moveTo(float(layout.firstCol), float(layout.firstRow + 1));
    EXPECT_EQ(menu.selected, 1);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(inputState.keys[VK_LBUTTON], 0);
    press(VK_LBUTTON);
    still();
    EXPECT_EQ(flag, 1);
    press(VK_LEFT);
    still();
    EXPECT_EQ(flag, 0);
    press(VK_RIGHT);
    still();
    EXPECT_EQ(flag, 1);
}

TEST_F(MenuInteraction, HeldRightMovesASliderEveryFrame) {
    menu.selected = 2;
    press(VK_RIGHT);
    still();
    // The slider moves a tenth of its range per second: 358 x 0.1 x 0.02 = 0.716 a frame. Shift
    // cuts this to a tenth, 0.0716.
    EXPECT_NEAR(speed, 30.0f + 0.716f, 1e-3f);
    still();
    EXPECT_NEAR(speed, 30.0f + 2 * 0.716f, 1e-3f) << "a float's key is not cleared";
    press(VK_SHIFT);
    still();
    EXPECT_NEAR(speed, 30.0f + 2 * 0.716f + 0.0716f, 1e-3f);
    inputState.keys[VK_RIGHT] = 0;
    inputState.keys[VK_SHIFT] = 0;
    press(VK_LEFT);
    // About 42 frames are enough to get from 31.5 down to 2; the rest check that the value stops
    // exactly at the lower end.
    for (int frame = 0; frame < 100; ++frame) still();
    EXPECT_EQ(speed, 2.0f);
    EXPECT_EQ(menu.items[2].sliderPos, 0.0f);
}

TEST_F(MenuInteraction, DraggingMovesASliderByTheCursorDistance) {
    // The slider must already be highlighted, or the press would only move the highlight, as with
    // the toggle above.
    menu.selected = 2;
    menu.lastCursorX = 500;
    press(VK_LBUTTON);
    const float start = menu.items[2].sliderPos;
    // On the same row, 100 pixels to the right: 0.1 x 100 x 0.03 of the range.
    moveTo(float(layout.firstCol), float(layout.firstRow + 2), 600);
    EXPECT_NEAR(menu.items[2].sliderPos, start + 0.3f, 1e-5f);
    EXPECT_NEAR(speed, 2.0f + 358.0f * (start + 0.3f), 1e-3f);
    EXPECT_EQ(inputState.keys[VK_LBUTTON], 1) << "the button keeps dragging";
    press(VK_SHIFT);
    moveTo(float(layout.firstCol), float(layout.firstRow + 2), 500);
    // Shift makes the drag ten times finer: 100 pixels back take off 0.03, leaving 0.27 of the
    // 0.3.
    EXPECT_NEAR(menu.items[2].sliderPos, start + 0.27f, 1e-5f);
    moveTo(float(layout.firstCol), float(layout.firstRow + 2), -100000);
    EXPECT_EQ(menu.items[2].sliderPos, 0.0f);
}

TEST_F(MenuInteraction, IntegerAndChoiceStepOncePerPress) {
    menu.selected = 3;
    press(VK_RIGHT);
    still();
    // A second frame without a new press: the count stays at 51 because the first one cleared the
    // key.
    still();
    EXPECT_EQ(count, 51);
    press(VK_LBUTTON);
    still();
    EXPECT_EQ(count, 52);
    press(VK_LEFT);
    still();
    EXPECT_EQ(count, 51);

    menu.selected = 4;
    press(VK_LEFT);
    still();
    EXPECT_EQ(mode, 3) << "left from the first option wraps";
    press(VK_RIGHT);
    still();
    // Right from the last option wraps to the first, so the value goes from 3 to 1.
    EXPECT_EQ(mode, 1);
    EXPECT_EQ(inputState.keys[VK_RIGHT], 0);
}

TEST_F(MenuInteraction, HotKeyAssignmentSkipsTheMovementAndHelpKeys) {
    menu.selected = 1;
    for (int key : {'A', 'D', 'H', 'R', 'S', 'W'}) {
        press(key);
        still();
        EXPECT_EQ(menu.items[1].hotKey, 'F') << char(key) << " is not assignable";
        EXPECT_EQ(inputState.keys[key], 1) << char(key) << " stays for the camera or the help";
        // Released by hand because the menu leaves these keys down, and they would still be held
        // when later keys are tried.
        inputState.keys[key] = 0;
    }
    press('B');
    still();
    EXPECT_EQ(menu.items[1].hotKey, 'B');
    EXPECT_EQ(inputState.keys[int{'B'}], 0);
    press('7');
    still();
    EXPECT_EQ(menu.items[1].hotKey, '7');
    // Several keys in one frame: the last in digit, letter, Space, Backspace order wins.
    press('3');
    press('Q');
    press(VK_SPACE);
    still();
    EXPECT_EQ(menu.items[1].hotKey, VK_SPACE);
    press('Q');
    press(VK_BACK);
    still();
    // Backspace removes the hot key. It is applied after Q, so the item ends with -1 and not with
    // Q.
    EXPECT_EQ(menu.items[1].hotKey, -1);
}

}  // namespace
