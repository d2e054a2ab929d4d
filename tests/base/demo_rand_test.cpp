#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

#include "base/demo_rand.h"

namespace {

// The first numbers glibc's rand() gives after srand(1), which is also where
// a program that never seeds starts.
TEST(DemoRand, StartsLikeAnUnseededGlibcRand)
{
    SeedDemoRand(1);
    const int32_t expected[] = {1804289383, 846930886, 1681692777, 1714636915, 1957747793};
    for (int32_t value : expected)
        EXPECT_EQ(DemoRand(), value);
}

// Wherever the C library's rand() is glibc's, the two sequences agree for
// any seed, including the edge seeds srand() treats specially (0 acts as 1,
// seeds of 2^31 and up are taken as negative words).
TEST(DemoRand, FollowsTheCLibraryForEverySeed)
{
    if (RAND_MAX != kDemoRandMax) GTEST_SKIP() << "this C library's rand() is not glibc's";
    const uint32_t seeds[] = {0u, 1u, 2u, 3u, 42u, 127773u, 2147483646u, 2147483647u, 2147483648u, 4294967295u};
    for (uint32_t seed : seeds) {
        srand(seed);
        SeedDemoRand(seed);
        for (int i = 0; i < 5000; ++i) {
            int32_t ours = DemoRand();
            int theirs = rand();
            ASSERT_EQ(ours, theirs) << "seed " << seed << ", number " << i;
        }
    }
}

TEST(DemoRand, SeedingAgainRepeatsTheSequence)
{
    SeedDemoRand(7);
    int32_t first[3] = {DemoRand(), DemoRand(), DemoRand()};
    SeedDemoRand(7);
    for (int32_t value : first)
        EXPECT_EQ(DemoRand(), value);
}

}  // namespace
