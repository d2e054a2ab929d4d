#ifndef QUORVEX_TESTS_SUPPORT_WAV_BUILDER_H
#define QUORVEX_TESTS_SUPPORT_WAV_BUILDER_H

// PCM WAV files in memory for tests and benchmarks. Header-only so that
// benchmarks can use it.

#include <cmath>
#include <cstdint>
#include <vector>

#include "base/little_endian.h"
#include "base/wav_header.h"

// Appends a WAV header as it is given, sound or not (tests state absurd rates
// on purpose). `dataBytes` of samples follow, then AppendWavPad.
inline void AppendWavHeader(std::vector<uint8_t>* out, uint32_t rate, int channels, int bits, uint32_t dataBytes)
{
    const size_t at = out->size();
    out->resize(at + kWavHeaderSize);
    PutWavHeader(out->data() + at, rate, static_cast<uint32_t>(channels), static_cast<uint32_t>(bits), dataBytes);
}

inline void AppendWavPad(std::vector<uint8_t>* out, uint32_t dataBytes)
{
    if (dataBytes & 1) out->push_back(0);
}

// A 16-bit stereo WAV file holding a 440 Hz tone.
inline std::vector<uint8_t> ToneWav(int rate, int seconds, double amplitude)
{
    const uint32_t frames = static_cast<uint32_t>(rate) * static_cast<uint32_t>(seconds);
    std::vector<uint8_t> v;
    v.reserve(kWavHeaderSize + frames * 4);
    AppendWavHeader(&v, static_cast<uint32_t>(rate), 2, 16, frames * 4);
    for (uint32_t f = 0; f < frames; ++f) {
        const int16_t s = static_cast<int16_t>(amplitude * std::sin(2.0 * 3.14159265358979 * 440.0 * f / rate));
        Put16(&v, static_cast<uint16_t>(s));
        Put16(&v, static_cast<uint16_t>(s));
    }
    return v;
}

#endif
