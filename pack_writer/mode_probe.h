#ifndef QUORVEX_PACK_WRITER_MODE_PROBE_H
#define QUORVEX_PACK_WRITER_MODE_PROBE_H

#include <cstddef>
#include <cstdint>

#include "pack_writer/audio_encoder.h"

// A quick look at a member before the full trials that pick its mode: what
// audio mode (per channel count) and a plain LZ parse cost on a few windows
// spread over the member, and how much of the member repeats far apart or
// runs flat, where LZ gains over sound prediction beyond what the windows show.
struct ModeProbe {
    double audioBits[5] = {};  // bits per byte by channel count 1..4
    double lzBits = 0;         // bits per byte of a greedy LZ parse
    double repeated = 0;       // share of the member inside long repeats or flat runs
    size_t sampled = 0;        // bytes the figures stand on

    int BestChannels() const;
    // Sound prediction wins so clearly that the LZ trial cannot: no long
    // repeats to help LZ, and audio far below LZ on the windows.
    bool AudioClearlyWins() const;
    // Channel counts worth a full trial, given the best estimate.
    bool WorthTrying(int channels) const;
};

void ProbeModes(const uint8_t* data, size_t size, const AudioState& audio, ModeProbe* out);

#endif
