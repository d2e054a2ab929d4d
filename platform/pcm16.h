#ifndef QUORVEX_PLATFORM_PCM16_H
#define QUORVEX_PLATFORM_PCM16_H

#include <cmath>
#include <cstdint>

// A sample in -1..1 as a 16-bit one, rounded to nearest; louder ones are
// clipped, not wrapped. Exact for libsndfile's floats of 16-bit sources,
// which are sample / 32768.
inline int16_t ToSample16(double x)
{
    const double v = x * 32768.0;
    if (v >= 32767.0) return 32767;
    if (v <= -32768.0) return -32768;
    return static_cast<int16_t>(std::lrint(v));
}

#endif
