// Interval arithmetic in double, each bound turned back into the float on its outer side.
// An operation that can yield NaN on its bounds (zero times infinity, infinities of both
// signs added) bounds nothing.
#include <cmath>
#include <cstdint>
#include <limits>

#include "shader_value_range.h"

namespace {

// Works out an interval that holds an operation's result from the intervals of its operands. Sums
// and products are computed in double and pass through outward(), which widens them to floats or
// gives up with the unknown range on NaN. Negation, hull and clamping only reuse bounds that are
// already floats, so they need no rounding.
constexpr float infinity = std::numeric_limits<float>::infinity();

// The cast may round upward: 0.1 becomes a float slightly above it, so the bound moves to the next
// float below.
float lowFloat(double value) {
  const float f = static_cast<float>(value);
  return static_cast<double>(f) > value ? std::nextafter(f, -infinity) : f;
}

float highFloat(double value) {
  const float f = static_cast<float>(value);
  return static_cast<double>(f) < value ? std::nextafter(f, infinity) : f;
}

ValueRange outward(double low, double high) {
  if (std::isnan(low) || std::isnan(high)) return unknownRange();
  return {lowFloat(low), highFloat(high)};
}

}  // namespace

ValueRange unknownRange() { return {-infinity, infinity}; }

ValueRange exactRange(float value) { return {value, value}; }

ValueRanges sameRanges(ValueRange range) { return {range, range, range, range}; }

ValueRange rangeSum(ValueRange a, ValueRange b) {
  return outward(double(a.low) + b.low, double(a.high) + b.high);
}

ValueRange rangeNegated(ValueRange a) { return {-a.high, -a.low}; }

ValueRange rangeProduct(ValueRange a, ValueRange b) {
  // The extremes lie among the products of the end points: [-2, 3] times [-1, 4] gives 2, -8, -3
  // and 12, hence [-8, 12].
  const double products[4] = {double(a.low) * b.low, double(a.low) * b.high, double(a.high) * b.low,
                              double(a.high) * b.high};
  double low = products[0], high = products[0];
  for (double p : products) {
    // Tested before fmin and fmax, which ignore a NaN operand and would hide it.
    if (std::isnan(p)) return unknownRange();
    low = std::fmin(low, p);
    high = std::fmax(high, p);
  }
  return outward(low, high);
}

ValueRange rangeSquare(ValueRange a) {
  const ValueRange product = rangeProduct(a, a);
  // rangeProduct treats its operands as independent, so [-2, 3] gives [-6, 9]; raising the low
  // bound makes it [0, 9].
  return {std::fmax(product.low, 0.0f), product.high};
}

ValueRange rangeHull(ValueRange a, ValueRange b) {
  return {std::fmin(a.low, b.low), std::fmax(a.high, b.high)};
}

ValueRange rangeClamped(ValueRange a, float low, float high) {
  // A range wholly outside collapses onto the nearer limit: [2, 5] clamped to [0, 1] becomes [1,
  // 1].
  return {std::fmin(std::fmax(a.low, low), high), std::fmax(std::fmin(a.high, high), low)};
}

ValueRange rangeOfMasked(const ValueRanges& ranges, uint32_t writeMask) {
  // Starts inverted so that the first component replaces both bounds. An empty mask returns this
  // inverted range.
  ValueRange hull = {infinity, -infinity};
  for (int component = 0; component < 4; ++component)
    if (writeMask & (1u << component)) hull = rangeHull(hull, ranges[component]);
  return hull;
}
