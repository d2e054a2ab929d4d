/*
 * Builds a whole PCM WAV file in a byte vector. It writes a 44-byte header (the RIFF size, a
 * 16-byte fmt chunk for two 16-bit channels, and the data size), then every frame as the same sine
 * sample on both channels, little-endian. For rate 44100 and 2 seconds, frames is 88200, data is
 * 352800 bytes and the RIFF size field is 352836.
 */
#ifndef QUORVEX_BENCH_TONE_WAV_H
#define QUORVEX_BENCH_TONE_WAV_H

#include <cmath>
#include <cstdint>
#include <vector>

// A 16-bit stereo WAV file in memory holding a 440 Hz tone, for the music
// benchmarks.
inline void PutLe16(std::vector<unsigned char>& v, uint32_t x)
{
    v.push_back(static_cast<unsigned char>(x));
    v.push_back(static_cast<unsigned char>(x >> 8));
}

inline void PutLe32(std::vector<unsigned char>& v, uint32_t x)
{
    PutLe16(v, x & 0xFFFF);
    PutLe16(v, x >> 16);
}

inline void PutTag(std::vector<unsigned char>& v, const char* tag)
{
    for (const char* c = tag; *c; ++c)
        v.push_back(static_cast<unsigned char>(*c));
}

inline std::vector<unsigned char> ToneWav(int rate, int seconds, double amplitude)
{
    const uint32_t frames = static_cast<uint32_t>(rate) * static_cast<uint32_t>(seconds);
    std::vector<unsigned char> v;
    v.reserve(44 + frames * 4);
    PutTag(v, "RIFF");
    PutLe32(v, 36 + frames * 4);
    PutTag(v, "WAVEfmt ");
    PutLe32(v, 16);
    PutLe16(v, 1);
    PutLe16(v, 2);
    PutLe32(v, static_cast<uint32_t>(rate));
    // The byte rate is rate * 4 and the block alignment is 4, because each frame holds two
    // channels of two bytes.
    PutLe32(v, static_cast<uint32_t>(rate) * 4);
    PutLe16(v, 4);
    PutLe16(v, 16);
    PutTag(v, "data");
    PutLe32(v, frames * 4);
    for (uint32_t f = 0; f < frames; ++f) {
        int16_t s = static_cast<int16_t>(amplitude * std::sin(2.0 * 3.14159265358979 * 440.0 * f / rate));
        // Casting to uint16 keeps the sample's two's-complement bits, which PutLe16 writes low
        // byte first.
        PutLe16(v, static_cast<uint16_t>(s));
        PutLe16(v, static_cast<uint16_t>(s));
    }
    return v;
}

#endif
