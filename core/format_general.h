// formatGeneral: a number with N significant digits in the general form, the point kept.
#pragma once

#include <cstddef>

// Exponent form d.ddde+XXX (three exponent digits) when the decimal exponent e of the value
// is below -1 or above digits - 1, fixed form with digits - (e + 1) decimals otherwise.
// Trailing zeros after the point are removed; the point itself stays ("60.").
// Writes at most size - 1 characters and a terminating zero; returns `out`.
char* formatGeneral(double value, int digits, char* out, size_t size);
