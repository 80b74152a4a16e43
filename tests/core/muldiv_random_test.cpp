#include <gtest/gtest.h>

#include "core/muldiv.h"
#include "core/random.h"

namespace velmor {
namespace {

struct MulDivCase {
    int32_t a, b, c, expected;
};

TEST(MulDiv, RoundsHalvesAwayFromZeroLikeWin32) {
    const MulDivCase cases[] = {
        {3, 1, 2, 2},            // 1.5 rounds up
        {-3, 1, 2, -2},          // -1.5 rounds away from zero
        {3, -1, 2, -2},          // sign from the multiplier
        {3, 1, -2, -2},          // sign from the divisor
        {-3, -1, -2, -2},        // all negative
        {1, 1, 3, 0},            // 0.33 rounds down
        {2, 1, 3, 1},            // 0.67 rounds up
        {640, 1024, 768, 853},   // 853.33
        {0x40000000, 4, 2, -1},  // result beyond 32 bits
        {5, 5, 0, -1},           // zero divisor
        {-2147483647 - 1, -1, 1, -1},  // product 2^31 does not fit
        {2000000000, 2000000000, 2000000000, 2000000000},  // the 64-bit product matters
    };
    for (const auto& c : cases) EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.expected) << c.a << "*" << c.b << "/" << c.c;
}

TEST(RandomGenerator, FollowsTheLinearCongruentialSequence) {
    RandomGenerator g(0);
    // seed 0 -> 1 -> 134775814: draws are (seed * n) >> 32.
    EXPECT_EQ(g.Next(100), 0);
    EXPECT_EQ(g.Seed(), 1u);
    EXPECT_EQ(g.Next(100), static_cast<int32_t>((134775814ull * 100) >> 32));
    EXPECT_EQ(g.Next(0), 0);   // n = 0 still advances the seed
    EXPECT_EQ(g.Next(-5), 0);
    RandomGenerator h(0xFFFFFFFFu);
    for (int i = 0; i < 1000; ++i) {
        int32_t v = h.Next(7);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 7);
    }
}

}  // namespace
}  // namespace velmor
