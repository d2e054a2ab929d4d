/*
 * Checks the 32-bit conversions: float truncation and int64 saturation pin anything out of range
 * at INT32_MIN or INT32_MAX, and the wrapping difference and sum undo each other across the 32-bit
 * wrap.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "base/int32_range.h"

namespace {

TEST(TruncateToInt32, TowardZeroAndPinnedAtBothEnds)
{
    struct Case {
        float value;
        int32_t expected;
    } cases[] = {
        {0.0f, 0},
        {2.9f, 2},
        {-2.9f, -2},
        {-0.5f, 0},
        {2147483520.0f, 2147483520},  // the largest float below 2^31
        {2147483648.0f, INT32_MAX},   // what INT32_MAX becomes as a float
        {3e10f, INT32_MAX},
        {-2147483648.0f, INT32_MIN},
        {-3e10f, INT32_MIN},
        {std::numeric_limits<float>::infinity(), INT32_MAX},
        {-std::numeric_limits<float>::infinity(), INT32_MIN},
        {std::nanf(""), 0},
    };
    // NaN becomes 0, and 2147483648.0f, one past INT32_MAX, pins rather than wraps.
    for (const Case& c : cases)
        EXPECT_EQ(TruncateToInt32(c.value), c.expected) << c.value;
}

TEST(SaturateToInt32, KeepsWhatFitsAndPinsTheRest)
{
    struct Case {
        int64_t value;
        int32_t expected;
    } cases[] = {
        {0, 0},
        {-7, -7},
        {INT32_MAX, INT32_MAX},
        {int64_t{INT32_MAX} + 1, INT32_MAX},
        {INT32_MIN, INT32_MIN},
        {int64_t{INT32_MIN} - 1, INT32_MIN},
        {INT64_MAX, INT32_MAX},
        {INT64_MIN, INT32_MIN},
    };
    // One past either end pins, as do the int64 extremes.
    for (const Case& c : cases)
        EXPECT_EQ(SaturateToInt32(c.value), c.expected) << c.value;
}

TEST(WrappingDifference, StaysRightAcrossTheWrap)
{
    struct Case {
        int32_t later, earlier, difference;
    } cases[] = {
        {1000, 400, 600},
        {400, 1000, -600},
        {INT32_MIN + 99, INT32_MAX - 100, 200},  // the clock wrapped between the two
        {INT32_MAX - 100, INT32_MIN + 99, -200},
    };
    // Worked through: going from INT32_MAX-100 to INT32_MIN+99 takes 100 steps up to INT32_MAX,
    // one step to wrap, and 99 more, so the difference is 200.
    for (const Case& c : cases) {
        // Each case is also run backwards through WrappingSum, which must land on later again.
        EXPECT_EQ(WrappingDifference(c.later, c.earlier), c.difference) << c.later << " - " << c.earlier;
        EXPECT_EQ(WrappingSum(c.earlier, c.difference), c.later) << c.earlier << " + " << c.difference;
    }
}

}  // namespace
