// The bounds the pixel emitter drops range clamps by: they must hold the float result of every
// operation on values inside them, or a clamp that matters goes missing.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "shader_value_range.h"

namespace {

// Checks the arithmetic that carries a low and a high bound through sums, products, squares and
// masked merges. Each test passes in small ranges and compares both resulting ends with exact
// equality, since a bound one float too tight or too loose already counts as wrong. The tests
// share no state and can run in any order.
constexpr float infinity = std::numeric_limits<float>::infinity();

TEST(ValueRange, ASumThatRoundsIsBoundedOnBothSides) {
  // 1 + 2^-30 lies between two floats: each bound takes the float outside it.
  const float tiny = std::ldexp(1.0f, -30);
  const ValueRange sum = rangeSum(exactRange(1.0f), exactRange(tiny));
  EXPECT_EQ(sum.low, 1.0f);
  EXPECT_EQ(sum.high, std::nextafter(1.0f, 2.0f));
  // 1 - 2^-30 rounds to 1.0f, so 1.0f is the high end and the next float below it the low end.
  const ValueRange difference = rangeSum(exactRange(1.0f), exactRange(-tiny));
  EXPECT_EQ(difference.low, std::nextafter(1.0f, 0.0f));
  EXPECT_EQ(difference.high, 1.0f);
}

TEST(ValueRange, ExactResultsKeepTheirBounds) {
  const ValueRange product = rangeProduct({0.0f, 1.0f}, {-8.0f, 8.0f});
  EXPECT_EQ(product.low, -8.0f);
  EXPECT_EQ(product.high, 8.0f);
  const ValueRange sum = rangeSum({-1.0f, 0.5f}, {0.25f, 3.0f});
  EXPECT_EQ(sum.low, -0.75f);
  EXPECT_EQ(sum.high, 3.5f);
}

TEST(ValueRange, AProductOfMixedSignsTakesItsExtremesFromAnyPair) {
  // The corner products are 8, -2, -12 and 3: the low is 3 * -4, the high is -2 * -4.
  const ValueRange product = rangeProduct({-2.0f, 3.0f}, {-4.0f, 1.0f});
  EXPECT_EQ(product.low, -12.0f);
  EXPECT_EQ(product.high, 8.0f);
}

TEST(ValueRange, ASquareAcrossZeroStartsAtZero) {
  // Multiplying the range by itself as two independent values would give a low of -6, which no
  // square reaches.
  const ValueRange square = rangeSquare({-3.0f, 2.0f});
  EXPECT_EQ(square.low, 0.0f);
  EXPECT_EQ(square.high, 9.0f);
  const ValueRange negative = rangeSquare({-3.0f, -2.0f});
  EXPECT_EQ(negative.low, 4.0f);
  EXPECT_EQ(negative.high, 9.0f);
}

TEST(ValueRange, ZeroTimesAnUnboundedValueBoundsNothing) {
  // 0 * infinity is NaN, so no finite bound can be claimed even though neither input goes below 0.
  const ValueRange product = rangeProduct({0.0f, 1.0f}, {0.0f, infinity});
  EXPECT_EQ(product.low, -infinity);
  EXPECT_EQ(product.high, infinity);
  const ValueRange sum = rangeSum(unknownRange(), unknownRange());
  EXPECT_EQ(sum.low, -infinity);
  EXPECT_EQ(sum.high, infinity);
}

TEST(ValueRange, TheMaskedHullSkipsUnwrittenComponents) {
  const ValueRanges ranges = {ValueRange{0.0f, 1.0f}, ValueRange{-2.0f, 0.0f}, ValueRange{5.0f, 6.0f},
                              unknownRange()};
  // Mask 0x5 selects x and z, so neither the -2 in y nor the unbounded w widens the hull.
  const ValueRange hull = rangeOfMasked(ranges, 0x5);
  EXPECT_EQ(hull.low, 0.0f);
  EXPECT_EQ(hull.high, 6.0f);
}

}  // namespace
