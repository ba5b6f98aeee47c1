// The real program, run headless on the shipped data with scripted input: its pictures are lit,
// the lighting modes differ, and walking, turning and firing change what is seen.
#include "program_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// Deterministic: every run with the same script sees the same lights at the same frame, so
// two runs differ only by what their scripts do.
const std::string commonFlags = "--frame-time 0.02 --seed 7";
// Hides the menu, so camera and firing take the input.
const std::string hideMenu = "1 key F1 down\n2 key F1 up\n";

class ProgramPictures : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder = new TempFolder();
        still = runScripted(*folder, "still", commonFlags, hideMenu, {2, 40, 44, 30}, 45)
                    .release();
        walk = runScripted(*folder, "walk", commonFlags,
                           hideMenu + "3 key W down\n40 key W up\n41 mouse 240 0\n", {2, 40, 44},
                           45)
                   .release();
        shoot = runScripted(*folder, "shoot", commonFlags,
                            hideMenu + "3 button left down\n20 button left up\n", {30}, 30)
                    .release();
        // Lights barely move between frames this short, so the pictures differ by mode only.
        std::string modeScript = hideMenu;
        for (int mode = 1; mode <= 7; ++mode) {
            const int frame = mode + 2;
            modeScript += std::to_string(frame) + " key " + std::to_string(mode) + " down\n" +
                          std::to_string(frame + 1) + " key " + std::to_string(mode) + " up\n";
        }
        modes = runScripted(*folder, "modes", "--frame-time 0.000001 --seed 7", modeScript,
                            {3, 4, 5, 6, 7, 8, 9}, 9)
                    .release();
    }

    static void TearDownTestSuite() {
        delete still;
        delete walk;
        delete shoot;
        delete modes;
        delete folder;
    }

    static const ProgramPicture& picture(const ScriptedRun* run, int frame) { return run->at(frame); }

    static TempFolder* folder;
    static ScriptedRun* still;
    static ScriptedRun* walk;
    static ScriptedRun* shoot;
    static ScriptedRun* modes;
};

TempFolder* ProgramPictures::folder = nullptr;
ScriptedRun* ProgramPictures::still = nullptr;
ScriptedRun* ProgramPictures::walk = nullptr;
ScriptedRun* ProgramPictures::shoot = nullptr;
ScriptedRun* ProgramPictures::modes = nullptr;

TEST_F(ProgramPictures, EveryRunEndsCleanlyWithAllItsPictures) {
    for (const ScriptedRun* run : {still, walk, shoot, modes}) {
        EXPECT_EQ(run->run.exitCode, 0) << run->run.errors;
        EXPECT_EQ(run->run.errors.find("ERROR"), std::string::npos) << run->run.errors;
        EXPECT_EQ(run->run.errors.find("Error"), std::string::npos) << run->run.errors;
    }
    EXPECT_EQ(still->pictures.size(), 4u);
    EXPECT_EQ(walk->pictures.size(), 3u);
    EXPECT_EQ(shoot->pictures.size(), 1u);
    EXPECT_EQ(modes->pictures.size(), 7u);
}

TEST_F(ProgramPictures, EveryPictureShowsALitRoom) {
    for (const ScriptedRun* run : {still, walk, shoot, modes}) {
        for (const auto& [frame, shown] : run->pictures) {
            SCOPED_TRACE("frame " + std::to_string(frame));
            EXPECT_EQ(shown.width, 800);
            EXPECT_EQ(shown.height, 600);
            // Neither black nor washed out: lights reach much of the room, not all of it.
            EXPECT_GT(meanBrightness(shown), 15.0);
            EXPECT_LT(meanBrightness(shown), 170.0);
            EXPECT_GT(fractionBrighterThan(shown, 40), 0.25);
            EXPECT_LT(fractionBrighterThan(shown, 20), 0.97);
            EXPECT_LT(fractionBrighterThan(shown, 250), 0.2);
        }
    }
}

TEST_F(ProgramPictures, WalkingForwardMovesTheView) {
    // Until the walk starts both runs see the same.
    EXPECT_LT(meanDifference(picture(walk, 2), picture(still, 2)), 0.5);
    EXPECT_GT(meanDifference(picture(walk, 40), picture(still, 40)), 8.0);
}

TEST_F(ProgramPictures, TurningTheMouseTurnsTheView) {
    const double turned = meanDifference(picture(walk, 44), picture(walk, 40));
    const double lightsOnly = meanDifference(picture(still, 44), picture(still, 40));
    EXPECT_GT(turned, 8.0);
    EXPECT_GT(turned, 4.0 * lightsOnly);
}

TEST_F(ProgramPictures, FiredLightsBrightenTheRoom) {
    const ProgramPicture& fired = picture(shoot, 30);
    const ProgramPicture& unfired = picture(still, 30);
    EXPECT_GT(meanDifference(fired, unfired), 1.0);
    EXPECT_GT(meanBrightness(fired), meanBrightness(unfired) + 1.0);
}

// Share of the region's pixels whose darkest channel is above 230: white, not a tint.
double whiteShare(const ProgramPicture& picture, const Region& region) {
    int white = 0;
    for (int y = region.top; y < region.bottom; ++y) {
        for (int x = region.left; x < region.right; ++x) {
            const unsigned char* p = &picture.rgb[3 * (y * picture.width + x)];
            if (std::min({p[0], p[1], p[2]}) > 230) ++white;
        }
    }
    return double(white) / ((region.right - region.left) * (region.bottom - region.top));
}

// A fired light's colour is at most 1 a channel, so it tints the floor instead of washing it
// out; a generator drawing beyond 32767 makes colours far above 1 and the floor white.
TEST_F(ProgramPictures, FiredLightsTintTheFloorWithoutWashingItOut) {
    const ProgramPicture& fired = picture(shoot, 30);
    const Region floor{0, fired.height / 2, fired.width, fired.height};
    EXPECT_LT(whiteShare(fired, floor), 0.01);
}

TEST_F(ProgramPictures, EachLightingModeDrawsItsOwnPicture) {
    for (int a = 1; a <= 7; ++a) {
        for (int b = a + 1; b <= 7; ++b) {
            // Mode 7 lights like mode 5, two lights a pass instead of one; see below.
            if (a == 5 && b == 7) continue;
            // Modes 3 and 6 both draw the exact per-pixel attenuation; see below.
            if (a == 3 && b == 6) continue;
            EXPECT_GT(meanDifference(picture(modes, a + 2), picture(modes, b + 2)), 0.3)
                << "modes " << a << " and " << b;
        }
    }
}

TEST_F(ProgramPictures, TwoLightsAPassAddUpAsTwoPassesDo) {
    const double difference = meanDifference(picture(modes, 5 + 2), picture(modes, 7 + 2));
    // Only the rounding of the added passes differs.
    EXPECT_GT(difference, 0.0);
    EXPECT_LT(difference, 0.3);
}

TEST_F(ProgramPictures, BothAttenuationModesDrawTheSamePicture) {
    // ps 1.1 and ps 1.4 both attenuate per pixel by the light's world-space offset.
    EXPECT_LT(meanDifference(picture(modes, 3 + 2), picture(modes, 6 + 2)), 0.3);
}

TEST(ProgramRepeatability, TheSameFlagsGiveTheSamePictures) {
    TempFolder folder;
    const std::string script = hideMenu + "3 key W down\n5 button left down\n12 mouse 50 10\n";
    const auto first = runScripted(folder, "first", commonFlags, script, {20}, 20);
    const auto second = runScripted(folder, "second", commonFlags, script, {20}, 20);
    ASSERT_EQ(first->pictures.count(20), 1u) << first->run.errors;
    ASSERT_EQ(second->pictures.count(20), 1u) << second->run.errors;
    EXPECT_EQ(first->pictures[20].rgb, second->pictures[20].rgb);
}

}  // namespace
