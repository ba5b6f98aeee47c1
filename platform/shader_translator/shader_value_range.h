// Bounds of the values a pixel shader register component can hold, so the emitter can leave out
// a range clamp that cannot change its value. Bounds are floats rounded outward, so they hold
// for the float results as well as for the exact ones.
#pragma once

#include <array>
#include <cstdint>

struct ValueRange {
  float low;
  float high;
};

// One range per component x, y, z, w.
using ValueRanges = std::array<ValueRange, 4>;

ValueRange unknownRange();
ValueRange exactRange(float value);
ValueRanges sameRanges(ValueRange range);

ValueRange rangeSum(ValueRange a, ValueRange b);
ValueRange rangeNegated(ValueRange a);
ValueRange rangeProduct(ValueRange a, ValueRange b);
// A value times itself, never negative.
ValueRange rangeSquare(ValueRange a);
ValueRange rangeHull(ValueRange a, ValueRange b);
// The range after clamping to [low, high].
ValueRange rangeClamped(ValueRange a, float low, float high);
// The hull of the components in writeMask.
ValueRange rangeOfMasked(const ValueRanges& ranges, uint32_t writeMask);
