#ifndef QUORVEX_BASE_WAV_HEADER_H
#define QUORVEX_BASE_WAV_HEADER_H

#include <algorithm>
#include <cstdint>

#include "base/little_endian.h"

const uint32_t kWavHeaderSize = 44;

// The header of an integer PCM WAV file: RIFF, a 16-byte "fmt " chunk and
// the head of a "data" chunk of `dataBytes`. An odd data chunk is followed by
// one pad byte, which the RIFF size counts.
inline void PutWavHeader(unsigned char* h, uint32_t rate, uint32_t channels, uint32_t bits, uint32_t dataBytes)
{
    static const char kRiff[] = "RIFF";
    static const char kFormat[] = "WAVEfmt ";
    static const char kData[] = "data";
    const uint32_t frameBytes = channels * (bits / 8);
    std::copy(kRiff, kRiff + 4, h);
    Put32(h + 4, 36 + dataBytes + (dataBytes & 1));
    std::copy(kFormat, kFormat + 8, h + 8);
    Put32(h + 16, 16);
    Put16(h + 20, 1);  // integer PCM
    Put16(h + 22, channels);
    Put32(h + 24, rate);
    Put32(h + 28, rate * frameBytes);  // 32-bit unsigned: an absurd rate wraps as the field does
    Put16(h + 32, frameBytes);
    Put16(h + 34, bits);
    std::copy(kData, kData + 4, h + 36);
    Put32(h + 40, dataBytes);
}

#endif
