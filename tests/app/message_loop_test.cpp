/*
 * Runs the message loop in this process on a window opened by a shared fixture, and checks the
 * exit code and what remains of the program's globals. A loop test opens the window, queues input
 * or sets a frame limit, and enters the loop, which blocks until something ends the run. Once it
 * runs, the per-frame callback is the way in: the callbacks here record or inject something, then
 * pass the frame number on to afterRunFrame so that the limit still applies. The last tests start
 * the built program as a separate process and judge it by exit code, error output and picture
 * file.
 */
#include "app_window.h"
#include "application.h"
#include "message_loop.h"
#include "program_globals.h"
#include "program_run.h"
#include "deterministic_run.h"
#include "run_flags.h"

#include "core/device_globals.h"
#include "core/input_state.h"
#include "core/startup_config.h"

#include "d3d8_hooks.h"
#include "win32_hooks.h"

#include "support/late_window_event.h"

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

// The loop works on process-wide globals, so the fixture prepares them before and after each test.
class MessageLoop : public ::testing::Test {
protected:
    void SetUp() override {
        prepareProgramGlobals();
        runFlags.frameLimitGiven = false;
    }

    // Runs after loops that have already torn everything down as well as after tests that never
    // entered one, hence the check on mainWindow. The application goes before its window.
    void TearDown() override {
        deleteApplication();
        if (mainWindow) destroyAppWindow();
        runFlags.frameLimitGiven = false;
        win32SetAutoAnswerMessageBoxes(false);
        SetUp();
    }

    // Reads the global fullscreen at the call, so the window opens in whatever mode is set at that
    // moment.
    bool openWindow() {
        return createAppWindow(windowTitle, 400, 300, 16, fullscreen, fixedSeed());
    }

    // Zero is a real limit, so a separate flag tells whether one was given.
    static void endAfterFrame(int frame) {
        runFlags.frameLimitGiven = true;
        runFlags.frameLimit = frame;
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
    // Kept because mainWindow is null after the loop, and the old handle is needed to ask whether
    // its SDL window is gone.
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

// All three keys are queued before the loop starts. F4 is cleared once handled, since a second
// switch would leave fullscreen off again; W and Escape must still read as down after the rebuild.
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
    // F4 alone does not end the run, so the limit has to.
    endAfterFrame(2);
    EXPECT_EQ(runLoop(), 0);
    EXPECT_TRUE(fullscreen);
    EXPECT_EQ(win32SdlWindow(first), nullptr);
}

// After the first frame: F4, with the Direct3D object refused from then on.
void switchIntoARefusedRebuild(int frame) {
    // Waiting for frame 1 lets the start-up succeed, so that only the rebuild meets the refusal.
    if (frame == 1) {
        win32InjectKey(VK_F4, true);
        d3d8RefuseDirect3DCreation(true);
    }
    afterRunFrame(frame);
}

TEST_F(MessageLoop, AnF4RebuildThatFailsEndsWithTheStartUpFailureCode) {
    ASSERT_TRUE(openWindow());
    // Bounds the run: a rebuild that succeeded would end at frame 5 with code 0, not 1.
    endAfterFrame(5);
    ::testing::internal::CaptureStderr();
    const int exitCode = runMessageLoop(LoopControls{fixedSeed, switchIntoARefusedRebuild, beforeRunFrame});
    const std::string written = ::testing::internal::GetCapturedStderr();
    // Lifted at once, as later tests in this process need Direct3D again.
    d3d8RefuseDirect3DCreation(false);
    EXPECT_EQ(exitCode, 1);
    EXPECT_NE(written.find("Couldn't initialize Direct3D"), std::string::npos) << written;
    EXPECT_EQ(application, nullptr);
}

// A callback receives only the frame number, so what it sees is collected here; each test clears
// it before its loop.
std::vector<float> frameTimesSeen;

// Records each frame's measured time, and presses F4 after the first frame.
void recordFrameTimeAndSwitchOnce(int frame) {
    // The callback also comes with frame 0, after start-up, when no frame has been timed yet.
    if (frame > 0) frameTimesSeen.push_back(application->frameTime);
    if (frame == 1) win32InjectKey(VK_F4, true);
    afterRunFrame(frame);
}

// The Application that F4 rebuilds after frame 2 starts its timer before frame 3's step.
TEST_F(MessageLoop, WithTheFixedClockEveryFrameLastsTheFixedTimeAcrossF4) {
    runFlags.deterministic = true;
    runFlags.fixedFrameTime = 0.02f;
    endAfterFrame(4);
    // Comes after the flags it depends on and before the window, so that the first Application's
    // timer already starts on the fixed clock.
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
    // Frames 3 and 4 run on the rebuilt Application. Exactly four entries show that the frame
    // count carries on across the rebuild instead of starting again.
    ASSERT_EQ(frameTimesSeen.size(), 4u);
    for (size_t frame = 0; frame < frameTimesSeen.size(); ++frame)
        EXPECT_FLOAT_EQ(frameTimesSeen[frame], 0.02f) << "frame " << frame + 1;
}

void recordFrameTime(int frame) {
    if (frame > 0) frameTimesSeen.push_back(application->frameTime);
    afterRunFrame(frame);
}

int framesSeen = 0;

void countFramesRun(int frame) {
    if (frame > 0) ++framesSeen;
    afterRunFrame(frame);
}

class FrameLimit : public MessageLoop, public ::testing::WithParamInterface<int> {};

TEST_P(FrameLimit, RunsThatManyFramesThenEndsLikeEscapeAndTearsDown) {
    ASSERT_TRUE(openWindow());
    HWND window = mainWindow;
    endAfterFrame(GetParam());
    framesSeen = 0;
    EXPECT_EQ(runMessageLoop(LoopControls{fixedSeed, countFramesRun, beforeRunFrame}), 0);
    EXPECT_EQ(framesSeen, GetParam());
    // The limit ends the run by way of the Escape key, which stays down in the input state.
    EXPECT_EQ(inputState.keys[VK_ESCAPE], 1);
    EXPECT_EQ(application, nullptr);
    EXPECT_EQ(mainWindow, nullptr);
    EXPECT_EQ(win32SdlWindow(window), nullptr);
}

// 0 ends after start-up, before the first frame.
INSTANTIATE_TEST_SUITE_P(Table, FrameLimit, ::testing::Values(0, 1, 3));

// The window manager minimises the window; while it sleeps the loop runs no frame.
void minimise() {
    ShowWindow(mainWindow, SW_MINIMIZE);
    // ASSERT returns from this helper only, which is why it must be void.
    ASSERT_FALSE(inputState.windowActive);
}

TEST_F(MessageLoop, MinimisedItSleepsUntilRestoredAndTheNextFrameSeesTheLongTime) {
    ASSERT_TRUE(openWindow());
    minimise();
    endAfterFrame(1);
    frameTimesSeen.clear();
    {
        // Set up before the loop, because the sleeping loop blocks this thread and the event has
        // to come from elsewhere.
        LateWindowEvent restore(win32SdlWindow(mainWindow), SDL_WINDOWEVENT_RESTORED,
                                std::chrono::milliseconds(300));
        EXPECT_EQ(runMessageLoop(LoopControls{fixedSeed, recordFrameTime, beforeRunFrame}), 0);
        EXPECT_TRUE(restore.wasPushed());
    }
    ASSERT_EQ(frameTimesSeen.size(), 1u);
    // Only a lower bound: the frame's time includes the 300 ms asleep plus however long the
    // machine took.
    EXPECT_GE(frameTimesSeen[0], 0.3f);
}

TEST_F(MessageLoop, EscapeWhileMinimisedEndsWithoutWaitingForAnotherMessage) {
    ASSERT_TRUE(openWindow());
    minimise();
    // Ends the run after 30 s if the loop sleeps on despite Escape. Closing also gives code 0, so
    // only the event never having been pushed proves that Escape ended it.
    LateWindowEvent rescue(win32SdlWindow(mainWindow), SDL_WINDOWEVENT_CLOSE, std::chrono::seconds(30));
    win32InjectKey(VK_ESCAPE, true);
    EXPECT_EQ(runLoop(), 0);
    EXPECT_FALSE(rescue.wasPushed());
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
    // Takes the class name "DX" for the same instance first, so the program's own registration
    // under that name is refused.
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

struct FirstPictureCase {
    int frames;
    bool written;
};

void PrintTo(const FirstPictureCase& c, std::ostream* out) {
    *out << c.frames << " frames";
}

class ProgramFrameLimit : public ::testing::TestWithParam<FirstPictureCase> {};

// 0 frames: start-up, then the end, with no frame presented to take the picture of.
TEST_P(ProgramFrameLimit, TakesTheFirstFramesPictureOnlyWhenThatFrameRuns) {
    TempFolder folder;
    const std::string picture = folder.file("first.png");
    const ProgramRun run = runProgram(TARNWICK_SOURCE_DIR,
                                      "--frame-time 0.02 --frames " + std::to_string(GetParam().frames) +
                                          " --screenshot 1:" + picture);
    EXPECT_EQ(run.exitCode, 0);
    // With zero frames the requested picture is never taken, and that must not count as an error.
    EXPECT_EQ(run.errors.find("ERROR"), std::string::npos) << run.errors;
    ProgramPicture taken;
    EXPECT_EQ(readPicture(picture, taken), GetParam().written);
}

INSTANTIATE_TEST_SUITE_P(Table, ProgramFrameLimit,
                         ::testing::Values(FirstPictureCase{0, false}, FirstPictureCase{1, true}));

// The ps 1.4 programs are the start-up's last load.
TEST(ProgramOfZeroFrames, StillRunsTheWholeStartUp) {
    TempFolder folder;
    copyShippedData(folder);
    // Replaces one shipped shader with a text that cannot assemble, because of the doubled comma.
    // As it belongs to the last load, its error shows that start-up got that far; a run that
    // skipped start-up would end with 0.
    folder.write("Shaders/Vost_Tarnwick/ps14_one_light.txt", "ps.1.4\ntexld r1, t0\nmul r0, r1,, c0\n");
    const ProgramRun run = runProgram(folder.path(), "--frames 0");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.errors.find("ERROR in pixel shader: Shaders/Vost_Tarnwick/ps14_one_light.txt"),
              std::string::npos)
        << run.errors;
}

TEST(Program, RunsHeadlessAndEndsWithExitCodeZero) {
    std::string command = std::string("\"") + TARNWICK_BINARY_DIR +
                          "/vost_tarnwick\" --frames 3 2>/dev/null";
    // std::system gives a wait status, not the exit code, so it is unpacked below.
    int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << command;
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
