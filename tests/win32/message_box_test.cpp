/*
 * Checks the answer MessageBoxA gives in three settings: answered by a hook, run headless with
 * stderr captured, and answered from outside on a real display. Two tables pair a box type with
 * the button expected for it, and each entry becomes a test of its own. The hook is switched on
 * and off around each case of the first table, while the other tests look at the environment first
 * and skip themselves where they cannot run.
 */
#include "win32_hooks.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <ostream>
#include <string>

namespace {

struct AnswerCase {
    const char* name;
    UINT type;
    int answer;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of its
// raw bytes.
void PrintTo(const AnswerCase& c, std::ostream* out) { *out << c.name; }

class AutoAnsweredMessageBox : public ::testing::TestWithParam<AnswerCase> {
protected:
    void SetUp() override { win32SetAutoAnswerMessageBoxes(true); }
    void TearDown() override { win32SetAutoAnswerMessageBoxes(false); }
};

TEST_P(AutoAnsweredMessageBox, AnswersTheDefaultButton) {
    // The default-button bits in the type decide the answer: MB_YESNO alone gives IDYES, and with
    // MB_DEFBUTTON2 it gives IDNO.
    EXPECT_EQ(MessageBoxA(nullptr, "text", "caption", GetParam().type), GetParam().answer);
}

INSTANTIATE_TEST_SUITE_P(
    Table, AutoAnsweredMessageBox,
    ::testing::Values(AnswerCase{"Ok", MB_OK, IDOK}, AnswerCase{"OkError", MB_OK | MB_ICONERROR, IDOK},
                      AnswerCase{"YesNoQuestion", MB_YESNO | MB_ICONQUESTION, IDYES},
                      AnswerCase{"YesNoSecondDefault", MB_YESNO | MB_DEFBUTTON2, IDNO},
                      AnswerCase{"OkCancelSecondDefault", MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
                      AnswerCase{"YesNoCancelThirdDefault", MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
                      // A default beyond the buttons falls back to the first.
                      AnswerCase{"YesNoThirdDefault", MB_YESNO | MB_DEFBUTTON3, IDYES}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MessageBox, WritesCaptionAndTextToStderrWithoutBlockingHeadless) {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    // With another video driver a real box could open and wait for someone to answer it.
    if (!driver || std::string(driver) != "offscreen") GTEST_SKIP() << "needs no display";
    ::testing::internal::CaptureStderr();
    int answer = MessageBoxA(nullptr, "Couldn't create\r\nthe device.", "ERROR",
                             MB_OK | MB_ICONWARNING);
    std::string written = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(answer, IDOK);
    // The text goes in with \r\n but is looked for with \n alone, so the carriage return has to be
    // dropped on the way to stderr.
    EXPECT_NE(written.find("ERROR: Couldn't create\nthe device."), std::string::npos) << written;
}

// Shown in a real X display and answered by scripts/test-desk.sh as a person answers them: the
// caption says how. A box closed without a button answers what Escape would, else its default.
struct DeskCase {
    const char* caption;
    UINT type;
    int answer;
};

void PrintTo(const DeskCase& c, std::ostream* out) { *out << c.caption; }

class DeskMessageBox : public ::testing::TestWithParam<DeskCase> {
protected:
    void SetUp() override {
        // A skip in SetUp keeps the test body from running, so no box opens that nobody would
        // answer.
        if (!std::getenv("TARNWICK_DESK")) GTEST_SKIP() << "answered at a desk by scripts/test-desk.sh";
    }
};

TEST_P(DeskMessageBox, AnswersAsItWasAnswered) {
    EXPECT_EQ(MessageBoxA(nullptr, "A question at the desk.", GetParam().caption, GetParam().type),
              GetParam().answer);
}

// The order is the script's.
INSTANTIATE_TEST_SUITE_P(
    Table, DeskMessageBox,
    ::testing::Values(DeskCase{"desk close 1", MB_OKCANCEL | MB_ICONWARNING, IDCANCEL},
                      DeskCase{"desk close 2", MB_OK | MB_ICONERROR, IDOK},
                      DeskCase{"desk close 3", MB_YESNO | MB_ICONQUESTION, IDYES},
                      DeskCase{"desk Return 4", MB_YESNO | MB_DEFBUTTON2, IDNO},
                      DeskCase{"desk Escape 5", MB_OKCANCEL, IDCANCEL}),
    [](const auto& info) { return "Box" + std::to_string(info.index + 1); });

}  // namespace
