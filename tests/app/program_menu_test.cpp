// The real program's menu, run headless with scripted input: shown at start, F1 hides and shows
// it with the cursor parked and put back, Ctrl+L switches its language, L raises the light
// count, and held F12 writes screenshots without it.
#include "program_run.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// Frames this short keep the lights still, so two runs differ only by what their scripts do.
const std::string stillFlags = "--frame-time 0.000001 --seed 7";

// The menu boxes with their borders in the 800 x 600 window: 24 items from row 6, English
// 45 columns wide from column 14, Slovak 55 from column 9 (11 x 16 pixel cells).
const Region englishMenu = {140, 78, 664, 498};
const Region slovakMenu = {85, 78, 718, 498};
// The empty second line inside the English box: the backing box alone.
const Region emptyMenuLine = {160, 114, 640, 126};
// The value cells of "max lights per triangle" in the Slovak menu (row 9, columns 55 to 59).
const Region slovakLightCount = {602, 144, 662, 160};
const Region wholeWindow = {0, 0, 800, 600};
// Even this slowly, a marker's edge may move a pixel between frames far apart; a changed
// highlight or value changes hundreds.
constexpr int lightDrift = 20;

std::string press(int frame, const std::string& key) {
    return std::to_string(frame) + " key " + key + " down\n" + std::to_string(frame + 1) +
           " key " + key + " up\n";
}

// Ctrl+L at frames 5 to 8 while the menu is hidden from frame 1 to 9; `before` runs first.
std::string languageScript(const std::string& before) {
    return press(1, "F1") + before + "5 key Ctrl down\n6 key L down\n7 key L up\n" +
           "8 key Ctrl up\n" + press(9, "F1");
}

class ProgramMenu : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder = new TempFolder();
        toggled = runScripted(*folder, "toggled", stillFlags, press(3, "F1") + press(6, "F1"),
                              {2, 4, 7}, 7)
                      .release();
        // The mouse moves the highlight five lines down while the menu is shown; after the
        // menu comes back a one-pixel nudge makes the menu read the cursor again.
        moved = runScripted(*folder, "moved", stillFlags,
                            "2 mouse 0 80\n" + press(4, "F1") + press(8, "F1") + "10 mouse 1 0\n",
                            {3, 6, 10}, 10)
                    .release();
        switched = runScripted(*folder, "switched", stillFlags, languageScript(""), {11}, 11)
                       .release();
        raised = runScripted(*folder, "raised", stillFlags, languageScript(press(3, "L")), {11},
                             11)
                     .release();
        // The same switch through the menu's own language line (the last one), clicked from
        // the window's centre, where the cursor starts; it then goes back where the other runs
        // have it.
        clicked = runScripted(*folder, "clicked", stillFlags,
                              "2 mouse 0 164\n4 button left down\n5 button left up\n"
                              "8 mouse 0 -164\n",
                              {11}, 11)
                      .release();
    }

    static void TearDownTestSuite() {
        for (ScriptedRun* run : {toggled, moved, switched, raised, clicked}) delete run;
        delete folder;
    }

    static TempFolder* folder;
    static ScriptedRun* toggled;
    static ScriptedRun* moved;
    static ScriptedRun* switched;
    static ScriptedRun* raised;
    static ScriptedRun* clicked;
};

TempFolder* ProgramMenu::folder = nullptr;
ScriptedRun* ProgramMenu::toggled = nullptr;
ScriptedRun* ProgramMenu::moved = nullptr;
ScriptedRun* ProgramMenu::switched = nullptr;
ScriptedRun* ProgramMenu::raised = nullptr;
ScriptedRun* ProgramMenu::clicked = nullptr;

TEST_F(ProgramMenu, EveryRunEndsCleanlyWithAllItsPictures) {
    for (const ScriptedRun* run : {toggled, moved, switched, raised, clicked}) {
        EXPECT_EQ(run->run.exitCode, 0) << run->run.errors;
        EXPECT_EQ(run->run.errors.find("ERROR"), std::string::npos) << run->run.errors;
    }
    EXPECT_EQ(toggled->pictures.size(), 3u);
    EXPECT_EQ(moved->pictures.size(), 3u);
    for (const ScriptedRun* run : {switched, raised, clicked})
        EXPECT_EQ(run->pictures.size(), 1u);
}

TEST_F(ProgramMenu, ShownAtStartHiddenByF1AndShownAgain) {
    const ProgramPicture& shown = toggled->at(2);
    const ProgramPicture& hidden = toggled->at(4);
    // Only the box changes: its text, border and dark backing.
    EXPECT_EQ(differingPixelsOutside(shown, hidden, englishMenu), 0);
    EXPECT_GT(meanDifference(shown, hidden, englishMenu), 10.0);
    // The backing box is black at half opacity.
    const double shade =
        meanBrightness(shown, emptyMenuLine) / meanBrightness(hidden, emptyMenuLine);
    EXPECT_GT(shade, 0.4);
    EXPECT_LT(shade, 0.6);
    EXPECT_LT(differingPixels(toggled->at(7), shown, wholeWindow), lightDrift);
}

TEST_F(ProgramMenu, ClosingParksTheCursorAtTheWindowsCentre) {
    // The mouse moved the highlight.
    EXPECT_GT(differingPixels(moved->at(3), toggled->at(2), englishMenu), 500);
    // Hidden, the camera turns by the cursor's distance from the centre: had closing left the
    // cursor 80 pixels low, the view would have tilted.
    EXPECT_EQ(differingPixels(moved->at(6), toggled->at(4), wholeWindow), 0);
}

TEST_F(ProgramMenu, OpeningPutsTheCursorBackWhereItWas) {
    // Back at its place and nudged, the cursor still points at the line it highlighted; from
    // the centre it would highlight another.
    EXPECT_LT(differingPixels(moved->at(10), moved->at(3), wholeWindow), lightDrift);
}

TEST_F(ProgramMenu, CtrlLSwitchesToTheWiderSlovakMenu) {
    const ProgramPicture& english = toggled->at(2);
    const ProgramPicture& slovak = switched->at(11);
    EXPECT_GT(meanDifference(slovak, english, englishMenu), 5.0);
    // The Slovak box reaches past the English one on both sides.
    EXPECT_GT(meanDifference(slovak, english, Region{95, 90, 135, 490}), 5.0);
    EXPECT_GT(meanDifference(slovak, english, Region{668, 90, 710, 490}), 5.0);
    EXPECT_EQ(differingPixelsOutside(slovak, english, slovakMenu), 0);
}

TEST_F(ProgramMenu, CtrlLLeavesTheLightCountAndLAloneRaisesIt) {
    // Switched by its own line, the menu shows the count untouched; Ctrl+L shows the same.
    EXPECT_EQ(differingPixels(switched->at(11), clicked->at(11), wholeWindow), 0);
    // L alone, with the menu hidden, changes the count's digits and nothing else.
    EXPECT_GT(differingPixels(raised->at(11), switched->at(11), slovakLightCount), 20);
    EXPECT_EQ(differingPixelsOutside(raised->at(11), switched->at(11), slovakLightCount), 0);
}

uint32_t little(const std::string& bytes, size_t at, int size) {
    uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// The headers of a 24-bit bottom-up BMP of the whole width x height.
::testing::AssertionResult isScreenBmp(const std::string& path, uint32_t width, uint32_t height) {
    std::ifstream file(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)),
                            std::istreambuf_iterator<char>());
    const uint32_t rowSize = (width * 3 + 3) / 4 * 4;
    if (bytes.size() != 54 + rowSize * height)
        return ::testing::AssertionFailure() << path << " holds " << bytes.size() << " bytes";
    const struct {
        size_t at;
        int size;
        uint32_t value;
    } fields[] = {{0, 2, 0x4D42}, {2, 4, 54 + rowSize * height}, {10, 4, 54}, {14, 4, 40},
                  {18, 4, width}, {22, 4, height}, {26, 2, 1}, {28, 2, 24}, {30, 4, 0},
                  {34, 4, rowSize * height}};
    for (const auto& field : fields)
        if (little(bytes, field.at, field.size) != field.value)
            return ::testing::AssertionFailure() << path << ": field at " << field.at << " is "
                                                 << little(bytes, field.at, field.size);
    return ::testing::AssertionSuccess();
}

// The window's part of a desktop picture, its client area at (left, top).
ProgramPicture windowPart(const ProgramPicture& desktop, int left, int top, int width, int height) {
    ProgramPicture part;
    part.width = width;
    part.height = height;
    for (int y = 0; y < height; ++y) {
        const size_t start = (static_cast<size_t>(top + y) * desktop.width + left) * 3;
        const unsigned char* row = &desktop.rgb[start];
        part.rgb.insert(part.rgb.end(), row, row + width * 3);
    }
    return part;
}

TEST(ProgramScreenshots, HeldF12WritesOneDesktopPictureAFrameWithoutMenuOrStatistics) {
    TempFolder folder;
    copyShippedData(folder);
    // Statistics on while hidden, then the menu shown again; F12 held for frames 7 to 9.
    const std::string script = press(1, "F1") + press(3, "T") + press(5, "F1") +
                               "7 key F12 down\n10 key F12 up\n";
    const auto held =
        runScripted(folder, "held", stillFlags, script, {6, 8, 11}, 11, folder.path());
    ASSERT_EQ(held->run.exitCode, 0) << held->run.errors;
    const auto plain = runScripted(folder, "plain", stillFlags, press(1, "F1"), {8}, 8);

    for (int n = 0; n < 3; ++n) {
        const std::string name = folder.file("screen00" + std::to_string(n) + ".bmp");
        // The headless desktop is 1280 x 1024.
        EXPECT_TRUE(isScreenBmp(name, 1280, 1024));
    }
    EXPECT_FALSE(std::ifstream(folder.file("screen003.bmp")).good());

    ProgramPicture desktop;
    ASSERT_TRUE(readPicture(folder.file("screen001.bmp"), desktop));
    ASSERT_EQ(desktop.width, 1280);
    ASSERT_EQ(desktop.height, 1024);
    // The window's client area sits 20 right and 30 down on the desktop; around it, black.
    const ProgramPicture window = windowPart(desktop, 20, 30, 800, 600);
    EXPECT_EQ(window.rgb, held->at(8).rgb);
    EXPECT_LT(meanBrightness(desktop, Region{0, 0, 1280, 30}), 0.01);
    EXPECT_LT(meanBrightness(desktop, Region{820, 0, 1280, 1024}), 0.01);
    EXPECT_LT(meanBrightness(desktop, Region{0, 630, 1280, 1024}), 0.01);
    // Only the frame rate is drawn over the room: the same as with the menu hidden, while the
    // frames around show the menu and the statistics.
    EXPECT_EQ(differingPixels(window, plain->at(8), wholeWindow), 0);
    for (int frame : {6, 11}) {
        EXPECT_GT(meanDifference(held->at(frame), window, englishMenu), 10.0) << frame;
        EXPECT_GT(meanDifference(held->at(frame), window, Region{0, 16, 400, 64}), 1.0) << frame;
    }
}

}  // namespace
