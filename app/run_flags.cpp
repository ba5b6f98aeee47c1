// Reading the deterministic-run flags.
#include "run_flags.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Keeps the run flags in one global that starts at zero, meaning no frame limit, and fills it from
// the process arguments. A repeated --frames replaces the earlier value, and a malformed repeat
// sets the limit back to 0.
RunFlags runFlags = {0};

namespace {

// A whole positive decimal number that fits an int, else 0.
int positiveNumber(const char* text) {
    char* end = nullptr;
    errno = 0;
    long value = std::strtol(text, &end, 10);
    // The whole text must be digits after any leading space or sign: "12x" stops at the x and
    // gives 0, as do "-5" and a number too large for long.
    if (end == text || *end != '\0' || errno == ERANGE || value <= 0 || value > 0x7FFFFFFF)
        return 0;
    return static_cast<int>(value);
}

}  // namespace

void readRunFlags(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--frames") != 0) continue;
        const char* value = i + 1 < argc ? argv[++i] : "";
        runFlags.frameLimit = positiveNumber(value);
        if (runFlags.frameLimit == 0)
            std::fprintf(stderr, "--frames wants a positive frame count, not \"%s\"; ignored\n",
                         value);
    }
}
