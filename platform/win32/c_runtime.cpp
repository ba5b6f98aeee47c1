// The platform C run-time's pseudo-random generator. The program's rand and srand calls bind to
// these rather than to the host C library's, so a seed draws the same values (0..32767) here
// as on the platform.
#include <cstdlib>

namespace {

unsigned int generatorState = 1;  // the value the run-time starts from without srand

}  // namespace

// Declared noexcept or not as the C library declares them, which differs between
// C libraries.
extern "C" void srand(unsigned int seed) noexcept(noexcept(srand(0u))) { generatorState = seed; }

extern "C" int rand() noexcept(noexcept(rand())) {
    // The run-time's linear congruential step, modulo 2^32; a draw is bits 16 to 30.
    generatorState = generatorState * 214013u + 2531011u;
    return static_cast<int>((generatorState >> 16) & 0x7FFFu);
}
