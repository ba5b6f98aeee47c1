// The whole program built in this process on the shipped data, on devices that report
// different pixel shader versions: the start-up's shader check, and the frame's mode keys,
// anisotropy, frame time and resize.
#include "app_window.h"
#include "application.h"
#include "program_globals.h"
#include "program_run.h"

#include "core/device_globals.h"
#include "core/input_state.h"
#include "core/startup_config.h"

#include <d3d8_hooks.h>
#include <d3dx8.h>
#include <gtest/gtest.h>
#include <win32_hooks.h>

#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>
#include <unistd.h>

namespace {

// Starts the program inside the test process on a device whose reported pixel shader version the
// test chooses, then runs single frames or sends a window message and reads back the program's and
// the device's state. A test first arranges what start-up will see (version, files, clock), calls
// start(), and only then touches `application` or `d3dDevice`. The version, clock, working folder
// and keys belong to the whole process, so TearDown puts them back before the next test.
constexpr DWORD noPixelShaders = D3DPS_VERSION(0, 0);

class StartedProgram : public ::testing::Test {
protected:
    void SetUp() override {
        prepareProgramGlobals();
    }

    void TearDown() override {
        deleteApplication();
        if (mainWindow) destroyAppWindow();
        d3d8ReportPixelShaderVersion(0);
        win32UseSystemClock();
        // Empty unless withoutPs14Programs() moved the process. The way back is taken here because
        // `folder` is destroyed only after TearDown.
        if (!workingFolder.empty()) {
            EXPECT_EQ(chdir(workingFolder.c_str()), 0);
        }
        std::memset(inputState.keys, 0, sizeof inputState.keys);
    }

    // Builds window, device and program on a device reporting `version`; the messages shown
    // are kept.
    bool start(DWORD version) {
        // Has to come before the window is built, since start-up checks the version. A plain 0 is
        // not noPixelShaders, whose high word is 0xFFFF; the tests passing 0 expect a successful
        // start.
        d3d8ReportPixelShaderVersion(version);
        ::testing::internal::CaptureStderr();
        // The result is held so that the capture ends on a failed start too.
        const bool started = createAppWindow(windowTitle, 400, 300, 32, false, 1);
        shown = ::testing::internal::GetCapturedStderr();
        return started;
    }

    // Works from now on in a copy of the shipped data without the ps 1.4 programs.
    void withoutPs14Programs() {
        copyShippedData(folder);
        // The shell expands the pattern, and rm fails when nothing matches, so the helper also
        // notices if there were no such programs to remove.
        ASSERT_EQ(std::system(("rm " + folder.path() + "/Shaders/Vost_Tarnwick/ps14_*").c_str()), 0);
        char here[4096];
        ASSERT_NE(getcwd(here, sizeof here), nullptr);
        workingFolder = here;
        ASSERT_EQ(chdir(folder.path().c_str()), 0);
    }

    // Each character is one key, all down at once: "15" holds 1 and 5 together. They stay down
    // until TearDown clears the table.
    static void hold(const char* keys) {
        for (const char* key = keys; *key; ++key) inputState.keys[static_cast<unsigned char>(*key)] = 1;
    }

    static DWORD stageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type) {
        // Stays 0 if the read fails, which matches none of the values the tests expect.
        DWORD value = 0;
        d3dDevice->GetTextureStageState(stage, type, &value);
        return value;
    }

    TempFolder folder;
    std::string workingFolder;
    std::string shown;
};

struct ShaderVersionCase {
    const char* name;
    DWORD version;
    // Set for versions 1.2 and 1.3 to show that start-up does not need these files below 1.4.
    bool withoutPs14Programs;
    bool starts;
    // Compared only when the program starts.
    int ps14Supported;
};

void PrintTo(const ShaderVersionCase& c, std::ostream* out) {
    *out << c.name;
}

// StartedProgram already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class PixelShaderCheck : public StartedProgram, public ::testing::WithParamInterface<ShaderVersionCase> {};

TEST_P(PixelShaderCheck, StartsOnlyWithPs11AndLoadsPs14ProgramsOnlyWithPs14) {
    const ShaderVersionCase& c = GetParam();
    if (c.withoutPs14Programs) withoutPs14Programs();
    // A refused start can be the expected result, so the test goes on to check the messages it
    // left.
    ASSERT_EQ(start(c.version), c.starts) << shown;
    if (!c.starts) {
        EXPECT_NE(shown.find("ERROR: Program need pixel shader 1.1\n"), std::string::npos) << shown;
        EXPECT_NE(shown.find("ERROR: Couldn't initialize scene.\n"), std::string::npos) << shown;
        return;
    }
    EXPECT_EQ(shown, "");
    EXPECT_EQ(application->ps11Supported, 1);
    EXPECT_EQ(application->ps14Supported, c.ps14Supported);
}

INSTANTIATE_TEST_SUITE_P(
    Versions, PixelShaderCheck,
    ::testing::Values(ShaderVersionCase{"None", noPixelShaders, false, false, 0},
                      ShaderVersionCase{"Version1_0", D3DPS_VERSION(1, 0), false, false, 0},
                      ShaderVersionCase{"Version1_1", D3DPS_VERSION(1, 1), false, true, 0},
                      ShaderVersionCase{"Version1_2WithoutPs14Files", D3DPS_VERSION(1, 2), true, true, 0},
                      ShaderVersionCase{"Version1_3WithoutPs14Files", D3DPS_VERSION(1, 3), true, true, 0},
                      ShaderVersionCase{"Version1_4", D3DPS_VERSION(1, 4), false, true, 1},
                      ShaderVersionCase{"Version2_0", D3DPS_VERSION(2, 0), false, true, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StartedProgram, Ps14DeviceNeedsThePs14Programs) {
    withoutPs14Programs();
    EXPECT_FALSE(start(D3DPS_VERSION(1, 4)));
    EXPECT_NE(shown.find("ERROR: Couldn't initialize scene.\n"), std::string::npos) << shown;
}

struct ModeKeyCase {
    const char* name;
    DWORD version;
    // Differs from modeAfter where a key should act, so an ignored key cannot pass as a working
    // one.
    int modeBefore;
    const char* held;  // key codes
    int modeAfter;
};

void PrintTo(const ModeKeyCase& c, std::ostream* out) {
    *out << c.name;
}

class ModeKeys : public StartedProgram, public ::testing::WithParamInterface<ModeKeyCase> {};

TEST_P(ModeKeys, SetTheLightingMode) {
    const ModeKeyCase& c = GetParam();
    ASSERT_TRUE(start(c.version)) << shown;
    application->lightingMode = c.modeBefore;
    hold(c.held);
    application->runFrame();
    EXPECT_EQ(application->lightingMode, c.modeAfter);
}

// With 1 and 5 held, 5 wins on version 1.4, but on 1.3 it is ignored and 1 applies. Neither the
// lower nor the higher key wins throughout: 2 beats 3 and 4 beats 6. The order within the string
// has no effect, as keys are only marked down.
INSTANTIATE_TEST_SUITE_P(
    Keys, ModeKeys,
    ::testing::Values(ModeKeyCase{"OneAndFiveOnPs14", D3DPS_VERSION(1, 4), 2, "15", 5},
                      ModeKeyCase{"OneAndFiveOnPs13", D3DPS_VERSION(1, 3), 2, "15", 1},
                      ModeKeyCase{"SevenOnPs12", D3DPS_VERSION(1, 2), 2, "7", 2},
                      ModeKeyCase{"TwoAndThree", D3DPS_VERSION(1, 4), 1, "32", 2},
                      ModeKeyCase{"SixAndFour", D3DPS_VERSION(1, 4), 1, "64", 4},
                      ModeKeyCase{"NoneHeld", D3DPS_VERSION(1, 4), 3, "", 3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StartedProgram, AnisotropyOffRestoresLinearMinificationAndKeepsTheMaximum) {
    ASSERT_TRUE(start(0)) << shown;
    application->anisotropy = 8;
    application->runFrame();
    for (DWORD stage = 0; stage < deviceCaps.MaxSimultaneousTextures; ++stage) {
        EXPECT_EQ(stageState(stage, D3DTSS_MINFILTER), static_cast<DWORD>(D3DTEXF_ANISOTROPIC)) << stage;
        EXPECT_EQ(stageState(stage, D3DTSS_MAXANISOTROPY), 8u) << stage;
    }
    application->anisotropy = 0;
    application->runFrame();
    for (DWORD stage = 0; stage < deviceCaps.MaxSimultaneousTextures; ++stage) {
        EXPECT_EQ(stageState(stage, D3DTSS_MINFILTER), static_cast<DWORD>(D3DTEXF_LINEAR)) << stage;
        // The maximum counts only under anisotropic filtering, so the 8 left from before does not
        // affect the linear filter.
        EXPECT_EQ(stageState(stage, D3DTSS_MAXANISOTROPY), 8u) << stage;
    }
}

TEST_F(StartedProgram, FrameTimeAndRateFollowTheClock) {
    // Microsecond counts; the start-up takes no time on this clock.
    win32UseManualClock(true, 1000000);
    // Set before start() so that start-up already reads this clock.
    win32SetManualClock(0, 0);
    ASSERT_TRUE(start(0)) << shown;
    // No time has passed, yet the frame time is 0.005 s rather than zero, and the rate is its
    // inverse, 200.
    EXPECT_FLOAT_EQ(application->frameTime, 0.005f);
    EXPECT_FLOAT_EQ(application->framesPerSecond, 200.0f);
    win32SetManualClock(20000, 20);
    application->runFrame();
    EXPECT_FLOAT_EQ(application->frameTime, 0.02f);
    EXPECT_FLOAT_EQ(application->framesPerSecond, 50.0f);
    // 60000 - 20000 = 40000 counts at 1000000 per second give 0.04 s and a rate of 25: time is
    // measured from the previous frame, not from the start.
    win32SetManualClock(60000, 60);
    application->runFrame();
    EXPECT_FLOAT_EQ(application->frameTime, 0.04f);
    EXPECT_FLOAT_EQ(application->framesPerSecond, 25.0f);
}

TEST_F(StartedProgram, ResizeSetsTheProjectionOfTheNewClientSize) {
    ASSERT_TRUE(start(0)) << shown;
    // SendMessage returns after the window has handled the message, so the projection can be read
    // at once.
    SendMessageA(mainWindow, WM_SIZE, SIZE_RESTORED, MAKELPARAM(640, 200));
    D3DMATRIX projection, expected;
    d3dDevice->GetTransform(D3DTS_PROJECTION, &projection);
    // The aspect ratio is 640 / 200 = 3.2.
    D3DXMatrixPerspectiveFovLH(static_cast<D3DXMATRIX*>(&expected), 3.14159265358979f / 4.0f, 3.2f, 0.1f,
                               100.0f);
    // A bytewise comparison allows no rounding difference, so the field of view, aspect and both
    // plane distances must match exactly.
    EXPECT_EQ(std::memcmp(&projection, &expected, sizeof projection), 0);
}

}  // namespace
