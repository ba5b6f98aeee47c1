// The run-time's generator as the program's own rand and srand calls reach it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

std::vector<int> draws(unsigned int seed, int count) {
    std::srand(seed);
    std::vector<int> values;
    for (int i = 0; i < count; ++i) values.push_back(std::rand());
    return values;
}

// Worked out by hand from the run-time's documented step, not from our code.
TEST(RuntimeGenerator, SeedSevenDrawsThePlatformsValues) {
    EXPECT_EQ(draws(7, 6), (std::vector<int>{61, 17422, 15215, 7040, 15521, 6516}));
}

TEST(RuntimeGenerator, SeedOneDrawsThePlatformsValues) {
    EXPECT_EQ(draws(1, 4), (std::vector<int>{41, 18467, 6334, 26500}));
}

TEST(RuntimeGenerator, DrawsStayWithinFifteenBits) {
    std::srand(0xFFFFFFFFu);
    int highest = 0;
    for (int i = 0; i < 100000; ++i) {
        const int value = std::rand();
        ASSERT_GE(value, 0);
        highest = std::max(highest, value);
    }
    EXPECT_LE(highest, 32767);
    EXPECT_GT(highest, 32000);
}

}  // namespace
