#include "pack_writer/mode_probe.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "pack_writer/huffman_builder.h"
#include "pack_writer/lz_encoder.h"
#include "pack_writer/match_finder.h"
#include "pack_writer/member_coder.h"
#include "pack_writer/rar20_codes.h"

namespace {

constexpr size_t kWindow = 4u << 10;
constexpr int kWindows = 4;
// Audio wins clearly below this share of the LZ figure.
constexpr double kClearWin = 0.8;
constexpr size_t kMinSample = 4096;

// Order-0 bits of the counts, with the usual correction for a small sample
// (which otherwise looks less random than the whole).
double OrderZeroBits(const uint32_t* counts, int n)
{
    uint64_t total = 0;
    int used = 0;
    for (int k = 0; k < n; ++k) {
        total += counts[k];
        used += counts[k] != 0;
    }
    double bits = 0;
    for (int k = 0; k < n; ++k) {
        if (counts[k]) bits -= counts[k] * std::log2(static_cast<double>(counts[k]) / static_cast<double>(total));
    }
    if (used > 1) bits += (used - 1) / (2 * std::log(2.0));
    return bits;
}

double AudioBits(const std::vector<uint8_t>& sample, int channels, const AudioState& audio)
{
    AudioState s = audio;
    uint32_t counts[4 * kAudioCountStride] = {};
    CountAudio(&s, channels, sample.data(), sample.size(), counts);
    double bits = 0;
    for (int ch = 0; ch < channels; ++ch)
        bits += OrderZeroBits(counts + kAudioCountStride * ch, 256);
    return bits / static_cast<double>(sample.size());
}

double LzBits(const std::vector<uint8_t>& sample)
{
    MatchFinder finder(sample.data(), sample.size());
    LzHistory h;
    std::vector<LzToken> tokens;
    ParseLz(sample.data(), 0, sample.size(), 1, &finder, &h, nullptr, &tokens);
    std::vector<uint32_t> counts(rar20::kRememberedSize, 0);
    uint64_t extra = 0;
    LzHistory oh;
    size_t pos = 0;
    for (const LzToken& t : tokens) {
        LzOp op = MakeLzOp(sample.data(), pos, t, &oh);
        CountLzOp(op, counts.data());
        extra += op.bitsA + op.bitsB;
        pos += t.length ? t.length : 1;
    }
    TableSet tables;
    LengthsFromCounts(counts.data(), &tables);
    return static_cast<double>(CodedBits(counts.data(), tables.lengths, rar20::kLzTableSize) + extra) /
           static_cast<double>(sample.size());
}

// Bytes inside repeats of 32 bytes or more (found at content-chosen anchors,
// so a repeat is seen at any offset) and inside runs with a period of at most
// four bytes (silence, a held level), as a share of the member.
double RepeatedShare(const uint8_t* data, size_t size)
{
    if (size < 64) return 0;
    constexpr int kBits = 16;
    std::vector<uint64_t> seen(1u << kBits, 0);
    uint64_t repeated = 0;
    size_t flatUntil = 0;
    for (size_t i = 4; i + 32 <= size; ++i) {
        uint64_t a, b;
        memcpy(&a, data + i, 8);
        memcpy(&b, data + i - 4, 8);
        if (a == b) {
            // Flat: count the bytes once, not per overlapping look.
            const size_t from = i > flatUntil ? i : flatUntil;
            if (i + 8 > from) repeated += i + 8 - from;
            flatUntil = i + 8;
            continue;
        }
        const uint64_t h = a * 0x9E3779B97F4A7C15ull;
        if ((h >> 58) != 0) continue;
        uint64_t key = h;
        for (int k = 1; k < 4; ++k) {
            uint64_t w;
            memcpy(&w, data + i + 8 * k, 8);
            key = (key ^ w) * 0xC2B2AE3D27D4EB4Full;
        }
        key |= 1;
        uint64_t& slot = seen[(key >> 20) & ((1u << kBits) - 1)];
        if (slot == key) repeated += 64;  // one anchor stands for about 64 bytes
        else slot = key;
    }
    const double share = static_cast<double>(repeated) / static_cast<double>(size);
    return share > 1 ? 1 : share;
}

}  // namespace

int ModeProbe::BestChannels() const
{
    int best = 1;
    for (int c = 2; c <= 4; ++c) {
        if (audioBits[c] < audioBits[best]) best = c;
    }
    return best;
}

bool ModeProbe::AudioClearlyWins() const
{
    // A few bytes say little, and sparing their LZ trial saves little.
    return sampled >= kMinSample && repeated < 0.02 && audioBits[BestChannels()] < kClearWin * lzBits;
}

bool ModeProbe::WorthTrying(int channels) const
{
    return audioBits[channels] <= audioBits[BestChannels()] * 1.05 + 0.05;
}

void ProbeModes(const uint8_t* data, size_t size, const AudioState& audio, ModeProbe* out)
{
    *out = ModeProbe();
    std::vector<uint8_t> sample;
    if (size <= kWindow * kWindows) {
        sample.assign(data, data + size);
    } else {
        // Windows start on a multiple of four bytes, so that interleaved
        // channels stay in step across them.
        for (int w = 0; w < kWindows; ++w) {
            const size_t at = (size - kWindow) / (kWindows - 1) * w & ~static_cast<size_t>(3);
            sample.insert(sample.end(), data + at, data + at + kWindow);
        }
    }
    if (sample.empty()) return;
    out->sampled = sample.size();
    for (int c = 1; c <= 4; ++c)
        out->audioBits[c] = AudioBits(sample, c, audio);
    // The LZ figure only matters where audio could win clearly.
    out->lzBits = out->audioBits[out->BestChannels()] < kClearWin * 8 ? LzBits(sample) : 8;
    out->repeated = RepeatedShare(data, size);
}
