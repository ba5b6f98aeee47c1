// Started where there is no display, without asking for the offscreen or dummy driver, the
// program cannot make its window, as on the platform, instead of running unseen. In full
// screen the display runs in the frame's mode, so a picture of it is the whole frame.
#include "program_run.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// Unsets a variable for the life of the object.
class WithoutVariable {
public:
    explicit WithoutVariable(const char* name) : name(name) {
        const char* value = std::getenv(name);
        if (value) saved = value, wasSet = true;
        unsetenv(name);
    }
    ~WithoutVariable() {
        if (wasSet) setenv(name, saved.c_str(), 1);
    }

private:
    const char* name;
    std::string saved;
    bool wasSet = false;
};

TEST(ProgramWithoutDisplay, FailsToMakeItsWindowUnlessRunningUnseenWasAsked) {
    const WithoutVariable driver("SDL_VIDEODRIVER"), x11("DISPLAY"), wayland("WAYLAND_DISPLAY");
    TempFolder folder;
    copyShippedData(folder);
    // The frame limit only bounds a run that wrongly went on unseen.
    const ProgramRun run = runProgram(folder.path(), "--frame-time 0.02 --frames 5");
    EXPECT_NE(run.errors.find("Window Creation Error."), std::string::npos) << run.errors;

    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    const ProgramRun asked = runProgram(folder.path(), "--frame-time 0.02 --frames 5");
    EXPECT_EQ(asked.exitCode, 0) << asked.errors;
    EXPECT_EQ(asked.errors.find("Window Creation Error."), std::string::npos) << asked.errors;
}

TEST(ProgramInFullScreen, PicturesHoldTheWholeFrame) {
    TempFolder folder;
    copyShippedData(folder);
    folder.write("data/init.txt", "width = 320\nheight = 240\nfullscreen = y\n");
    const ProgramRun run = runProgram(
        folder.path(), "--frame-time 0.02 --seed 7 --frames 3 --screenshot 3:full.png");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    ProgramPicture picture;
    ASSERT_TRUE(readPicture(folder.file("full.png"), picture));
    EXPECT_EQ(picture.width, 320);
    EXPECT_EQ(picture.height, 240);
    // The lit floor reaches the bottom right corner: no black strip beside or below the frame.
    EXPECT_GT(meanBrightness(picture, Region{240, 180, 320, 240}), 10.0);
}

}  // namespace
