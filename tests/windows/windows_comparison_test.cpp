// The same deterministic runs on our layers and on the real platform (the Windows build under
// Wine), picture against picture. Runs when TARNWICK_WINDOWS_PROGRAM names the Windows program;
// scripts/test-windows.sh sets it, with the display and the Wine prefix it made.
#include "app/program_run.h"
#include "gl_drivers.h"

#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

struct RunCase {
    const char* name;
    const char* flags;
    const char* script;
    int lastFrame;
    std::vector<int> pictures;
};

// Lights stand still at a millionth of a second a frame, so the modes are compared on one view:
// the menu as it opens, the start view once F1 hid it, then each mode.
const char* const modesScript =
    "4 key F1 down\n5 key F1 up\n"
    "10 key 1 down\n11 key 1 up\n20 key 2 down\n21 key 2 up\n30 key 3 down\n31 key 3 up\n"
    "40 key 4 down\n41 key 4 up\n50 key 5 down\n51 key 5 up\n60 key 6 down\n61 key 6 up\n"
    "70 key 7 down\n71 key 7 up\n";

const char* const walkScript =
    "1 key F1 down\n2 key F1 up\n"
    "5 key W down\n40 key W up\n45 mouse 240 0\n"
    "50 button left down\n70 button left up\n";

const RunCase runCases[] = {
    {"MenuAndModes", "--frame-time 0.000001 --seed 7", modesScript, 76,
     {3, 8, 15, 25, 35, 45, 55, 65, 75}},
    {"WalkAndFiredLights", "--frame-time 0.02 --seed 7", walkScript, 80, {30, 80}},
};

void PrintTo(const RunCase& run, std::ostream* out) {
    *out << run.name;
}

struct Difference {
    int maximum = 0;
    double mean = 0;
    double shareBeyond8 = 0;
};

Difference compare(const ProgramPicture& a, const ProgramPicture& b) {
    Difference difference;
    long long total = 0, beyond = 0;
    const size_t pixels = a.rgb.size() / 3;
    for (size_t i = 0; i < pixels; ++i) {
        int largest = 0;
        for (int c = 0; c < 3; ++c) {
            const int d = std::abs(a.rgb[i * 3 + c] - b.rgb[i * 3 + c]);
            total += d;
            largest = std::max(largest, d);
        }
        difference.maximum = std::max(difference.maximum, largest);
        if (largest > 8) ++beyond;
    }
    difference.mean = pixels ? static_cast<double>(total) / (pixels * 3.0) : 0.0;
    difference.shareBeyond8 = pixels ? static_cast<double>(beyond) / pixels : 0.0;
    return difference;
}

// The Windows program under Wine in `workingFolder`, its messages kept in `folder`.
ProgramRun runOnWindows(const char* program, const TempFolder& folder, const std::string& arguments,
                        const std::string& workingFolder = TARNWICK_SOURCE_DIR) {
    const std::string errors = folder.file("windows_errors.txt");
    const std::string command = "cd '" + workingFolder + "' && timeout 600 wine '" + program + "' " +
                                arguments + " </dev/null >/dev/null 2>'" + errors + "'";
    const int status = std::system(command.c_str());
    ProgramRun result;
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (FILE* file = std::fopen(errors.c_str(), "rb")) {
        char buffer[4096];
        size_t read;
        while ((read = std::fread(buffer, 1, sizeof buffer, file)) > 0) result.errors.append(buffer, read);
        std::fclose(file);
    }
    return result;
}

// The run's pictures in `folder`, from the repository root.
ProgramRun runOnWindows(const char* program, const TempFolder& folder, const RunCase& run) {
    folder.write("script.txt", run.script);
    std::string arguments = std::string(run.flags) + " --script " + folder.file("script.txt") +
                            " --frames " + std::to_string(run.lastFrame);
    for (int frame : run.pictures)
        arguments += " --screenshot " + std::to_string(frame) + ":" +
                     folder.file("windows_" + std::to_string(frame) + ".png");
    return runOnWindows(program, folder, arguments);
}

std::string fileBytes(const std::string& path) {
    std::string bytes;
    if (FILE* file = std::fopen(path.c_str(), "rb")) {
        char buffer[65536];
        size_t read;
        while ((read = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, read);
        std::fclose(file);
    }
    return bytes;
}

uint32_t little32(const std::string& bytes, size_t at) {
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

class WindowsComparison : public ::testing::TestWithParam<RunCase> {};

// What the comparison holds to, a tenth of the 0.01 % aimed at; the README's table gives what
// each picture reaches (no channel more than 3/255 off but for a few pixels of fired light).
constexpr double allowedShareBeyond8 = 0.00001;

TEST_P(WindowsComparison, PicturesMatchTheLinuxBuild) {
    const char* program = std::getenv("TARNWICK_WINDOWS_PROGRAM");
    if (!program) GTEST_SKIP() << "no Windows program (TARNWICK_WINDOWS_PROGRAM)";
    const RunCase& run = GetParam();
    const PinnedLlvmpipe pinned;  // for both builds: Wine draws through the same Mesa
    TempFolder folder;
    const auto onLinux = runScripted(folder, "linux", run.flags, run.script, run.pictures, run.lastFrame);
    ASSERT_EQ(onLinux->run.exitCode, 0) << onLinux->run.errors;
    ASSERT_EQ(driverLine(onLinux->run.errors).rfind("llvmpipe", 0), 0u) << onLinux->run.errors;
    const ProgramRun windows = runOnWindows(program, folder, run);
    ASSERT_EQ(windows.exitCode, 0) << windows.errors;
    for (int frame : run.pictures) {
        ProgramPicture picture;
        ASSERT_TRUE(readPicture(folder.file("windows_" + std::to_string(frame) + ".png"), picture))
            << "frame " << frame << "\n" << windows.errors;
        const ProgramPicture& expected = onLinux->at(frame);
        ASSERT_EQ(picture.width, expected.width) << "frame " << frame;
        ASSERT_EQ(picture.height, expected.height) << "frame " << frame;
        const Difference difference = compare(expected, picture);
        std::printf("%s frame %d: max %d, mean %.3f, beyond 8/255 %.4f %%\n", run.name, frame,
                    difference.maximum, difference.mean, difference.shareBeyond8 * 100.0);
        if (const char* keep = std::getenv("TARNWICK_COMPARISON_PICTURES")) {
            writePicture(std::string(keep) + "/" + run.name + "_" + std::to_string(frame) + "_linux.png", expected);
            writePicture(std::string(keep) + "/" + run.name + "_" + std::to_string(frame) + "_windows.png", picture);
        }
        EXPECT_LE(difference.shareBeyond8, allowedShareBeyond8) << run.name << " frame " << frame;
    }
}

void put32(std::string& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
}

// An uncompressed bottom-up 24-bit BMP of a black desktop with `window` at (left, top).
std::string desktopBmp(int width, int height, const ProgramPicture& window, int left, int top) {
    const uint32_t rowSize = (width * 3 + 3) / 4 * 4, imageSize = rowSize * height;
    std::string bytes(54 + imageSize, '\0');
    bytes[0] = 'B';
    bytes[1] = 'M';
    put32(bytes, 2, 54 + imageSize);
    put32(bytes, 10, 54);
    put32(bytes, 14, 40);
    put32(bytes, 18, width);
    put32(bytes, 22, height);
    bytes[26] = 1;   // planes
    bytes[28] = 24;  // bits a pixel
    put32(bytes, 34, imageSize);
    for (int y = 0; y < window.height; ++y)
        for (int x = 0; x < window.width; ++x) {
            const unsigned char* rgb = &window.rgb[(static_cast<size_t>(y) * window.width + x) * 3];
            const size_t at = 54 + static_cast<size_t>(height - 1 - (top + y)) * rowSize + (left + x) * 3;
            bytes[at] = static_cast<char>(rgb[2]);
            bytes[at + 1] = static_cast<char>(rgb[1]);
            bytes[at + 2] = static_cast<char>(rgb[0]);
        }
    return bytes;
}

bool sameAt(const ProgramPicture& desktop, const ProgramPicture& window, int left, int top) {
    for (int y = 0; y < window.height; ++y)
        if (!std::equal(window.rgb.begin() + static_cast<ptrdiff_t>(y) * window.width * 3,
                        window.rgb.begin() + static_cast<ptrdiff_t>(y + 1) * window.width * 3,
                        desktop.rgb.begin() + (static_cast<ptrdiff_t>(top + y) * desktop.width + left) * 3))
            return false;
    return true;
}

// Where the window's picture lies on the desktop's, found from its first lit pixel; false when
// nowhere.
bool findWindow(const ProgramPicture& desktop, const ProgramPicture& window, int& left, int& top) {
    const auto lit = std::find_if(window.rgb.begin(), window.rgb.end(), [](unsigned char c) { return c != 0; });
    if (lit == window.rgb.end()) return false;
    const size_t anchor = static_cast<size_t>(lit - window.rgb.begin()) / 3;
    const int anchorX = static_cast<int>(anchor % window.width), anchorY = static_cast<int>(anchor / window.width);
    for (int y = anchorY; y + window.height - anchorY <= desktop.height; ++y)
        for (int x = anchorX; x + window.width - anchorX <= desktop.width; ++x) {
            left = x - anchorX;
            top = y - anchorY;
            if (std::equal(lit, lit + 3, desktop.rgb.begin() + (static_cast<size_t>(y) * desktop.width + x) * 3) &&
                sameAt(desktop, window, left, top))
                return true;
        }
    return false;
}

// Held F12 writes one new file a frame on the platform too, each the frame on the desktop as a
// byte-exact BMP, and an existing file stays as it was.
TEST(WindowsScreenshots, HeldF12WritesOneNewFileAFrameAndKeepsAnExistingOne) {
    const char* program = std::getenv("TARNWICK_WINDOWS_PROGRAM");
    if (!program) GTEST_SKIP() << "no Windows program (TARNWICK_WINDOWS_PROGRAM)";
    TempFolder folder;
    copyShippedData(folder);
    const std::string kept = "not a picture, and kept\n";
    folder.write("screen000.bmp", kept);
    folder.write("keys.txt", "3 key F12 down\n6 key F12 up\n");
    const ProgramRun run = runOnWindows(
        program, folder, "--frame-time 0.02 --seed 7 --frames 7 --script " + folder.file("keys.txt") +
                             " --screenshot 4:" + folder.file("frame4.png"),
        folder.path());
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const std::string first = fileBytes(folder.file("screen000.bmp"));
    EXPECT_TRUE(first == kept) << "screen000.bmp holds " << first.size() << " bytes";
    for (const char* name : {"screen001.bmp", "screen002.bmp", "screen003.bmp"}) {
        const std::string bytes = fileBytes(folder.file(name));
        ASSERT_GE(bytes.size(), 54u) << name;
        EXPECT_EQ(bytes.substr(0, 2), "BM") << name;
        // Every byte as written: a file the run-time translated line ends in would be longer.
        EXPECT_EQ(bytes.size(), little32(bytes, 2)) << name;
        const uint32_t width = little32(bytes, 18), height = little32(bytes, 22);
        EXPECT_EQ(bytes.size(), 54 + (width * 3 + 3) / 4 * 4 * height) << name;
    }
    EXPECT_TRUE(fileBytes(folder.file("screen004.bmp")).empty());

    // Frame 4 wrote screen002.bmp: the desktop, black but for the frame at the client area.
    ProgramPicture frame, desktop;
    ASSERT_TRUE(readPicture(folder.file("frame4.png"), frame)) << run.errors;
    ASSERT_TRUE(readPicture(folder.file("screen002.bmp"), desktop));
    ASSERT_EQ(desktop.width, 1280);  // the test display
    ASSERT_EQ(desktop.height, 1024);
    int left = 0, top = 0;
    ASSERT_TRUE(findWindow(desktop, frame, left, top)) << "the frame is not on the desktop's picture";
    const std::string written = fileBytes(folder.file("screen002.bmp"));
    const std::string expected = desktopBmp(1280, 1024, frame, left, top);
    const auto differing = std::mismatch(written.begin(), written.end(), expected.begin(), expected.end());
    EXPECT_TRUE(written == expected) << "window at (" << left << ", " << top << "); " << written.size()
                                     << " bytes against " << expected.size() << ", first difference at byte "
                                     << (differing.first - written.begin());
}

// Started from a console as a GUI-subsystem program is there, without a console or standard
// handles of its own, the program writes its answers and flag errors into the starting console.
TEST(WindowsConsole, AnswersShowInTheConsoleThatStartedTheProgram) {
    const char* program = std::getenv("TARNWICK_WINDOWS_PROGRAM");
    if (!program) GTEST_SKIP() << "no Windows program (TARNWICK_WINDOWS_PROGRAM)";
    const std::string programPath = program;
    const std::string starter = programPath.substr(0, programPath.rfind('/') + 1) + "console_start.exe";
    struct Case {
        const char* flag;
        const char* shown;
        int exitCode;
    };
    const Case cases[] = {{"--version", "vost_tarnwick 1.", 0},
                          {"--help", "Escape  quit", 0},
                          {"--frames", "--frames wants a value", 2}};
    for (const Case& c : cases) {
        TempFolder folder;
        // A terminal for Wine, so that the starter has a console of its own to read.
        const std::string command = "cd '" + folder.path() + "' && timeout 300 script -qec \"wine '" + starter +
                                    "' report.txt '" + programPath + "' " + c.flag +
                                    "\" /dev/null </dev/null >/dev/null 2>&1";
        const int status = std::system(command.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == c.exitCode) << c.flag << ": status " << status;
        const std::string shown = fileBytes(folder.file("report.txt"));
        EXPECT_NE(shown.find(c.shown), std::string::npos) << c.flag << " showed:\n" << shown;
    }
}

INSTANTIATE_TEST_SUITE_P(Runs, WindowsComparison, ::testing::ValuesIn(runCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
