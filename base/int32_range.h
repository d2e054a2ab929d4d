#ifndef QUORVEX_BASE_INT32_RANGE_H
#define QUORVEX_BASE_INT32_RANGE_H

#include <cmath>
#include <cstdint>

// Script numbers and times are 32-bit; values that do not fit are pinned to
// the nearest end instead of wrapping or being undefined.

// Truncation toward zero; NaN gives 0. A float made from INT32_MAX rounds up
// to 2^31, which no int32_t holds, so that is pinned too.
inline int32_t TruncateToInt32(float value)
{
    if (std::isnan(value)) return 0;
    if (value >= 2147483648.0f) return INT32_MAX;
    if (value <= -2147483648.0f) return INT32_MIN;
    return static_cast<int32_t>(value);
}

inline int32_t SaturateToInt32(int64_t value)
{
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(value);
}

// Clock readings in 32 bits wrap; their sums and differences are taken
// modulo 2^32, so a difference stays right across the wrap as long as the
// two lie less than 2^31 apart.
inline int32_t WrappingSum(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

inline int32_t WrappingDifference(int32_t later, int32_t earlier)
{
    return static_cast<int32_t>(static_cast<uint32_t>(later) - static_cast<uint32_t>(earlier));
}

#endif
