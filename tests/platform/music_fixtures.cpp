/*
 * Builds audio test inputs in memory and reads results back. MakeWav writes a WAV at any rate,
 * depth and channel count, from a signal or from a marker pattern, and MakeSndfile encodes other
 * formats through libsndfile via a temporary file. MakeMod builds a minimal four-channel MOD song.
 * ReadWav parses a WAV with a 44-byte header into 16-bit samples, and the last two helpers measure
 * interleaved stereo samples for pitch and loudness.
 */
#include "tests/platform/music_fixtures.h"

#include <gtest/gtest.h>
#include <sndfile.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "base/little_endian.h"
#include "tests/support/wav_builder.h"

// A fixed 16-bit value for each frame and channel: it rises by 7 per frame, channel 1 is offset by
// 30011, and the result wraps at 16 bits. For example, frame 2 on channel 1 gives 30025.
int16_t MarkerSample(uint64_t frame, int ch)
{
    return static_cast<int16_t>(static_cast<uint16_t>((frame * 7 + static_cast<uint64_t>(ch) * 30011) & 0xFFFF));
}

std::vector<unsigned char> MakeWav(int rate, int channels, int bits, uint64_t frames, const Signal& signal)
{
    const int bytes = bits / 8;
    const uint32_t dataBytes = static_cast<uint32_t>(frames * channels * bytes);
    std::vector<unsigned char> v;
    v.reserve(44 + dataBytes);
    AppendWavHeader(&v, static_cast<uint32_t>(rate), channels, bits, dataBytes);
    for (uint64_t f = 0; f < frames; ++f) {
        for (int c = 0; c < channels; ++c) {
            double x = signal ? signal(f, c) : MarkerSample(f, c) / 32768.0;
            if (x > 1.0) x = 1.0;
            if (x < -1.0) x = -1.0;
            if (bits == 8) {
                v.push_back(static_cast<unsigned char>(std::lround(x * 127.0) + 128));
            } else if (bits == 16 && !signal) {
                Put16(&v, static_cast<uint16_t>(MarkerSample(f, c)));
            } else {
                // Other depths are scaled to the largest positive value and written low byte
                // first. For example, at 24 bits x = 0.5 gives llround(4194303.5) = 4194304.
                int64_t s = std::llround(x * ((1LL << (bits - 1)) - 1));
                for (int b = 0; b < bytes; ++b)
                    v.push_back(static_cast<unsigned char>(s >> (8 * b)));
            }
        }
    }
    AppendWavPad(&v, dataBytes);
    return v;
}

std::string TempPath(const char* name)
{
    // The process id keeps parallel test processes off each other's file; a trailing slash on the
    // temp folder is dropped so the path has no double slash.
    std::string dir = ::testing::TempDir();
    if (!dir.empty() && dir.back() == '/') dir.pop_back();
    return dir + "/" + std::to_string(getpid()) + "_" + name;
}

std::vector<unsigned char> MakeSndfile(int format, int rate, int channels, uint64_t frames, const Signal& signal)
{
    std::vector<unsigned char> out;
    std::string path = TempPath("encoded.bin");
    SF_INFO info;
    std::memset(&info, 0, sizeof info);
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    // libsndfile writes to a real file, which is then read back whole and removed. If the file
    // cannot be opened, an empty vector is returned.
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    if (f == nullptr) return out;
    std::vector<float> buf(static_cast<size_t>(4096) * channels);
    for (uint64_t at = 0; at < frames;) {
        // Frames go out in blocks of up to 4096, with the signal called once for each sample.
        uint64_t n = frames - at < 4096 ? frames - at : 4096;
        for (uint64_t i = 0; i < n; ++i)
            for (int c = 0; c < channels; ++c)
                buf[i * channels + c] = static_cast<float>(signal(at + i, c));
        sf_writef_float(f, buf.data(), static_cast<sf_count_t>(n));
        at += n;
    }
    sf_close(f);
    FILE* in = std::fopen(path.c_str(), "rb");
    if (in == nullptr) return out;
    unsigned char chunk[65536];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, in)) > 0)
        out.insert(out.end(), chunk, chunk + got);
    std::fclose(in);
    std::remove(path.c_str());
    return out;
}

std::vector<unsigned char> MakeMod(int rows)
{
    // Layout: a 20-byte title, 31 sample headers of 30 bytes each, the song length and one more
    // byte, 128 orders, the M.K. tag, one pattern of 64 rows by 4 channels, and then the sample
    // data.
    std::vector<unsigned char> m(20, 0);
    std::memcpy(m.data(), "quorvex test", 12);
    const int sampleWords = 16;  // 32 bytes: one period of the square wave
    for (int s = 0; s < 31; ++s) {
        unsigned char h[30] = {0};
        if (s == 0) {
            std::memcpy(h, "square", 6);
            h[22] = 0;
            // Sample lengths are big-endian counts of 16-bit words, so 16 words is 32 bytes.
            h[23] = sampleWords;
            h[24] = 0;   // finetune
            h[25] = 64;  // volume
            h[26] = 0;
            h[27] = 0;  // loop start
            h[28] = 0;
            h[29] = sampleWords;  // loop length: the whole sample
        } else {
            // Unused samples get a loop length of 1 word, the value a MOD sample without a loop
            // carries.
            h[29] = 1;
        }
        m.insert(m.end(), h, h + 30);
    }
    m.push_back(1);  // song length: one order
    m.push_back(127);
    std::vector<unsigned char> orders(128, 0);
    m.insert(m.end(), orders.begin(), orders.end());
    static const char kTag[] = "M.K.";
    m.insert(m.end(), kTag, kTag + 4);
    std::vector<unsigned char> pattern(64 * 4 * 4, 0);
    const int period = 428;  // C-2 in ProTracker terms
    unsigned char* cell = pattern.data();
    // Row 0, channel 1 plays sample 1 at period 428. The high nibble of the sample number shares
    // byte 0 with the period's top 4 bits, and its low nibble shares byte 2 with effect F, whose
    // parameter is 3.
    cell[0] = static_cast<unsigned char>((1 & 0xF0) | (period >> 8));
    cell[1] = static_cast<unsigned char>(period & 0xFF);
    cell[2] = static_cast<unsigned char>(((1 & 0x0F) << 4) | 0xF);  // Fxx: speed
    cell[3] = 3;
    if (rows < 64) {
        // Each row is 16 bytes, so +4 is channel 2 of the last wanted row. For rows = 8 the offset
        // is 7*16+4 = 116.
        unsigned char* last = pattern.data() + (rows - 1) * 16 + 4;  // channel 2
        last[2] = 0xD;                                               // pattern break: the song's only order ends here
        last[3] = 0;
    }
    m.insert(m.end(), pattern.begin(), pattern.end());
    // 16 bytes of 0x60 then 16 of 0xA0: read as signed 8-bit, this is one period of a square wave
    // between +96 and -96.
    for (int i = 0; i < sampleWords * 2; ++i)
        m.push_back(i < sampleWords ? 0x60 : 0xA0);
    return m;
}

WavFile ReadWav(const std::string& path)
{
    WavFile w;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return w;
    std::vector<unsigned char> all;
    unsigned char chunk[65536];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, f)) > 0)
        all.insert(all.end(), chunk, chunk + got);
    std::fclose(f);
    w.fileBytes = all.size();
    // Only the plain layout is accepted: fmt right after WAVE, and data at offset 36. Anything
    // else leaves ok false with only fileBytes set.
    if (all.size() < 44 || std::memcmp(all.data(), "RIFF", 4) != 0 || std::memcmp(all.data() + 8, "WAVEfmt ", 8) != 0 ||
        std::memcmp(all.data() + 36, "data", 4) != 0)
        return w;
    w.riffBytes = Get32(&all[4]);
    w.channels = Get16(&all[22]);
    w.rate = Get32(&all[24]);
    w.bits = Get16(&all[34]);
    w.dataBytes = Get32(&all[40]);
    // A data size that runs past the end of the file also fails, but the header fields are already
    // filled in.
    if (44 + static_cast<uint64_t>(w.dataBytes) > all.size()) return w;
    // Samples are always read as 16-bit little-endian words, whatever the header's bits say.
    w.samples.resize(w.dataBytes / 2);
    for (size_t i = 0; i < w.samples.size(); ++i)
        w.samples[i] = static_cast<int16_t>(Get16(&all[44 + 2 * i]));
    w.ok = true;
    return w;
}

// Counts, in one channel of interleaved stereo, the frames in (from, to) where the sample goes
// from negative to zero or above. It stops at the end of the data, and over a known span the count
// gives the frequency.
int CountRisingCrossings(const std::vector<int16_t>& stereo, uint64_t from, uint64_t to, int ch)
{
    int count = 0;
    for (uint64_t i = from + 1; i < to && 2 * i + 1 < stereo.size(); ++i) {
        if (stereo[2 * (i - 1) + ch] < 0 && stereo[2 * i + ch] >= 0) ++count;
    }
    return count;
}

// Root mean square over both channels of frames [from, to), cut at the end of the data; it returns
// 0 when no sample falls in range.
double Rms(const std::vector<int16_t>& stereo, uint64_t from, uint64_t to)
{
    double sum = 0.0;
    uint64_t n = 0;
    for (uint64_t i = 2 * from; i < 2 * to && i < stereo.size(); ++i, ++n)
        sum += double(stereo[i]) * stereo[i];
    return n ? std::sqrt(sum / n) : 0.0;
}
