#ifndef QUORVEX_PACK_WRITER_AUDIO_ENCODER_H
#define QUORVEX_PACK_WRITER_AUDIO_ENCODER_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "data/rarpack/audio20.h"

// The reader's audio predictor (data/rarpack/audio20.h) run on the
// encoder's side, over up to four interleaved channels.
struct AudioState {
    AudioChannel channel[4];
    int32_t channelDelta;
    int current;

    void Reset();
};

struct AudioOp {
    uint16_t symbol;
    uint8_t channel;
};

// Codes `size` bytes with `channels` interleaved channels, continuing `state`.
void EncodeAudio(AudioState* state, int channels, const uint8_t* data, size_t size, std::vector<AudioOp>* out);

// Counts the symbols EncodeAudio would give, by channel:
// counts[kAudioCountStride * channel + symbol].
constexpr int kAudioCountStride = 256;
void CountAudio(AudioState* state, int channels, const uint8_t* data, size_t size, uint32_t* counts);

// The decoder's step, for tests: the byte that `delta` decodes to.
uint8_t DecodeAudioByte(AudioState* state, int channels, uint8_t delta);

#endif
