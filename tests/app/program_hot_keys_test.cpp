// The real program's hot keys with the menu hidden: P draws the room as lines and back, and
// Space jumps only with gravity on (G), the view rising and coming back down.
#include "program_run.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

std::string press(int frame, const std::string& key) {
    return std::to_string(frame) + " key " + key + " down\n" + std::to_string(frame + 1) +
           " key " + key + " up\n";
}

// Below the frame-rate line, which changes as the rate settles.
const Region belowFrameRate = {0, 16, 800, 600};

TEST(ProgramHotKeys, PDrawsTheRoomAsLinesAndBack) {
    TempFolder folder;
    const auto run = runScripted(folder, "wire", "--frame-time 0.000001 --seed 7",
                                 press(1, "F1") + press(3, "P") + press(5, "P"), {2, 4, 6}, 6);
    ASSERT_EQ(run->run.exitCode, 0) << run->run.errors;
    const ProgramPicture& solid = run->at(2);
    const ProgramPicture& lines = run->at(4);
    // Between the lines the black clear colour shows.
    EXPECT_GT(fractionBrighterThan(solid, 20), 0.6);
    EXPECT_LT(fractionBrighterThan(lines, 20), 0.3);
    EXPECT_GT(fractionBrighterThan(lines, 20), 0.02);
    EXPECT_LT(differingPixels(run->at(6), solid, belowFrameRate), 20);
}

// The vertical shift (pixels, down positive) of `later`'s middle against `earlier`'s.
int verticalShift(const ProgramPicture& earlier, const ProgramPicture& later) {
    int best = 0;
    double bestDifference = 1e9;
    for (int shift = -120; shift <= 120; ++shift) {
        double sum = 0;
        int count = 0;
        for (int y = 160; y < 440; y += 2)
            for (int x = 200; x < 600; x += 2) {
                const size_t a = (static_cast<size_t>(y) * earlier.width + x) * 3;
                const size_t b = (static_cast<size_t>(y + shift) * later.width + x) * 3;
                for (int c = 0; c < 3; ++c) sum += std::abs(earlier.rgb[a + c] - later.rgb[b + c]);
                ++count;
            }
        if (sum / count < bestDifference) {
            bestDifference = sum / count;
            best = shift;
        }
    }
    return best;
}

struct JumpCase {
    const char* name;
    bool gravity;
};

void PrintTo(const JumpCase& c, std::ostream* out) {
    *out << c.name;
}

class ProgramJump : public ::testing::TestWithParam<JumpCase> {};

TEST_P(ProgramJump, SpaceLiftsTheViewOnlyWithGravity) {
    const JumpCase& c = GetParam();
    TempFolder folder;
    // J stops the lights, so only the camera changes the picture.
    std::string script = press(1, "F1") + press(3, "J") + press(10, "Space");
    if (c.gravity) script += press(5, "G");
    const auto run = runScripted(folder, "jump", "--frame-time 0.02 --seed 7", script,
                                 {9, 25, 80}, 80);
    ASSERT_EQ(run->run.exitCode, 0) << run->run.errors;
    ASSERT_EQ(run->pictures.size(), 3u);
    const ProgramPicture& before = run->at(9);
    if (c.gravity) {
        // A third of a second after take-off the room lies well below where it was ...
        EXPECT_GT(verticalShift(before, run->at(25)), 20);
        // ... and after landing the view is back where it started.
        EXPECT_LT(differingPixels(run->at(80), before, belowFrameRate), 20);
    } else {
        EXPECT_LT(differingPixels(run->at(25), before, belowFrameRate), 20);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ProgramJump,
                         ::testing::Values(JumpCase{"WithGravity", true},
                                           JumpCase{"WithoutGravity", false}),
                         [](const ::testing::TestParamInfo<JumpCase>& info) {
                             return info.param.name;
                         });

}  // namespace
