// The real program on broken data, bad flags and a lost device: each ends with the message
// the user must see (message boxes also go to stderr) and an exit code that tells a failed
// start (1) and a bad flag (2) from a normal end (0).
#include "program_run.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

struct BrokenData {
    const char* name;
    const char* file;        // under the copied data, removed or overwritten
    const char* brokenText;  // null: the file is removed
    const char* message;     // the failing step's own message, as stderr shows it
};

void PrintTo(const BrokenData& c, std::ostream* out) {
    *out << c.name;
}

class ProgramOnBrokenData : public ::testing::TestWithParam<BrokenData> {};

TEST_P(ProgramOnBrokenData, ShowsTheStepsMessageThenTheSceneMessageAndEnds) {
    const BrokenData& c = GetParam();
    TempFolder folder;
    copyShippedData(folder);
    if (c.brokenText)
        folder.write(c.file, c.brokenText);
    else
        ASSERT_EQ(std::remove(folder.file(c.file).c_str()), 0) << c.file;
    const ProgramRun run = runProgram(folder.path(), "--frames 3");
    EXPECT_EQ(run.exitCode, 1);
    const size_t own = run.errors.find(c.message);
    const size_t scene = run.errors.find("ERROR: Couldn't initialize scene.");
    ASSERT_NE(own, std::string::npos) << run.errors;
    ASSERT_NE(scene, std::string::npos) << run.errors;
    EXPECT_LT(own, scene) << run.errors;
}

INSTANTIATE_TEST_SUITE_P(
    Table, ProgramOnBrokenData,
    ::testing::Values(
        BrokenData{"MissingRoom", "data/Vostdxmodel/room1.ase", nullptr,
                   "Error: Unable to find the file: data/Vostdxmodel/room1.ase!"},
        BrokenData{"MissingVertexShader", "Shaders/Vost_Tarnwick/vs11_one_light.txt", nullptr,
                   "Couldn't find file for vertex shader: "
                   "Shaders/Vost_Tarnwick/vs11_one_light.txt"},
        BrokenData{"MissingPixelShader", "Shaders/Vost_Tarnwick/ps14_two_lights.txt", nullptr,
                   "Couldn't find file for pixel shader: "
                   "Shaders/Vost_Tarnwick/ps14_two_lights.txt"},
        BrokenData{"PixelShaderSyntaxError", "Shaders/Vost_Tarnwick/ps11_one_light.txt",
                   "ps.1.1\ntex t0\nmul r0, t0, q9\n",
                   "ERROR in pixel shader: Shaders/Vost_Tarnwick/ps11_one_light.txt: "
                   "Shaders/Vost_Tarnwick/ps11_one_light.txt(3)"},
        // Loaded only on a device with ps 1.4, after all of the ps 1.1 programs.
        BrokenData{"Ps14ShaderSyntaxError", "Shaders/Vost_Tarnwick/ps14_one_light.txt",
                   "ps.1.4\ntexld r1, t0\nmul r0, r1,, c0\n",
                   "ERROR in pixel shader: Shaders/Vost_Tarnwick/ps14_one_light.txt: "
                   "Shaders/Vost_Tarnwick/ps14_one_light.txt(3): empty operand"}),
    [](const ::testing::TestParamInfo<BrokenData>& info) { return info.param.name; });

TEST(ProgramOnBrokenFont, AMissingFontEndsTheStartUpBeforeAnyShaderIsRead) {
    TempFolder folder;
    copyShippedData(folder);
    // With the first shader gone as well, reading any shader would say so.
    ASSERT_EQ(std::remove(folder.file("data/font.bmp").c_str()), 0);
    ASSERT_EQ(std::remove(folder.file("Shaders/Vost_Tarnwick/vs11_one_light.txt").c_str()), 0);
    const ProgramRun run = runProgram(folder.path(), "--frames 3");
    EXPECT_EQ(run.exitCode, 1);
    const size_t font = run.errors.find("Nenájdený súbor: data/font.bmp");
    const size_t scene = run.errors.find("ERROR: Couldn't initialize scene.");
    ASSERT_NE(font, std::string::npos) << run.errors;
    ASSERT_NE(scene, std::string::npos) << run.errors;
    EXPECT_LT(font, scene);
    EXPECT_EQ(run.errors.find("shader"), std::string::npos) << run.errors;
}

TEST(ProgramDevice, ALostDeviceEndsTheLoopWithItsMessage) {
    TempFolder folder;
    folder.write("lose.txt", "3 lose-device\n");
    const ProgramRun run = runProgram(
        TARNWICK_SOURCE_DIR, "--frame-time 0.02 --frames 50 --script " + folder.file("lose.txt") +
                                   " --screenshot 2:" + folder.file("before.png") +
                                   " --screenshot 3:" + folder.file("lost.png") +
                                   " --screenshot 4:" + folder.file("after.png"));
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.errors.find("ERROR: Device Lost"), std::string::npos) << run.errors;
    ProgramPicture picture;
    EXPECT_TRUE(readPicture(folder.file("before.png"), picture));
    // The frame that found the device lost drew nothing, so it has no picture, not frame 2's.
    EXPECT_FALSE(readPicture(folder.file("lost.png"), picture));
    EXPECT_NE(run.errors.find("picture " + folder.file("lost.png") + ": "), std::string::npos)
        << run.errors;
    // The loop ended with the frame that found the device lost.
    EXPECT_FALSE(readPicture(folder.file("after.png"), picture));
}

struct BrokenDriver {
    const char* name;
    const char* variable;
    const char* value;  // "" for an empty folder of the test's own
};

void PrintTo(const BrokenDriver& c, std::ostream* out) {
    *out << c.name;
}

class ProgramOnABrokenDriver : public ::testing::TestWithParam<BrokenDriver> {};

// Device creation fails and says what is missing, before the program's own message; the
// program ends as a failed start, instead of aborting.
TEST_P(ProgramOnABrokenDriver, ShowsTheDeviceMessageAndEndsAsAFailedStart) {
    const BrokenDriver& c = GetParam();
    TempFolder empty;
    setenv(c.variable, *c.value ? c.value : empty.path().c_str(), 1);
    const ProgramRun run = runProgram(TARNWICK_SOURCE_DIR, "--frames 3");
    unsetenv(c.variable);
    EXPECT_EQ(run.exitCode, 1);
    const size_t layer =
        run.errors.find("d3d8: CreateDevice: the GL driver gives no OpenGL 3.3 core context");
    const size_t program = run.errors.find("Error: Couldn't create Direct3D device interface.");
    ASSERT_NE(layer, std::string::npos) << run.errors;
    ASSERT_NE(program, std::string::npos) << run.errors;
    EXPECT_LT(layer, program) << run.errors;
}

INSTANTIATE_TEST_SUITE_P(
    Table, ProgramOnABrokenDriver,
    ::testing::Values(
        // Mesa told to stop at 3.1.
        BrokenDriver{"WithoutGl33Core", "MESA_GL_VERSION_OVERRIDE", "3.1"},
        // The GL libraries look for their driver in an empty folder, as on a system without one.
        BrokenDriver{"WithoutADriverToLoad", "LIBGL_DRIVERS_PATH", ""}),
    [](const ::testing::TestParamInfo<BrokenDriver>& info) { return info.param.name; });

struct BadArguments {
    const char* name;
    const char* script;  // written to bad.txt when not null
    const char* arguments;
    const char* message;
};

void PrintTo(const BadArguments& c, std::ostream* out) {
    *out << c.name;
}

class ProgramWithBadArguments : public ::testing::TestWithParam<BadArguments> {};

TEST_P(ProgramWithBadArguments, EndsWithCodeTwoBeforeAnyWindow) {
    const BadArguments& c = GetParam();
    TempFolder folder;
    if (c.script) folder.write("bad.txt", c.script);
    // Run where there is no data: any window or device would fail with other messages.
    const ProgramRun run = runProgram(folder.path(), c.arguments);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.errors.find(c.message), std::string::npos) << run.errors;
    EXPECT_EQ(run.errors.find("ERROR"), std::string::npos) << run.errors;
}

INSTANTIATE_TEST_SUITE_P(
    Table, ProgramWithBadArguments,
    ::testing::Values(
        BadArguments{"BadScriptLine", "1 key F1 down\n\n3 key W sideways\n", "--script bad.txt",
                     "bad.txt:3: "},
        BadArguments{"MissingScript", nullptr, "--script none.txt", "none.txt"},
        BadArguments{"UnknownFlag", nullptr, "--fast", "unknown argument \"--fast\""},
        BadArguments{"FlagWithoutValue", nullptr, "--frames", "--frames wants a value"},
        BadArguments{"NegativeFrames", nullptr, "--frames -1", "--frames: bad value"},
        BadArguments{"NegativeFrameTime", nullptr, "--frame-time -1", "--frame-time: bad value"},
        // Below one step of the fixed clock a frame would last 0 s.
        BadArguments{"FrameTimeBelowOneClockStep", nullptr, "--frame-time 0.0000004",
                     "shorter than the clock's step"},
        BadArguments{"FrameTimeThatIsZeroAsAFloat", nullptr, "--frame-time 1e-50",
                     "shorter than the clock's step"},
        BadArguments{"SeedNotANumber", nullptr, "--seed x", "--seed: bad value"},
        BadArguments{"PictureWithoutFrame", nullptr, "--screenshot a.png", "--screenshot: bad"},
        // Frames count from 1: frame 0 is never presented.
        BadArguments{"PictureOfFrameZero", nullptr, "--screenshot 0:a.png", "--screenshot: bad"},
        BadArguments{"PictureOfUnknownKind", nullptr, "--screenshot 3:a.jpg",
                     "--screenshot: bad"}),
    [](const ::testing::TestParamInfo<BadArguments>& info) { return info.param.name; });

}  // namespace
