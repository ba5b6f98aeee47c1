/*
 * Checks MessageBoxA in two ways. The parameterised cases switch automatic answering on and expect
 * the button that the type flags make the default. The last test leaves the switch off and, under
 * the offscreen video driver, expects the call to return by itself and leave its message on
 * stderr.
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

// GoogleTest finds this by argument-dependent lookup and prints the name in failures.
void PrintTo(const AnswerCase& c, std::ostream* out) { *out << c.name; }

class AutoAnsweredMessageBox : public ::testing::TestWithParam<AnswerCase> {
protected:
    void SetUp() override { win32SetAutoAnswerMessageBoxes(true); }
    // Switched off again so that later tests in the same process meet the ordinary behaviour.
    void TearDown() override { win32SetAutoAnswerMessageBoxes(false); }
};

TEST_P(AutoAnsweredMessageBox, AnswersTheDefaultButton) {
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
    // The null check comes first because a std::string cannot be built from a null pointer.
    if (!driver || std::string(driver) != "offscreen") GTEST_SKIP() << "needs no display";
    ::testing::internal::CaptureStderr();
    int answer = MessageBoxA(nullptr, "Couldn't create\r\nthe device.", "ERROR",
                             MB_OK | MB_ICONWARNING);
    std::string written = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(answer, IDOK);
    // The CR LF in the text is expected as a single newline.
    EXPECT_NE(written.find("ERROR: Couldn't create\nthe device."), std::string::npos) << written;
}

}  // namespace
