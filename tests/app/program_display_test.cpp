// Started where there is no display, without asking for the offscreen or dummy driver, the
// program cannot make its window, as on the platform, instead of running unseen. In full
// screen the display runs in the frame's mode, so a picture of it is the whole frame; in a
// window the headless desktop holds the window.
#include "program_run.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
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
    EXPECT_EQ(run.exitCode, 1);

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

// The window's client area sits at (20, 30): a window of SDL's own headless desktop size
// (1024 x 768) would lie partly beyond that desktop.
TEST(ProgramInAWindow, PicturesHoldTheWholeFrameOfAWindowLargerThanTheHeadlessDesktop) {
    TempFolder folder;
    copyShippedData(folder);
    folder.write("data/init.txt", "width = 1024\nheight = 768\nfullscreen = n\n");
    folder.write("keys.txt", "3 key F12 down\n4 key F12 up\n");
    const ProgramRun run = runProgram(folder.path(), "--frame-time 0.02 --seed 7 --frames 3 --script " +
                                                         folder.file("keys.txt") +
                                                         " --screenshot 3:window.png");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    ProgramPicture picture, desktop;
    ASSERT_TRUE(readPicture(folder.file("window.png"), picture));
    ASSERT_EQ(picture.width, 1024);
    ASSERT_EQ(picture.height, 768);
    // The lit floor reaches the bottom rows and the right columns: nothing cut off.
    EXPECT_GT(meanBrightness(picture, Region{0, 738, 1024, 768}), 10.0);
    EXPECT_GT(meanBrightness(picture, Region{1004, 0, 1024, 768}), 10.0);
    ASSERT_TRUE(readPicture(folder.file("screen000.bmp"), desktop));
    EXPECT_EQ(desktop.width, 1280);
    EXPECT_EQ(desktop.height, 1024);
    EXPECT_GT(meanBrightness(desktop, Region{1024, 768, 1044, 798}), 10.0);
}

// F12 where no file can be made: the working directory is removed under the running program,
// which refuses new files to root as well, where a read-only folder would not. The program,
// with its data beside it, says so once per press and goes on.
TEST(ProgramScreenshot, InAFolderThatRefusesFilesNamesTheFileAndGoesOn) {
    TempFolder folder;
    const std::string program = folder.file("program");
    const std::string gone = folder.file("gone");
    ASSERT_EQ(std::system(("mkdir " + program + " " + gone + " && cp -r " TARNWICK_SOURCE_DIR
                           "/data " TARNWICK_SOURCE_DIR "/Shaders " TARNWICK_BINARY_DIR
                           "/vost_tarnwick " + program).c_str()), 0);
    folder.write("keys.txt", "2 key F12 down\n3 key F12 up\n");
    const std::string command = "cd " + gone + " && rmdir " + gone + " && exec timeout 300 " +
                                program + "/vost_tarnwick --frame-time 0.02 --frames 6 --script " +
                                folder.file("keys.txt") + " --screenshot 6:" +
                                folder.file("after.png") + " </dev/null >/dev/null 2>" +
                                folder.file("errors.txt");
    const int status = std::system(command.c_str());
    std::string errors;
    {
        FILE* file = std::fopen(folder.file("errors.txt").c_str(), "r");
        ASSERT_NE(file, nullptr);
        char buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) errors.append(buffer, n);
        std::fclose(file);
    }
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << errors;
    const std::string line = "screenshot: screen000.bmp not written: No such file or directory\n";
    const size_t first = errors.find(line);
    ASSERT_NE(first, std::string::npos) << errors;
    // One line per frame with F12 held (frame 2 only: the key is up before frame 3 runs).
    EXPECT_EQ(errors.find(line, first + 1), std::string::npos) << errors;
    ProgramPicture after;
    EXPECT_TRUE(readPicture(folder.file("after.png"), after)) << "the run went on to its last frame";
}

}  // namespace
