/*
 * Checks the seconds a FrameTimer reports against a clock set by hand, so no test has to wait.
 * Construction and restart() mark a start, and elapsed() measures from the latest one, from the
 * performance counter or, without one, from the millisecond clock.
 */
#include "frame_timer.h"

#include "win32_hooks.h"

#include <gtest/gtest.h>

namespace {

class FrameTimerClock : public ::testing::Test {
protected:
    // The manual clock is global, so the system's is restored for later tests.
    void TearDown() override { win32UseSystemClock(); }
};

TEST_F(FrameTimerClock, MeasuresPerformanceCounterStepsSinceTheLastStart) {
    win32UseManualClock(true, 1000000);
    win32SetManualClock(5000000, 0);
    FrameTimer timer;
    win32SetManualClock(6500000, 999);  // the millisecond clock is not used
    EXPECT_FLOAT_EQ(timer.elapsed(), 1.5f);
    EXPECT_FLOAT_EQ(timer.elapsed(), 1.5f);  // reading does not restart
    timer.restart();
    EXPECT_FLOAT_EQ(timer.elapsed(), 0.0f);
    win32SetManualClock(6750000, 0);
    EXPECT_FLOAT_EQ(timer.elapsed(), 0.25f);
}

TEST_F(FrameTimerClock, OddFrequencyStillGivesSeconds) {
    win32UseManualClock(true, 3579545);
    win32SetManualClock(0, 0);
    FrameTimer timer;
    win32SetManualClock(3579545LL * 3, 0);
    EXPECT_NEAR(timer.elapsed(), 3.0f, 1e-5);
}

TEST_F(FrameTimerClock, FallsBackToMillisecondsAcrossTheirWrap) {
    win32UseManualClock(false, 0);
    win32SetManualClock(0, 0xFFFFFF00u);
    FrameTimer timer;
    // From 0xFFFFFF00 it is 0x100 = 256 ms to the wrap and 0x10 = 16 ms beyond it: 272 ms, which
    // unsigned subtraction gives directly.
    win32SetManualClock(0, 0x10u);
    EXPECT_FLOAT_EQ(timer.elapsed(), 0.272f);
    timer.restart();
    // Two frames within one millisecond: no time passes, and nothing guards against it.
    EXPECT_FLOAT_EQ(timer.elapsed(), 0.0f);
    win32SetManualClock(0, 0x15u);
    EXPECT_FLOAT_EQ(timer.elapsed(), 0.005f);
}

TEST_F(FrameTimerClock, NoClampingOfALongStall) {
    win32UseManualClock(true, 1000);
    win32SetManualClock(0, 0);
    FrameTimer timer;
    win32SetManualClock(1000LL * 3600, 0);
    EXPECT_FLOAT_EQ(timer.elapsed(), 3600.0f);
}

}  // namespace
