/*
 * Compares the text formatGeneral writes into a caller's buffer with a table of expected strings.
 * They keep the decimal point, drop trailing zeros and use a three-digit exponent.
 */
#include "core/format_general.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

struct Case {
    double value;
    int digits;
    const char* expected;
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.value << " with " << c.digits << " digits";
}

class FormatGeneral : public ::testing::TestWithParam<Case> {};

TEST_P(FormatGeneral, MatchesGeneralFormWithPointKept) {
    const Case& c = GetParam();
    char out[100];
    EXPECT_EQ(std::string(formatGeneral(c.value, c.digits, out, sizeof out)), c.expected)
        << c.value << " with " << c.digits << " digits";
}

// Rounding comes before the choice of form: 9.9996 at 4 digits becomes 10.00, written "10.", while
// 99999 rounds to 1.000e5, too long for 4 digits, so it gets an exponent.
INSTANTIATE_TEST_SUITE_P(
    Table, FormatGeneral,
    ::testing::Values(Case{60.0, 4, "60."}, Case{59.94, 4, "59.94"}, Case{0.25, 4, "0.25"},
                      Case{740700.0, 9, "740700."}, Case{12.34, 2, "12."},
                      Case{0.05, 2, "5.e-002"}, Case{0.0001234, 4, "1.234e-004"},
                      Case{1e10, 4, "1.e+010"}, Case{-2.5, 4, "-2.5"}, Case{0.0, 4, "0."},
                      Case{9.9996, 4, "10."}, Case{99999.0, 4, "1.e+005"},
                      Case{0.5, 2, "0.5"}, Case{1.5, 2, "1.5"}, Case{-0.25, 2, "-0.25"},
                      Case{100.0, 2, "1.e+002"}, Case{123.456, 9, "123.456"}));

TEST(FormatGeneralLimits, NeverWritesPastTheBuffer) {
    char out[6] = {'x', 'x', 'x', 'x', 'x', 'x'};
    // Size 5 holds four characters and the terminator.
    formatGeneral(123456789.0, 9, out, 5);
    EXPECT_EQ(std::string(out), "1234");
}

}  // namespace
