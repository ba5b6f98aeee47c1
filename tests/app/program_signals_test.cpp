// Ctrl+C in a terminal and SIGTERM end the running program the way closing its window does:
// through its teardown, with exit code 0.
#include "program_run.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool exists(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

class ProgramSignals : public ::testing::TestWithParam<int> {};

TEST_P(ProgramSignals, EndTheProgramThroughItsTeardown) {
    TempFolder folder;
    // No frame limit: only the signal can end it. The picture of frame 2 says it is running.
    const pid_t pid = startProgram(TARNWICK_SOURCE_DIR, "--frame-time 0.02 --seed 7 --screenshot 2:" +
                                                            folder.file("running.png"));
    for (int waited = 0; !exists(folder.file("running.png")) && waited < 60000; waited += 20)
        usleep(20000);
    ASSERT_TRUE(exists(folder.file("running.png"))) << "the program did not start";
    kill(pid, GetParam());
    // Generous, for a loaded machine: a frame takes milliseconds, a dropped request forever.
    EXPECT_EQ(waitForProgram(pid, 5000), 0);
}

INSTANTIATE_TEST_SUITE_P(Signals, ProgramSignals, ::testing::Values(SIGTERM, SIGINT),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(info.param == SIGTERM ? "Terminate" : "Interrupt");
                         });

}  // namespace
