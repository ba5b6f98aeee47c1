/*
 * Checks invert on matrices whose inverses are known in advance, and its behaviour when there is
 * none. The table test compares all sixteen elements within a small tolerance, and the singular
 * test looks at the return value and at an output filled beforehand.
 */
#include "core/matrix4.h"

#include <gtest/gtest.h>

#include <ostream>

#include "physics/case_name.h"

namespace {

struct InverseCase {
    const char* name;
    Matrix4 matrix;
    Matrix4 inverse;  // worked by hand
    friend void PrintTo(const InverseCase& c, std::ostream* out) { *out << c.name; }
};

class Matrix4Invert : public ::testing::TestWithParam<InverseCase> {};

TEST_P(Matrix4Invert, GivesTheInverseWorkedByHand) {
    const InverseCase& c = GetParam();
    Matrix4 got{};
    ASSERT_TRUE(invert(c.matrix, got));
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_NEAR(got.m[i][j], c.inverse.m[i][j], 1e-6f) << i << j;
}

// Points are row vectors, so a translation sits in the last row. "turn and move" takes (1, 0, 0)
// to (0, 1, 0) + (5, 0, 0) = (5, 1, 0); its inverse gives 5 * (0, -1, 0) + (1, 0, 0) + (0, 5, 0) =
// (1, 0, 0) again.
INSTANTIATE_TEST_SUITE_P(
    Table, Matrix4Invert,
    ::testing::Values(
        InverseCase{"identity", Matrix4::identity(), Matrix4::identity()},
        InverseCase{"translation", Matrix4::translation(1, 2, 3), Matrix4::translation(-1, -2, -3)},
        InverseCase{"scale", {{{2, 0, 0, 0}, {0, 4, 0, 0}, {0, 0, 0.5f, 0}, {0, 0, 0, 1}}},
                    {{{0.5f, 0, 0, 0}, {0, 0.25f, 0, 0}, {0, 0, 2, 0}, {0, 0, 0, 1}}}},
        // A quarter turn about z, then 5 along x: undone by the reverse turn of (p - t).
        InverseCase{"turn and move", {{{0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 1, 0}, {5, 0, 0, 1}}},
                    {{{0, -1, 0, 0}, {1, 0, 0, 0}, {0, 0, 1, 0}, {0, 5, 0, 1}}}},
        // Determinant 6; the upper 2 x 2 block [1 2; 0 2] inverts to [1 -1; 0 0.5].
        InverseCase{"shear", {{{1, 2, 0, 0}, {0, 2, 0, 0}, {0, 0, 3, 0}, {0, 0, 0, 1}}},
                    {{{1, -1, 0, 0}, {0, 0.5f, 0, 0}, {0, 0, 1.0f / 3.0f, 0}, {0, 0, 0, 1}}}},
        // A projection's w column: the block [1 1; -1 0] inverts to [0 -1; 1 1].
        InverseCase{"w column", {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 1}, {0, 0, -1, 0}}},
                    {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 0, -1}, {0, 0, 1, 1}}}}),
    caseName<InverseCase>);

TEST(Matrix4Invert, SingularMatrixLeavesTheResultUntouched) {
    Matrix4 singular{{{1, 2, 3, 4}, {2, 4, 6, 8}, {0, 0, 1, 0}, {0, 0, 0, 1}}};  // row 2 = 2 row 1
    // Known values in the output show whether a failed call wrote to it: 7 and 9 come from the
    // translation row, 1 from the diagonal.
    Matrix4 out = Matrix4::translation(7, 8, 9);
    EXPECT_FALSE(invert(singular, out));
    EXPECT_EQ(out.m[3][0], 7.0f);
    EXPECT_EQ(out.m[3][2], 9.0f);
    EXPECT_EQ(out.m[0][0], 1.0f);
}

}  // namespace
