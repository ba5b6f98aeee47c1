/*
 * Exercises the Win32 window, message, icon and cursor calls and checks them against the SDL
 * windows behind them. The fixture registers a class whose procedure records what it is sent, so a
 * test can tell messages delivered straight to the procedure from those still waiting in the
 * queue. A posted message reaches the record only once it is dispatched. The record is shared by
 * all tests here, so set-up empties it, and a test that counts the effects of one later step
 * empties it again first. The icon and cursor tests need no window and run without the fixture.
 */
#include "win32_hooks.h"

#include "support/late_window_event.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

namespace {

// At namespace scope because a window procedure is a plain function with no test object to write
// to. An lParam kept here may be a pointer that was valid only during the call, as with WM_CREATE,
// so compare such values but do not follow them.
std::vector<MSG> heard;

// Records before passing the message on, because the default handling can send more messages from
// inside the call. WM_CLOSE therefore stands before the WM_DESTROY it causes.
LRESULT CALLBACK recordingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    MSG msg{};
    msg.hwnd = window;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    heard.push_back(msg);
    return DefWindowProcA(window, message, wParam, lParam);
}

// Returns copies in order of arrival, so the result stays valid when the test clears the record
// afterwards.
std::vector<MSG> heardOf(UINT message) {
    std::vector<MSG> found;
    for (const MSG& m : heard)
        if (m.message == message) found.push_back(m);
    return found;
}

class Win32Window : public ::testing::Test {
protected:
    void SetUp() override {
        instance = GetModuleHandleA(nullptr);
        WNDCLASSEXA wc{};
        wc.cbSize = sizeof wc;
        wc.style = CS_CLASSDC | CS_HREDRAW | CS_VREDRAW;
        wc.lpfnWndProc = recordingProcedure;
        wc.hInstance = instance;
        wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        wc.hIconSm = LoadIconA(instance, MAKEINTRESOURCE(101));
        wc.lpszClassName = "DX";
        // Needs the class name to be free, so it relies on the previous test's TearDown having
        // unregistered it. A failure here ends the test before its body runs.
        ASSERT_NE(RegisterClassExA(&wc), 0);
        heard.clear();
    }

    void TearDown() override {
        // The window goes first, since a class cannot be unregistered while one of its windows
        // exists. Tests that destroy the window themselves set the member to null to skip this.
        if (window) DestroyWindow(window);
        UnregisterClassA("DX", instance);
        MSG msg;
        // The queue belongs to the thread, not to the window, so a leftover WM_QUIT or key would
        // otherwise turn up in the next test.
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
    }

    // A window whose client area is width x height, as the program asks for one.
    HWND createWindow(int width, int height, DWORD style = WS_OVERLAPPEDWINDOW) {
        // The adjusted rectangle grows outwards from the client area, so its left and top become
        // negative and the outer size has to be taken as differences. With the frame used further
        // down, 800 x 600 becomes (-8, -31) to (808, 608), which is 816 x 639.
        RECT outer = {0, 0, width, height};
        AdjustWindowRect(&outer, style, FALSE);
        // The member holds one window only. A second call in the same test would leave the first
        // window out of TearDown's reach.
        window = CreateWindowExA(0, "DX", "Test", style, CW_USEDEFAULT, CW_USEDEFAULT,
                                 outer.right - outer.left, outer.bottom - outer.top, nullptr,
                                 nullptr, instance, nullptr);
        return window;
    }

    HINSTANCE instance = nullptr;
    HWND window = nullptr;
};

TEST_F(Win32Window, CreationReportsTheClientSizeAndShowingActivates) {
    ASSERT_NE(createWindow(800, 600), nullptr);
    // The size arrives while CreateWindowExA is still running, with no message loop and before the
    // window is shown.
    std::vector<MSG> sizes = heardOf(WM_SIZE);
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_EQ(sizes[0].hwnd, window);
    EXPECT_EQ(LOWORD(sizes[0].lParam), 800);
    EXPECT_EQ(HIWORD(sizes[0].lParam), 600);
    EXPECT_TRUE(heardOf(WM_ACTIVATE).empty());

    SDL_Window* sdlWindow = win32SdlWindow(window);
    ASSERT_NE(sdlWindow, nullptr);
    EXPECT_TRUE(SDL_GetWindowFlags(sdlWindow) & SDL_WINDOW_HIDDEN);
    EXPECT_TRUE(SDL_GetWindowFlags(sdlWindow) & SDL_WINDOW_OPENGL);

    ShowWindow(window, SW_SHOW);
    std::vector<MSG> activations = heardOf(WM_ACTIVATE);
    ASSERT_EQ(activations.size(), 1u);
    EXPECT_EQ(LOWORD(activations[0].wParam), WA_ACTIVE);
    // The high word of WM_ACTIVATE's wParam is the minimised flag, so zero means the window was
    // activated at its normal size.
    EXPECT_EQ(HIWORD(activations[0].wParam), 0);
    EXPECT_FALSE(SDL_GetWindowFlags(sdlWindow) & SDL_WINDOW_HIDDEN);
}

TEST_F(Win32Window, ClassesAreRegisteredOnceAndOutliveTheirWindows) {
    WNDCLASSEXA again{};
    again.cbSize = sizeof again;
    again.lpfnWndProc = recordingProcedure;
    again.hInstance = instance;
    again.lpszClassName = "dx";  // class names ignore case
    EXPECT_EQ(RegisterClassExA(&again), 0);
    ASSERT_NE(createWindow(64, 48), nullptr);
    // Refused because a window of the class still exists; the same call succeeds once that window
    // is destroyed.
    EXPECT_FALSE(UnregisterClassA("DX", instance));
    EXPECT_TRUE(DestroyWindow(window));
    EXPECT_FALSE(DestroyWindow(window));
    // The handle is already dead, so TearDown must not destroy it again.
    window = nullptr;
    EXPECT_TRUE(UnregisterClassA("DX", instance));
    EXPECT_FALSE(UnregisterClassA("DX", instance));
    EXPECT_EQ(CreateWindowExA(0, "DX", "", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, nullptr, nullptr,
                              instance, nullptr),
              nullptr);
}

TEST_F(Win32Window, RectanglesAgreeWithTheFrameSizesAndTheSdlWindow) {
    ASSERT_NE(createWindow(800, 600), nullptr);
    RECT frame = {0, 0, 800, 600};
    AdjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, FALSE);
    EXPECT_LT(frame.left, 0);
    EXPECT_LT(frame.top, frame.left);  // the caption makes the top frame the thickest

    // Placed as the program places it: outer corner moved, outer size kept, shown.
    int outerWidth = frame.right - frame.left, outerHeight = frame.bottom - frame.top;
    // Drops the WM_SIZE from creation, so that the counts below belong to SetWindowPos alone.
    heard.clear();
    // The outer size is unchanged, so no WM_SIZE is due, while SWP_SHOWWINDOW activates the window
    // just as ShowWindow does. Because frame.left and frame.top are negative, adding 20 and 30
    // puts the client area, not the outer corner, at (20, 30).
    ASSERT_TRUE(SetWindowPos(window, HWND_NOTOPMOST, frame.left + 20, frame.top + 30, outerWidth,
                             outerHeight, SWP_SHOWWINDOW));
    EXPECT_TRUE(heardOf(WM_SIZE).empty());
    EXPECT_EQ(heardOf(WM_ACTIVATE).size(), 1u);

    RECT outer, client;
    ASSERT_TRUE(GetWindowRect(window, &outer));
    ASSERT_TRUE(GetClientRect(window, &client));
    EXPECT_EQ(outer.left, frame.left + 20);
    EXPECT_EQ(outer.top, frame.top + 30);
    EXPECT_EQ(outer.right - outer.left, outerWidth);
    EXPECT_EQ(client.right, 800);
    EXPECT_EQ(client.bottom, 600);
    // The client area on screen is where SDL has the window.
    int x = 0, y = 0;
    SDL_GetWindowPosition(win32SdlWindow(window), &x, &y);
    EXPECT_EQ(x, outer.left - frame.left);
    EXPECT_EQ(y, outer.top - frame.top);
    EXPECT_TRUE(GetWindowLongA(window, GWL_STYLE) & WS_VISIBLE);

    // SWP_NOMOVE makes the two zeros meaningless. The frame keeps its thickness, so taking 400 x
    // 300 off the outer size takes the same off the client area: 800 x 600 becomes 400 x 300.
    ASSERT_TRUE(SetWindowPos(window, HWND_NOTOPMOST, 0, 0, outerWidth - 400, outerHeight - 300,
                             SWP_NOMOVE));
    std::vector<MSG> sizes = heardOf(WM_SIZE);
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_EQ(sizes[0].lParam, MAKELPARAM(400, 300));
}

TEST_F(Win32Window, APopupStyleHasNoFrame) {
    ASSERT_NE(createWindow(320, 240), nullptr);
    // WS_POPUP is the top bit, which makes the style negative as a LONG; hence the casts here and
    // in the comparison. The client area keeps its size when the frame goes, so the outer
    // rectangle shrinks to 320 x 240.
    SetWindowLongA(window, GWL_STYLE, static_cast<LONG>(WS_POPUP | WS_VISIBLE | WS_SYSMENU));
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE)),
              static_cast<DWORD>(WS_POPUP | WS_VISIBLE | WS_SYSMENU));
    RECT outer;
    GetWindowRect(window, &outer);
    EXPECT_EQ(outer.right - outer.left, 320);
    EXPECT_EQ(outer.bottom - outer.top, 240);
}

TEST_F(Win32Window, PostedMessagesComeFirstThenInputThenQuit) {
    ASSERT_NE(createWindow(64, 48), nullptr);
    // Queued in the reverse of the expected order: the key first, then quit, then the two posted
    // messages. Order of arrival counts only within one kind, as the wParam values 1 and 2 show.
    win32InjectKey(VK_F4, true);
    PostQuitMessage(3);
    PostMessageA(window, WM_USER, 1, 0);
    PostMessageA(window, WM_USER, 2, 0);
    std::vector<MSG> taken;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) taken.push_back(msg);
    ASSERT_EQ(taken.size(), 4u);
    EXPECT_EQ(taken[0].message, static_cast<UINT>(WM_USER));
    EXPECT_EQ(taken[0].wParam, 1u);
    EXPECT_EQ(taken[1].wParam, 2u);
    EXPECT_EQ(taken[2].message, static_cast<UINT>(WM_KEYDOWN));
    EXPECT_EQ(taken[3].message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(taken[3].wParam, 3u);
    EXPECT_EQ(taken[3].hwnd, nullptr);

    // Only dispatching reaches the procedure.
    heard.clear();
    // This is the WM_KEYDOWN taken above. Peeking handed it to the test without calling the
    // procedure, and the record was cleared of the creation messages, so exactly one entry is
    // expected.
    DispatchMessageA(&taken[2]);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].wParam, static_cast<WPARAM>(VK_F4));
}

TEST_F(Win32Window, PeekingWithoutRemovingLeavesTheMessage) {
    ASSERT_NE(createWindow(64, 48), nullptr);
    PostMessageA(window, WM_USER, 7, 0);
    MSG msg;
    // PM_NOREMOVE reports the message but keeps it queued, so the next call finds the same one and
    // the third finds nothing.
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 7u);
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
}

// The filter takes the messages from its first code to its last, both included, and leaves
// the others queued in their order.
TEST_F(Win32Window, PeekingARangeTakesItsFirstAndLastCodes) {
    ASSERT_NE(createWindow(64, 48), nullptr);
    for (UINT code : {WM_USER, WM_USER + 1, WM_USER + 2}) PostMessageA(window, code, 0, 0);
    PostQuitMessage(5);
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_USER + 1, WM_USER + 2, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 1));
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_USER + 1, WM_USER + 2, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 2));
    // The range is exhausted, although WM_USER and the quit are both still pending outside it.
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, WM_USER + 1, WM_USER + 2, PM_REMOVE));
    // A filter that names WM_QUIT reaches it even though the posted WM_USER, which would come
    // first without a filter, is still waiting.
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_USER, WM_USER, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER));
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(Win32Window, MessagesForADestroyedWindowAreDropped) {
    ASSERT_NE(createWindow(64, 48), nullptr);
    // One posted message and one input message are both waiting for the window when it is
    // destroyed. Nothing here posts WM_QUIT on destruction, so the queue has to come out empty.
    PostMessageA(window, WM_USER, 0, 0);
    win32InjectKey('A', true);
    DestroyWindow(window);
    window = nullptr;
    MSG msg;
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
}

// Empties the queue without dispatching, so the messages returned here do not appear in the
// record. It ends because each peek removes what it reports.
std::vector<MSG> takeAll() {
    std::vector<MSG> taken;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) taken.push_back(msg);
    return taken;
}

TEST_F(Win32Window, InjectedInputLooksLikeRealInput) {
    ASSERT_NE(createWindow(200, 100), nullptr);
    win32InjectKey(VK_SPACE, true);
    // A second press with no release between is what a held key produces. Bit 30 of lParam tells
    // whether the key was already down, so it is 0 for the first press and 1 for this one.
    win32InjectKey(VK_SPACE, true);
    win32InjectKey(VK_SPACE, false);
    // A wheel notch is WHEEL_DELTA, 120, so 2 notches give 240 and -1 gives -120.
    win32InjectWheel(2);
    win32InjectWheel(-1);
    RECT outer, frame = {0, 0, 0, 0};
    GetWindowRect(window, &outer);
    AdjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, FALSE);
    // The buttons are injected without a position, so the cursor has to be placed first. Adjusting
    // an empty rectangle leaves just the frame's thickness, and subtracting its negative left and
    // top gives the client origin on screen; 30 and 40 further in is what lParam must carry. The
    // move itself adds no message to the seven.
    SetCursorPos(outer.left - frame.left + 30, outer.top - frame.top + 40);
    win32InjectButton(VK_LBUTTON, true);
    win32InjectButton(VK_LBUTTON, false);
    std::vector<MSG> taken = takeAll();
    ASSERT_EQ(taken.size(), 7u);
    EXPECT_EQ(taken[0].message, static_cast<UINT>(WM_KEYDOWN));
    EXPECT_EQ((taken[0].lParam >> 30) & 1, 0);
    EXPECT_EQ(taken[1].message, static_cast<UINT>(WM_KEYDOWN));
    EXPECT_EQ((taken[1].lParam >> 30) & 1, 1);  // auto-repeat
    EXPECT_EQ(taken[2].message, static_cast<UINT>(WM_KEYUP));
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(taken[3].wParam), 240);
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(taken[4].wParam), -120);
    EXPECT_EQ(taken[5].message, static_cast<UINT>(WM_LBUTTONDOWN));
    EXPECT_EQ(taken[5].lParam, MAKELPARAM(30, 40));
    // The wParam gives the buttons as they are after the event: the left one is set on its press
    // and clear on its release.
    EXPECT_EQ(taken[5].wParam & MK_LBUTTON, static_cast<WPARAM>(MK_LBUTTON));
    EXPECT_EQ(taken[6].message, static_cast<UINT>(WM_LBUTTONUP));
    EXPECT_EQ(taken[6].wParam & MK_LBUTTON, 0u);
}

// A window made without WS_VISIBLE is hidden until shown; ShowWindow answers whether it was
// visible before.
TEST_F(Win32Window, AWindowMadeWithoutTheVisibleStyleIsHiddenUntilShown) {
    ASSERT_NE(createWindow(64, 48), nullptr);
    EXPECT_FALSE(GetWindowLongA(window, GWL_STYLE) & WS_VISIBLE);
    // False here is the earlier visibility, not a failure.
    EXPECT_FALSE(ShowWindow(window, SW_SHOW));
    EXPECT_TRUE(GetWindowLongA(window, GWL_STYLE) & WS_VISIBLE);
    EXPECT_TRUE(ShowWindow(window, SW_HIDE));
}

// Rectangles of no window or into nothing are refused, not read or written.
TEST_F(Win32Window, RectanglesOfNoWindowOrIntoNothingAreRefused) {
    ASSERT_NE(createWindow(64, 48), nullptr);
    // Distinct values, so that a refused call which still wrote to the rectangle would show.
    RECT rect = {1, 2, 3, 4};
    EXPECT_FALSE(GetWindowRect(window, nullptr));
    EXPECT_FALSE(GetClientRect(window, nullptr));
    EXPECT_FALSE(GetWindowRect(nullptr, &rect));
    EXPECT_FALSE(GetClientRect(nullptr, &rect));
    EXPECT_EQ(rect.left, 1);
    EXPECT_EQ(rect.bottom, 4);
}

TEST_F(Win32Window, TheDefaultProcedureClosesOnAskingAndDestroysOnClose) {
    ASSERT_NE(createWindow(64, 48), nullptr);
    // The id is taken while the window exists, because the SDL_Window pointer must not be used
    // after destruction, whereas an id can still be looked up.
    const Uint32 sdlId = SDL_GetWindowID(win32SdlWindow(window));
    // SendMessageA runs the whole chain before it returns: the default handling turns SC_CLOSE
    // into WM_CLOSE, and that into DestroyWindow, which sends WM_DESTROY. No peeking is needed in
    // between.
    SendMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    // The procedure heard WM_CLOSE and passed it on, which destroys the window.
    EXPECT_EQ(heardOf(WM_CLOSE).size(), 1u);
    EXPECT_EQ(heardOf(WM_DESTROY).size(), 1u);
    EXPECT_EQ(win32SdlWindow(window), nullptr);
    // Gone from the screen too, not only from this layer's table.
    EXPECT_EQ(SDL_GetWindowFromID(sdlId), nullptr);
    window = nullptr;
}

TEST_F(Win32Window, ClientToScreenAddsTheClientAreasPlaceAndFollowsMoves) {
    ASSERT_NE(createWindow(800, 600), nullptr);
    // The outer corner at (552, 209) puts the client area at (560, 240) inside our frame.
    ASSERT_TRUE(SetWindowPos(window, nullptr, 552, 209, 816, 639, 0));
    // 560 + 400 = 960 and 240 + 300 = 540.
    POINT centre = {400, 300};
    ASSERT_TRUE(ClientToScreen(window, &centre));
    EXPECT_EQ(centre.x, 960);
    EXPECT_EQ(centre.y, 540);
    // SWP_NOSIZE makes the 0 x 0 size meaningless. With the outer corner at (0, 0) the client area
    // starts at (8, 31), so the point (-3, 0), which lies outside the client area, still converts
    // to (5, 31).
    ASSERT_TRUE(SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_NOSIZE));
    POINT corner = {-3, 0};
    ASSERT_TRUE(ClientToScreen(window, &corner));
    EXPECT_EQ(corner.x, 5);
    EXPECT_EQ(corner.y, 31);

    POINT untouched = {7, 9};
    EXPECT_FALSE(ClientToScreen(reinterpret_cast<HWND>(0x1234), &untouched));
    EXPECT_EQ(untouched.x, 7);
    EXPECT_FALSE(ClientToScreen(window, nullptr));
}

TEST_F(Win32Window, MinimisingAndRestoringSetTheMinimisedFlag) {
    ASSERT_NE(createWindow(64, 48), nullptr);
    ShowWindow(window, SW_SHOW);
    // Showing the window has already activated it once, and that message must not count among the
    // two expected below.
    heard.clear();
    ShowWindow(window, SW_MINIMIZE);
    EXPECT_TRUE(GetWindowLongA(window, GWL_STYLE) & WS_MINIMIZE);
    ShowWindow(window, SW_RESTORE);
    EXPECT_FALSE(GetWindowLongA(window, GWL_STYLE) & WS_MINIMIZE);
    takeAll();  // SDL's own notices of the same changes bring nothing new
    std::vector<MSG> activations = heardOf(WM_ACTIVATE);
    ASSERT_EQ(activations.size(), 2u);
    EXPECT_NE(HIWORD(activations[0].wParam), 0);
    EXPECT_EQ(HIWORD(activations[1].wParam), 0);
}

TEST_F(Win32Window, WaitMessageSleepsUntilTheNextEvent) {
    ASSERT_NE(createWindow(64, 48), nullptr);
    // WaitMessage returns at once if anything is waiting, so leftovers from creation have to go
    // first.
    takeAll();
    LateWindowEvent close(win32SdlWindow(window), SDL_WINDOWEVENT_CLOSE, std::chrono::milliseconds(300));
    EXPECT_TRUE(WaitMessage());
    // Had it not waited, the close would not be here yet.
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_CLOSE));
}

TEST_F(Win32Window, WaitMessageReturnsAtOnceWhileAMessageWaits) {
    ASSERT_NE(createWindow(64, 48), nullptr);
    takeAll();
    for (bool posted : {false, true}) {
        // Bounds the test: if WaitMessage wrongly slept, this close would wake it after 30
        // seconds, and wasPushed would reveal that.
        LateWindowEvent rescue(win32SdlWindow(window), SDL_WINDOWEVENT_CLOSE, std::chrono::seconds(30));
        if (posted)
            PostQuitMessage(3);
        else
            win32InjectKey(VK_SPACE, true), win32InjectKey(VK_SPACE, false);
        EXPECT_TRUE(WaitMessage());
        EXPECT_FALSE(rescue.wasPushed()) << (posted ? "quit" : "input");
        // Also empties the queue, so the second round starts with nothing but its own quit
        // message.
        std::vector<MSG> taken = takeAll();
        ASSERT_FALSE(taken.empty());
        EXPECT_EQ(taken[0].message, static_cast<UINT>(posted ? WM_QUIT : WM_KEYDOWN));
    }
}

// The display runs in the mode's size then, as after the platform's mode switch.
TEST_F(Win32Window, FullScreenCoversTheDisplayInItsModeAndReturnsToTheWindow) {
    ASSERT_NE(createWindow(800, 600), nullptr);
    RECT before;
    GetWindowRect(window, &before);
    SDL_Rect display;
    ASSERT_EQ(SDL_GetDisplayBounds(0, &display), 0);
    heard.clear();
    ASSERT_TRUE(win32SetFullscreen(window, TRUE, 640, 480));
    std::vector<MSG> sizes = heardOf(WM_SIZE);
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_EQ(sizes[0].lParam, MAKELPARAM(640, 480));
    RECT outer;
    GetWindowRect(window, &outer);
    EXPECT_EQ(outer.left, display.x);
    EXPECT_EQ(outer.right - outer.left, 640);
    EXPECT_EQ(outer.bottom - outer.top, 480);

    heard.clear();
    // Leaving full screen needs no size: the window returns to the 800 x 600 client area and the
    // place it had before.
    ASSERT_TRUE(win32SetFullscreen(window, FALSE, 0, 0));
    sizes = heardOf(WM_SIZE);
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_EQ(sizes[0].lParam, MAKELPARAM(800, 600));
    GetWindowRect(window, &outer);
    EXPECT_EQ(outer.left, before.left);
    EXPECT_EQ(outer.top, before.top);
}

// The program's icon resource is its own module's; the stock application icon is no module's.
TEST(Win32Icons, LoadOnlyFromTheModuleThatHoldsThem) {
    const HINSTANCE program = GetModuleHandleA(nullptr);
    EXPECT_NE(LoadIconA(program, MAKEINTRESOURCE(101)), nullptr);
    EXPECT_EQ(LoadIconA(program, MAKEINTRESOURCE(102)), nullptr);
    // A handle that belongs to no module, so even an id the program does hold must not be found
    // through it.
    EXPECT_EQ(LoadIconA(reinterpret_cast<HINSTANCE>(0x5000), MAKEINTRESOURCE(101)), nullptr);
    EXPECT_NE(LoadIconA(nullptr, IDI_APPLICATION), nullptr);
    EXPECT_EQ(LoadIconA(nullptr, MAKEINTRESOURCE(101)), nullptr);
}

TEST(Win32Cursor, WithoutADisplayTheCursorIsWhereItWasPutAndMoved) {
    // The hint being set stands for the headless driver; with a real display the test is skipped.
    if (!SDL_GetHint(SDL_HINT_VIDEODRIVER)) GTEST_SKIP() << "needs the headless video driver";
    win32UseVirtualCursor(true);
    SetCursorPos(400, 300);
    // The move is relative: 400 - 15 = 385 and 300 + 25 = 325.
    win32InjectMouseMove(-15, 25);
    POINT p;
    ASSERT_TRUE(GetCursorPos(&p));
    EXPECT_EQ(p.x, 385);
    EXPECT_EQ(p.y, 325);
    win32UseVirtualCursor(false);
}

TEST(Win32Cursor, ShowCursorCountsShowsAndHides) {
    // Reads the count instead of assuming zero, and pairs two hides with two shows, so the count
    // ends as it began whatever ran before.
    int start = win32CursorDisplayCount();
    EXPECT_EQ(ShowCursor(FALSE), start - 1);
    EXPECT_EQ(ShowCursor(FALSE), start - 2);
    EXPECT_EQ(ShowCursor(TRUE), start - 1);
    EXPECT_EQ(ShowCursor(TRUE), start);
}

}  // namespace
