// The frame-rate smoothing behind the number at the top left.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "overlays.h"

namespace {

struct SmoothingCase {
    const char* name;
    std::vector<float> frameTimes;
    float shown;
};

void PrintTo(const SmoothingCase& c, std::ostream* out) { *out << c.name; }

class FrameRateSmoothing : public ::testing::TestWithParam<SmoothingCase> {};

TEST_P(FrameRateSmoothing, ShowsSlowFramesAtOnceAndAveragesFastOnes) {
    FrameRateDisplay display{};
    for (float frameTime : GetParam().frameTimes) updateDisplayedFps(display, frameTime);
    EXPECT_NEAR(display.displayedFps, GetParam().shown, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FrameRateSmoothing,
    ::testing::Values(
        SmoothingCase{"SlowFrameShowsItsOwnRate", {0.05f}, 20.0f},
        // 0.175 s is not yet past 0.2 s: the start value stays.
        SmoothingCase{"FiveFastFramesAreNotEnough", {0.035f, 0.035f, 0.035f, 0.035f, 0.035f}, 0.0f},
        // 0.205 s over six frames.
        SmoothingCase{"SixFastFramesPastAFifthOfASecond",
                      {0.035f, 0.035f, 0.035f, 0.035f, 0.035f, 0.03f},
                      29.268f},
        // The slow frame shows 20 and empties the sums, so one more fast frame changes nothing.
        SmoothingCase{"SlowFrameStartsTheAverageAgain",
                      {0.035f, 0.035f, 0.035f, 0.035f, 0.035f, 0.05f, 0.035f},
                      20.0f}),
    [](const ::testing::TestParamInfo<SmoothingCase>& info) { return std::string(info.param.name); });

}  // namespace
