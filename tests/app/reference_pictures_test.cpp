// The real program's pictures of a few deterministic runs against the stored ones in
// tests/reference_pictures/: any change to what it draws shows here, where the other program
// tests only judge brightness bands. scripts/rewrite-reference-pictures.sh stores new ones.
#include "program_run.h"
#include "gl_drivers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace {

const std::string referenceFolder = std::string(TARNWICK_SOURCE_DIR) + "/tests/reference_pictures";
const std::string differenceFolder =
    std::string(TARNWICK_BINARY_DIR) + "/reference_picture_differences";

// A quarter of the shipped window keeps the stored pictures small.
const std::string smallWindowConfig =
    "width = 400\nheight = 300\ncolorbit = 32\nfullscreen = n\nlanguage = 0\n"
    "synchronization = n\nmultisample = 0\n";
// A window takes the desktop's format; only full screen draws into a 16-bit back buffer.
const std::string sixteenBitScreenConfig =
    "width = 400\nheight = 300\ncolorbit = 16\nfullscreen = y\nlanguage = 0\n"
    "synchronization = n\nmultisample = 0\n";

// Mesa's software GL gave byte-identical pictures in repeated runs, also four at once on a
// loaded machine; the bound only forgives rounding, never a changed pixel.
constexpr int roundingLevel = 2;

std::string press(int frame, const std::string& key) {
    return std::to_string(frame) + " key " + key + " down\n" + std::to_string(frame + 1) +
           " key " + key + " up\n";
}

const std::string hideMenu = press(1, "F1");

std::string everyMode() {
    std::string script = hideMenu;
    for (int mode = 1; mode <= 7; ++mode) script += press(2 * mode + 1, std::to_string(mode));
    return script;
}

struct Shot {
    int frame;
    std::string name;  // the stored picture is <name>.png
    bool wireFrame = false;
};

struct ReferenceRun {
    std::string name;
    std::string script;
    std::vector<Shot> shots;
    int lastFrame;
    bool sixteenBit = false;
};

void PrintTo(const ReferenceRun& run, std::ostream* out) {
    *out << run.name;
}

const ReferenceRun referenceRuns[] = {
    // Each mode's picture is taken the frame its key goes down.
    {"StartViewInEachMode",
     everyMode(),
     {{3, "mode1"}, {5, "mode2"}, {7, "mode3"}, {9, "mode4"}, {11, "mode5"}, {13, "mode6"},
      {15, "mode7"}},
     15},
    {"FiredLights", hideMenu + "3 button left down\n20 button left up\n", {{30, "fired"}}, 30},
    {"MenuInBothLanguages",
     press(2, "F1") + "4 key Ctrl down\n5 key L down\n6 key L up\n7 key Ctrl up\n" + press(8, "F1"),
     {{1, "menu_english"}, {10, "menu_slovak"}},
     10},
    // The pointer, two lines up from the window's centre where a run starts it, highlights the
    // cube normaliser's size in the menu; five steps left make it 2, whose face edges the
    // lighting shows as steps.
    {"SmallestCubeNormalizer",
     "1 mouse 0 -26\n" + press(2, "Left") + press(4, "Left") + press(6, "Left") + press(8, "Left") + press(10, "Left") +
         press(12, "F1") + press(15, "4"),
     {{14, "cube_normalizer_2_mode1"}, {15, "cube_normalizer_2_mode4"}},
     15},
    {"HelpWithStatistics", hideMenu + press(3, "T") + "5 key H down\n", {{7, "help"}}, 7},
    // Wire frame shows whether back faces are culled.
    {"WalkAndTurn",
     hideMenu + "3 key W down\n40 key W up\n41 mouse 240 0\n" + press(46, "P"),
     {{45, "walk"}, {48, "walk_wire_frame", true}},
     48},
    {"SixteenBitColour",
     hideMenu + press(3, "4") + press(5, "1") + "7 button left down\n20 button left up\n",
     {{4, "sixteen_bit_mode4"}, {6, "sixteen_bit_mode1"}, {30, "sixteen_bit_fired"}},
     30,
     true},
};

class ReferencePictures : public ::testing::TestWithParam<ReferenceRun> {};

// Pixels where some channel differs by more than the rounding level; a size mismatch counts
// every pixel.
// Run on an OpenGL ES context (TARNWICK_GL=es3) the program's cube lookups keep their taps
// inside one face, as GL here does without seamless filtering, and pick the level as llvmpipe
// does; what is left is rounding, most of it in specular highlights (measured: up to 7/255, no
// pixel beyond 8/255, at most 1.6 % beyond the rounding level). The ES run holds every channel
// within 10/255, at most 0.01 % of the pixels beyond 8/255 and 2 % beyond rounding. ES has no
// polygon modes: its wire frame is lines of its own, which place some line pixels elsewhere
// (0.43 % of the walk's wire frame beyond rounding, measured); a wire-frame picture is held to
// 1 % of its pixels, by any amount.
bool onEsContext() {
    const char* gl = std::getenv("TARNWICK_GL");
    return gl && std::string(gl) == "es3";
}
constexpr int esLevel = 10;
constexpr int esNoticedLevel = 8;
constexpr double esShareBeyondNoticed = 0.0001;
constexpr double esShareBeyondRounding = 0.02;
constexpr double esWireFrameShare = 0.01;
// In 16 bits ES's own rounding, wherever it crosses a step of the format (8/255 in red and
// blue), is a whole step: measured 0.87 % to 1.14 % of the pixels beyond 8/255, at most 0.08 %
// beyond 16 and 2 pixels beyond 24 (the fired lights). Held to 3 % beyond 8, 0.1 % beyond 16
// and nothing beyond 32.
constexpr int esSixteenBitLevel = 32;
constexpr double esSixteenBitShareBeyondStep = 0.03;
constexpr double esSixteenBitShareBeyondTwoSteps = 0.001;

int changedPixels(const ProgramPicture& stored, const ProgramPicture& drawn, bool wireFrame, bool sixteenBit) {
    if (stored.width != drawn.width || stored.height != drawn.height)
        return drawn.width * drawn.height + 1;
    const Region whole{0, 0, drawn.width, drawn.height};
    const int beyondRounding = differingPixels(stored, drawn, whole, roundingLevel);
    if (!onEsContext()) return beyondRounding;
    const double pixels = static_cast<double>(drawn.width) * drawn.height;
    const bool withinEsBound =
        wireFrame    ? beyondRounding <= esWireFrameShare * pixels
        : sixteenBit ? differingPixels(stored, drawn, whole, esSixteenBitLevel) == 0 &&
                           differingPixels(stored, drawn, whole, 8) <= esSixteenBitShareBeyondStep * pixels &&
                           differingPixels(stored, drawn, whole, 16) <= esSixteenBitShareBeyondTwoSteps * pixels
                     : differingPixels(stored, drawn, whole, esLevel) == 0 &&
                        differingPixels(stored, drawn, whole, esNoticedLevel) <= esShareBeyondNoticed * pixels &&
                        beyondRounding <= esShareBeyondRounding * pixels;
    return withinEsBound ? 0 : beyondRounding;
}

// Stored, drawn and their difference (eight times brighter) side by side.
std::string writeDifference(const std::string& name, const ProgramPicture& stored,
                            const ProgramPicture& drawn) {
    std::filesystem::create_directories(differenceFolder);
    ProgramPicture sideBySide;
    sideBySide.width = drawn.width * 3;
    sideBySide.height = drawn.height;
    sideBySide.rgb.assign(static_cast<size_t>(sideBySide.width) * sideBySide.height * 3, 0);
    const bool sameSize = stored.width == drawn.width && stored.height == drawn.height;
    for (int y = 0; y < drawn.height; ++y)
        for (int x = 0; x < drawn.width; ++x)
            for (int c = 0; c < 3; ++c) {
                const size_t at = (static_cast<size_t>(y) * drawn.width + x) * 3 + c;
                const int now = drawn.rgb[at];
                const int before = sameSize ? stored.rgb[at] : 0;
                const size_t row = static_cast<size_t>(y) * sideBySide.width;
                sideBySide.rgb[(row + x) * 3 + c] = static_cast<unsigned char>(before);
                sideBySide.rgb[(row + drawn.width + x) * 3 + c] = static_cast<unsigned char>(now);
                sideBySide.rgb[(row + 2 * drawn.width + x) * 3 + c] =
                    static_cast<unsigned char>(std::min(255, 8 * std::abs(now - before)));
            }
    const std::string path = differenceFolder + "/" + name + ".png";
    writePicture(path, sideBySide);
    return path;
}

TEST_P(ReferencePictures, MatchTheStoredPictures) {
    const ReferenceRun& reference = GetParam();
    const PinnedLlvmpipe pinned;
    TempFolder folder;
    copyShippedData(folder);
    folder.write("data/init.txt", reference.sixteenBit ? sixteenBitScreenConfig : smallWindowConfig);
    std::vector<int> frames;
    for (const Shot& shot : reference.shots) frames.push_back(shot.frame);
    const auto run = runScripted(folder, reference.name, "--frame-time 0.02 --seed 7",
                                 reference.script, frames, reference.lastFrame, folder.path());
    ASSERT_EQ(run->run.exitCode, 0) << run->run.errors;
    ASSERT_EQ(driverLine(run->run.errors).rfind("llvmpipe", 0), 0u) << run->run.errors;

    const bool rewrite = std::getenv("TARNWICK_REWRITE_REFERENCE_PICTURES") != nullptr;
    for (const Shot& shot : reference.shots) {
        SCOPED_TRACE(shot.name);
        const ProgramPicture& drawn = run->at(shot.frame);
        ASSERT_EQ(drawn.width, 400);
        ASSERT_EQ(drawn.height, 300);
        const std::string storedPath = referenceFolder + "/" + shot.name + ".png";
        ProgramPicture stored;
        const bool present = readPicture(storedPath, stored);
        if (present && changedPixels(stored, drawn, shot.wireFrame, reference.sixteenBit) == 0) continue;
        if (rewrite) {
            // The program's own file, so the stored picture is exactly what it wrote.
            std::filesystem::copy_file(
                folder.file(reference.name + "_" + std::to_string(shot.frame) + ".png"),
                storedPath, std::filesystem::copy_options::overwrite_existing);
            std::printf("rewrote %s\n", storedPath.c_str());
            continue;
        }
        ADD_FAILURE() << (present ? std::to_string(changedPixels(stored, drawn, shot.wireFrame, reference.sixteenBit)) +
                                        " pixels changed from " + storedPath
                                  : "no stored picture " + storedPath)
                      << "; stored, drawn and difference: "
                      << writeDifference(shot.name, stored, drawn)
                      << "; if the change is meant, run scripts/rewrite-reference-pictures.sh";
    }
}

INSTANTIATE_TEST_SUITE_P(Runs, ReferencePictures, ::testing::ValuesIn(referenceRuns),
                         [](const auto& info) { return info.param.name; });

}  // namespace
