// F1 in the frame's first interface step, in this process, where the cursor's visibility can
// be read: closing the menu hides the cursor at the screen centre, opening shows it where it was.
#include "application.h"
#include "interface_steps.h"

#include "core/device_globals.h"
#include "core/input_state.h"
#include "core/startup_config.h"

#include "support/placed_main_window.h"
#include "win32_hooks.h"
#include <windows.h>

#include <gtest/gtest.h>

namespace {

TEST(MenuToggle, ClosingHidesTheCursorAtTheCentreAndOpeningShowsItWhereItWas) {
    const int savedWidth = configWidth, savedHeight = configHeight;
    configWidth = 641;
    configHeight = 481;
    win32UseVirtualCursor(true);
    {
        Application app;
        app.menuVisible = 1;
        SetCursorPos(100, 70);
        const int shownCount = win32CursorDisplayCount();

        inputState.keys[VK_F1] = 1;
        framePointA(app);
        POINT cursor;
        GetCursorPos(&cursor);
        EXPECT_EQ(app.menuVisible, 0);
        EXPECT_EQ(inputState.keys[VK_F1], 0);
        EXPECT_EQ(win32CursorDisplayCount(), shownCount - 1);
        // Integer halves of the configured size.
        EXPECT_EQ(cursor.x, 320);
        EXPECT_EQ(cursor.y, 240);

        SetCursorPos(5, 6);  // as the camera's mouse look would leave it
        inputState.keys[VK_F1] = 1;
        framePointA(app);
        GetCursorPos(&cursor);
        EXPECT_EQ(app.menuVisible, 1);
        EXPECT_EQ(win32CursorDisplayCount(), shownCount);
        EXPECT_EQ(cursor.x, 100);
        EXPECT_EQ(cursor.y, 70);
    }
    win32UseVirtualCursor(false);
    configWidth = savedWidth;
    configHeight = savedHeight;
}

// Placed by a window manager at (560, 240) on a wide desktop, the window holds the hidden cursor
// at its own centre, where a click reaches it.
TEST(MenuToggle, InAWindowClosingHoldsTheCursorAtTheClientAreasCentre) {
    win32UseVirtualCursor(true);
    PlacedMainWindow placed;
    ASSERT_NE(mainWindow, nullptr);
    {
        Application app;
        app.menuVisible = 1;
        inputState.keys[VK_F1] = 1;
        framePointA(app);
        POINT cursor;
        GetCursorPos(&cursor);
        EXPECT_EQ(cursor.x, 960);
        EXPECT_EQ(cursor.y, 540);
    }
    win32UseVirtualCursor(false);
}

TEST(MenuToggle, DeletingTheApplicationWithTheMenuHiddenShowsTheCursorAgain) {
    win32UseVirtualCursor(true);
    const int shownCount = win32CursorDisplayCount();
    {
        Application app;
        app.menuVisible = 1;
        inputState.keys[VK_F1] = 1;
        framePointA(app);
        EXPECT_EQ(win32CursorDisplayCount(), shownCount - 1);
    }
    EXPECT_EQ(win32CursorDisplayCount(), shownCount);
    win32UseVirtualCursor(false);
}

}  // namespace
