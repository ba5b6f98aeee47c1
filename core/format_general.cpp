// formatGeneral, shared by the overlays, the text writer and the menu.
#include "format_general.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Drops the zeros after the point at the end of `text` (up to `end`), keeping the point.
size_t trimZeros(char* text, size_t end) {
    const char* point = static_cast<const char*>(std::memchr(text, '.', end));
    if (!point) return end;
    while (end > 0 && text[end - 1] == '0') --end;
    return end;
}

}  // namespace

char* formatGeneral(double value, int digits, char* out, size_t size) {
    if (size == 0) return out;
    if (digits < 1) digits = 1;
    if (digits > 40) digits = 40;
    if (!std::isfinite(value)) {
        std::snprintf(out, size, "%g", value);
        return out;
    }
    // The exponent after rounding to `digits` digits decides the form (9.9996 -> 10.00).
    char scientific[64];
    std::snprintf(scientific, sizeof scientific, "%.*e", digits - 1, value);
    const char* e = std::strchr(scientific, 'e');
    int exponent = e ? std::atoi(e + 1) : 0;

    char text[512];
    if (exponent < -1 || exponent > digits - 1) {
        // Mantissa with its point kept, then e, sign and a three-digit exponent.
        size_t mantissa = static_cast<size_t>(e - scientific);
        char body[64];
        std::memcpy(body, scientific, mantissa);
        if (!std::memchr(body, '.', mantissa)) body[mantissa++] = '.';
        mantissa = trimZeros(body, mantissa);
        body[mantissa] = 0;
        std::snprintf(text, sizeof text, "%se%c%03d", body, exponent < 0 ? '-' : '+',
                      std::abs(exponent));
    } else {
        int decimals = digits - (exponent + 1);
        int n = std::snprintf(text, sizeof text - 1, "%.*f", decimals, value);
        size_t len = static_cast<size_t>(n);
        if (!std::memchr(text, '.', len)) text[len++] = '.';
        len = trimZeros(text, len);
        text[len] = 0;
    }
    std::snprintf(out, size, "%s", text);
    return out;
}
