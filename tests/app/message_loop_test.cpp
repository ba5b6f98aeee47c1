#include "app_window.h"
#include "application.h"
#include "message_loop.h"
#include "program_globals.h"
#include "deterministic_run.h"
#include "run_flags.h"

#include "core/device_globals.h"
#include "core/input_state.h"
#include "core/startup_config.h"

#include "win32_hooks.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>
#include <sys/wait.h>

namespace {

unsigned int fixedSeed() { return 1; }

// The loop as a deterministic run drives it, so the frame limit applies.
int runLoop() { return runMessageLoop(LoopControls{fixedSeed, afterRunFrame, beforeRunFrame}); }

class MessageLoop : public ::testing::Test {
protected:
    void SetUp() override {
        prepareProgramGlobals();
        runFlags.frameLimit = 0;
    }

    void TearDown() override {
        deleteApplication();
        if (mainWindow) destroyAppWindow();
        runFlags.frameLimit = 0;
        win32SetAutoAnswerMessageBoxes(false);
        SetUp();
    }

    bool openWindow() {
        return createAppWindow(windowTitle, 400, 300, 16, fullscreen, fixedSeed());
    }
};

TEST_F(MessageLoop, WindowIsBuiltShownAndActive) {
    ASSERT_TRUE(openWindow());
    ASSERT_NE(mainWindow, nullptr);
    EXPECT_NE(application, nullptr);
    RECT client;
    GetClientRect(mainWindow, &client);
    EXPECT_EQ(client.right, 400);
    EXPECT_EQ(client.bottom, 300);
    EXPECT_TRUE(GetWindowLongA(mainWindow, GWL_STYLE) & WS_VISIBLE);
    EXPECT_TRUE(inputState.windowActive);
}

TEST_F(MessageLoop, EscapeEndsWithExitCodeZeroAndTearsEverythingDown) {
    ASSERT_TRUE(openWindow());
    HWND window = mainWindow;
    win32InjectKey(VK_ESCAPE, true);
    EXPECT_EQ(runLoop(), 0);
    EXPECT_EQ(application, nullptr);
    EXPECT_EQ(mainWindow, nullptr);
    EXPECT_EQ(win32SdlWindow(window), nullptr);
    // The class is gone too: a new window can register it again.
    ASSERT_TRUE(openWindow());
}

TEST_F(MessageLoop, ClosingTheWindowEndsWithExitCodeZero) {
    ASSERT_TRUE(openWindow());
    win32InjectClose();
    EXPECT_EQ(runLoop(), 0);
    EXPECT_EQ(mainWindow, nullptr);
}

TEST_F(MessageLoop, F4WithEscapeSwitchesOnceThenEndsAndInputSurvives) {
    ASSERT_TRUE(openWindow());
    win32InjectKey('W', true);
    win32InjectKey(VK_F4, true);
    win32InjectKey(VK_ESCAPE, true);
    EXPECT_EQ(runLoop(), 0);
    EXPECT_TRUE(fullscreen);
    EXPECT_EQ(inputState.keys[VK_F4], 0);
    EXPECT_EQ(inputState.keys[int{'W'}], 1);
    EXPECT_EQ(inputState.keys[VK_ESCAPE], 1);
}

TEST_F(MessageLoop, F4RebuildsTheWindowInTheOtherMode) {
    ASSERT_TRUE(openWindow());
    HWND first = mainWindow;
    win32InjectKey(VK_F4, true);
    runFlags.frameLimit = 2;
    EXPECT_EQ(runLoop(), 0);
    EXPECT_TRUE(fullscreen);
    EXPECT_EQ(win32SdlWindow(first), nullptr);
}

std::vector<float> frameTimesSeen;

// Records each frame's measured time, and presses F4 after the first frame.
void recordFrameTimeAndSwitchOnce(int frame) {
    if (frame > 0) frameTimesSeen.push_back(application->frameTime);
    if (frame == 1) win32InjectKey(VK_F4, true);
    afterRunFrame(frame);
}

// The Application that F4 rebuilds after frame 2 starts its timer before frame 3's step.
TEST_F(MessageLoop, WithTheFixedClockEveryFrameLastsTheFixedTimeAcrossF4) {
    runFlags.deterministic = true;
    runFlags.fixedFrameTime = 0.02f;
    runFlags.frameLimit = 4;
    beginDeterministicRun();
    ASSERT_TRUE(openWindow());
    frameTimesSeen.clear();
    EXPECT_EQ(runMessageLoop(LoopControls{fixedSeed, recordFrameTimeAndSwitchOnce, beforeRunFrame}),
              0);
    win32UseSystemClock();
    win32UseVirtualCursor(false);
    runFlags.deterministic = false;
    runFlags.fixedFrameTime = 0.0f;
    EXPECT_TRUE(fullscreen);
    ASSERT_EQ(frameTimesSeen.size(), 4u);
    for (size_t frame = 0; frame < frameTimesSeen.size(); ++frame)
        EXPECT_FLOAT_EQ(frameTimesSeen[frame], 0.02f) << "frame " << frame + 1;
}

TEST_F(MessageLoop, FrameLimitEndsTheRunLikeEscape) {
    ASSERT_TRUE(openWindow());
    runFlags.frameLimit = 3;
    EXPECT_EQ(runLoop(), 0);
    EXPECT_EQ(inputState.keys[VK_ESCAPE], 1);
}

struct FailureCase {
    Language language;
    const char* text;
};

void PrintTo(const FailureCase& c, std::ostream* out) {
    *out << (c.language == LanguageEnglish ? "English" : "Slovak");
}

class WindowClassFailure : public MessageLoop, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(WindowClassFailure, IsReportedInTheLanguageAndFails) {
    language = GetParam().language;
    WNDCLASSEXA taken{};
    taken.cbSize = sizeof taken;
    taken.lpfnWndProc = DefWindowProcA;
    taken.hInstance = appInstance;
    taken.lpszClassName = "DX";
    ASSERT_NE(RegisterClassExA(&taken), 0);
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(openWindow());
    std::string written = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(written.find(std::string("ERROR: ") + GetParam().text), std::string::npos) << written;
    EXPECT_EQ(mainWindow, nullptr);
    EXPECT_EQ(application, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Table, WindowClassFailure,
                         ::testing::Values(FailureCase{LanguageEnglish,
                                                       "Failed To Register The Window Class."},
                                           FailureCase{LanguageSlovak,
                                                       "Chyba pri registracii triedy okna."}));

TEST(Program, RunsHeadlessAndEndsWithExitCodeZero) {
    std::string command = std::string("\"") + TARNWICK_BINARY_DIR +
                          "/vost_tarnwick\" --frames 3 2>/dev/null";
    int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << command;
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
